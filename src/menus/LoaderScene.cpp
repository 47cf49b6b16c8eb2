// The loader screen: the game's logo and a quiet "loading" line while the catalogue and the
// configuration are refreshed, then the start menu.
#include "ads/Advertising.h"
#include "ads/AdsManager.h"
#include "engine/Tween.h"
#include "net/APIManager.h"
#include "net/Firebase_Storage.h"
#include "menus/MenuScenes.h"
#include "common/Widgets.h"

namespace {

// Three dots that breathe one after another; tweens made once, looping, nothing per frame.
void AddLoadingDots(eng::GameObject* parent, eng::Vec2 pos) {
    auto* row = ui::Node(parent, "LoadingDots", {200, 50}, pos);
    for (int i = 0; i < 3; ++i) {
        auto* dot = ui::Picture(row, "Dot" + std::to_string(i), "coin_small", {42, 42}, {-64.f + 64.f * i, 0});
        dot->preserveAspect = true;
        dot->gameObject()->transform()->localScale = {0.6f, 0.6f, 1};
        eng::Tweens::Scale(dot->gameObject(), {1.1f, 1.1f, 1}, 0.45f)
            .SetDelay(0.15f * i)
            .SetEase(eng::Ease::InOutSine)
            .SetLoops(-1, eng::LoopType::Yoyo);
    }
}

}  // namespace

void BuildLoaderScene() {
    // Long-lived helpers first: they must exist before the sync and the start menu run.
    CreateAPIManager();
    CreateAdvertising();
    CreateAdsManager();

    auto* canvas = ui::Canvas("LoaderCanvas");
    auto* bg = ui::Fill(canvas, "Background");
    ui::Background(bg, "bg_menu");

    auto* logo = ui::Picture(canvas, "Logo", "logo", {500, 500}, {0, 140});
    logo->preserveAspect = true;
    logo->gameObject()->transform()->localScale = {0.92f, 0.92f, 1};
    eng::Tweens::Scale(logo->gameObject(), {1.0f, 1.0f, 1}, 1.2f).SetEase(eng::Ease::InOutSine).SetLoops(-1, eng::LoopType::Yoyo);

    ui::Label(canvas, "Subtitle", "हिंदी पहेलियों का खेल", 46, {640, 70}, {0, -130}, ui::color::DeepTeal, true);
    ui::Label(canvas, "LoadingText", "लोड हो रहा है…", 38, {600, 60}, {0, -390}, ui::color::Ink);
    AddLoadingDots(canvas, {0, -470});

    auto* sync = eng::GameObject::Create("Firebase_Storage");
    sync->AddComponent<Firebase_Storage>();
}
