// A plain screen with one button per Test operation, for trying every ad format by hand.
#include "ads/Advertising.h"
#include "engine/Services.h"
#include "engine/UI.h"

namespace {

eng::SpriteRef ButtonArt() {
    auto* res = eng::Services::Get().resources;
    auto sprite = res ? res->LoadSprite("art/button_teal.png") : nullptr;
    if (sprite && !sprite->hasBorder())
        for (auto& e : sprite->border) e = 40;
    return sprite;
}

}  // namespace

eng::GameObject* CreateAdTestScreen() {
    auto* root = eng::GameObject::Create("AdTestScreen");
    root->AddComponent<eng::Canvas>();
    auto* bg = eng::GameObject::Create("Background", root);
    bg->transform()->Stretch();
    bg->AddComponent<eng::Image>()->color = eng::Color::Hex(0x0E4D57);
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
    auto sprite = ButtonArt();
    float y = 455;
    for (const auto& e : entries) {
        auto* go = eng::GameObject::Create(e.name, root);
        go->transform()->SetSize(520, 96);
        go->transform()->anchoredPosition = {0, y};
        y -= 120;
        auto* img = go->AddComponent<eng::Image>();
        img->sprite = sprite;
        if (sprite) img->type = eng::Image::Type::Sliced;
        auto* button = go->AddComponent<eng::Button>();
        button->transition = eng::Button::Transition::Scale;
        auto op = e.op;
        button->onClick.Subscribe([test, op] { (test->*op)(); });
        auto* label = eng::GameObject::Create("Text", go);
        label->transform()->Stretch();
        auto* text = label->AddComponent<eng::Text>();
        text->SetText(e.caption);
        text->fontSize = 34;
        text->face = eng::FontFace::Bold;
    }
    return root;
}
