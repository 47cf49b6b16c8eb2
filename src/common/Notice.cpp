#include "common/Notice.h"

#include "engine/World.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "common/GameArt.h"
#include "common/Widgets.h"

namespace common {

namespace {

constexpr int kNoticeSortOrder = 950;  // over the screens and the banner, under a full-screen ad

// Counts the message's time down and hides it; the label is shaped only when the text changes.
class NoticeView : public eng::Component {
public:
    eng::GameObject* strip = nullptr;
    eng::Text* label = nullptr;
    float secondsLeft = 0;

    void Update() override {
        if (!strip || !strip->activeSelf()) return;
        secondsLeft -= eng::Time::deltaTime();
        if (secondsLeft <= 0) strip->SetActive(false);
    }
};

eng::Weak<NoticeView> gView;

NoticeView* Build() {
    auto* root = eng::GameObject::Create("NoticeCanvas");
    root->AddComponent<eng::Canvas>()->sortOrder = kNoticeSortOrder;
    eng::GameObject::DontDestroyOnLoad(root);
    auto* view = root->AddComponent<NoticeView>();

    auto* strip = eng::GameObject::Create("Notice", root);
    auto* rt = strip->transform();
    rt->SetAnchors({0, 1}, {1, 1});
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {-60, 150};
    rt->anchoredPosition = {0, -170};
    auto* bg = strip->AddComponent<eng::Image>();
    GameArt::Apply(bg, "panel_dark");
    bg->raycastTarget = false;  // a message, not a wall: taps go through to the screen

    auto* textObj = eng::GameObject::Create("Text", strip);
    textObj->transform()->Stretch(30, 30, 16, 16);
    auto* label = textObj->AddComponent<eng::Text>();
    label->fontSize = 34;
    label->bestFit = true;
    label->color = ui::color::Cream;
    label->alignment = eng::TextAlign::MiddleCenter;
    label->wrap = true;

    view->strip = strip;
    view->label = label;
    gView = eng::Weak<NoticeView>(view);
    return view;
}

}  // namespace

void ShowNotice(const std::string& text, float seconds) {
    NoticeView* view = gView.get();
    if (!view || view->destroyed() || view->gameObject()->destroyed()) view = Build();
    if (view->label->text() != text) view->label->SetText(text);
    view->secondsLeft = seconds;
    view->strip->SetActive(true);
}

}  // namespace common
