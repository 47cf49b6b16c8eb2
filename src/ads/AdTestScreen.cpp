// A plain screen with one button per Test operation, for trying every ad format by hand.
#include "ads/Advertising.h"
#include "common/Widgets.h"
#include "engine/UI.h"

// The Test component sits on the same canvas root the buttons are built under, so they share one
// lifetime. A press before the facade's Start has made the wrappers does nothing.
eng::GameObject* CreateAdTestScreen() {
    auto* root = ui::Canvas("AdTestScreen");
    ui::Background(ui::Fill(root, "Background"), "", ui::color::DeepTeal);
    auto* test = root->AddComponent<Tamarind::Test>();

    struct Entry {
        const char* name;
        const char* caption;
        void (Tamarind::Test::*op)();
    };
    const Entry entries[] = {
        {"LoadBannerBtn", "Load banner", &Tamarind::Test::LoadBannerAd},
        {"ShowBannerBtn", "Show banner", &Tamarind::Test::ShowBannerAd},
        {"LoadInterstitialBtn", "Load interstitial", &Tamarind::Test::LoadInterstitialAd},
        {"ShowInterstitialBtn", "Show interstitial", &Tamarind::Test::ShowInterstitialAd},
        {"LoadRewardedBtn", "Load rewarded", &Tamarind::Test::LoadRewardedAd},
        {"ShowRewardedBtn", "Show rewarded", &Tamarind::Test::ShowRewardedAd},
        {"LoadRewardedInterstitialBtn", "Load rewarded interstitial", &Tamarind::Test::LoadRewardedInterstitialAd},
        {"ShowRewardedInterstitialBtn", "Show rewarded interstitial", &Tamarind::Test::ShowRewardedInterstitialAd},
    };
    // Buttons are 96 high and each step down is 120, which leaves a gap of 24; the eight entries
    // run from 455 down to -385.
    float y = 455;
    for (const auto& e : entries) {
        auto* img = ui::Picture(root, e.name, "button_teal", {520, 96}, {0, y});
        y -= 120;
        // The click handler outlives this function while e refers to the local entries array, so
        // the member pointer is copied out and captured by value.
        auto op = e.op;
        ui::Clickable(img)->onClick.Subscribe([test, op] { (test->*op)(); });
        ui::Label(img->gameObject(), "Text", e.caption, 34, {100, 100}, {0, 0}, eng::Color::White(), true)
            ->rectTransform()
            ->Stretch();
    }
    return root;
}
