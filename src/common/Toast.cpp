/*
 * Shows one short-lived message at a time on its own canvas. Show removes any previous message,
 * builds the pill and its lines, and records the new component in `current`; Update then counts
 * the time down, fades the parts and destroys the object. `current` is a weak reference, so it
 * doesn't keep a message alive after its scene has gone.
 */
#include "common/Toast.h"

#include <algorithm>

#include "engine/Time.h"
#include "engine/UI.h"
#include "common/GameArt.h"

namespace {
eng::Weak<Toast> current;  // gone with its scene, however the scene ends
constexpr float kFade = 0.3f;  // seconds of fading out at the end
}  // namespace

namespace {
eng::Text* AddLine(eng::GameObject* parent, const char* name, const std::string& text, int size, float y, float h) {
    auto* go = eng::GameObject::Create(name, parent);
    auto* rt = go->transform();
    rt->SetAnchors({0, 0.5f}, {1, 0.5f});
    rt->sizeDelta = {-40, h};
    rt->anchoredPosition = {0, y};
    auto* label = go->AddComponent<eng::Text>();
    label->fontSize = size;
    label->bestFit = true;  // a long path shrinks to the pill rather than running off it
    label->minFontSize = 12;
    label->color = eng::Color::White();
    label->SetText(text);
    return label;
}
}  // namespace

void Toast::Show(const std::string& text, const std::string& detail, float seconds) {
    // The old message is detached from `current` here, and its OnDestroy compares before clearing,
    // so a late teardown can't wipe out the new one.
    if (Toast* old = current.get()) eng::GameObject::Destroy(old->gameObject());
    current = {};

    auto* root = eng::GameObject::Create("Toast");
    root->AddComponent<eng::Canvas>()->sortOrder = kSortOrder;
    auto* pill = eng::GameObject::Create("Pill", root);
    auto* rt = pill->transform();
    rt->SetAnchors({0.5f, 0}, {0.5f, 0});
    // The taller pill makes room for two lines: around its centre the message covers -6 to 50 and
    // the detail -48 to -12, inside the half-height of 62.
    const float h = detail.empty() ? 90.f : 124.f;
    rt->sizeDelta = {680, h};
    rt->anchoredPosition = {0, 150};  // low on the screen, below the panels' cards
    auto* img = pill->AddComponent<eng::Image>();
    GameArt::Apply(img, "panel_dark");
    img->color = eng::Color(1, 1, 1, 0.95f);
    img->raycastTarget = false;  // a message, not a button: taps go through

    auto* toast = root->AddComponent<Toast>();
    // A time below kFade is raised to it, so even the briefest message starts at full strength and
    // fades from there.
    toast->remaining_ = std::max(seconds, kFade);
    toast->pill_ = img;
    toast->label_ = AddLine(pill, "Text", text, 36, detail.empty() ? 0.f : 22.f, 56);
    toast->label_->face = eng::FontFace::Bold;
    // Without a detail, detail_ stays null; Update and detail() both allow for that.
    if (!detail.empty()) toast->detail_ = AddLine(pill, "Detail", detail, 22, -30.f, 36);
    current = eng::Weak<Toast>(toast);
}

// Also rejects a message already marked destroyed that the weak reference may still reach.
Toast* Toast::Current() {
    Toast* t = current.get();
    return t && !t->destroyed() && !t->gameObject()->destroyed() ? t : nullptr;
}

namespace {
const std::string& TextOf(const eng::Text* t) {
    // The accessors return references, so a missing label needs an empty string that outlives the
    // call.
    static const std::string none;
    return t ? t->text() : none;
}
}  // namespace

const std::string& Toast::text() const { return TextOf(label_); }
const std::string& Toast::detail() const { return TextOf(detail_); }

void Toast::Update() {
    remaining_ -= eng::Time::deltaTime();
    if (remaining_ <= 0) {
        eng::GameObject::Destroy(gameObject());
        return;
    }
    if (remaining_ < kFade) {
        // With 0.15 s left a is 0.5: text alpha 0.5, pill alpha 0.475. The pill scales from 0.95,
        // its starting alpha, so the fade begins without a jump.
        const float a = remaining_ / kFade;
        if (pill_) pill_->color.a = 0.95f * a;
        if (label_) label_->color.a = a;
        if (detail_) detail_->color.a = a;
    }
}

void Toast::OnDestroy() {
    if (current.get() == this) current = {};
}
