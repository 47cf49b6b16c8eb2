/*
 * Gives haptic, animated and coin-counter feedback to the screens. Most routines act at once on
 * the object passed in and ignore null. Two pieces of state outlive a call: the coin balance
 * source, set through SetCoinsSource and read by SetCoinsText, and the table of running pulses
 * that lets AnimateSpendCoins restart without losing an object's rest scale.
 */
#include "common/StaticBehaviorsFeedback.h"

#include <unordered_map>

#include "engine/World.h"
#include "engine/Services.h"
#include "engine/Tween.h"
#include "engine/UI.h"

namespace StaticBehaviors {

void VibrateTaptic(TapticNotification /*kind*/, int vibrateType) {
    auto* settings = eng::Services::Get().settings;
    // With no settings store, vibration counts as on.
    if ((settings ? settings->GetInt(kVibrateSettingKey, 1) : 1) != 1) return;
    if (auto* h = eng::Services::Get().haptics) h->PlayPredefined(vibrateType);
}

void ScaleDownAnim(eng::GameObject* r) {
    if (!r) return;
    eng::Sequence()
        .Append(eng::Tweens::Scale(r, {0.9f, 0.9f, 0.9f}, 0.1f))
        .Append(eng::Tweens::Scale(r, {1.1f, 1.1f, 1.1f}, 0.1f))
        .Append(eng::Tweens::Scale(r, {0, 0, 0}, 0.2f));
}

void PopAnimation(eng::GameObject* r) {
    if (!r) return;
    r->transform()->localScale = {0, 0, 0};
    eng::Sequence()
        .Append(eng::Tweens::Scale(r, {1.1f, 1.1f, 1.1f}, 0.2f))
        .Append(eng::Tweens::Scale(r, {0.9f, 0.9f, 0.9f}, 0.2f))
        .Append(eng::Tweens::Scale(r, {1, 1, 1}, 0.2f));
}

void DisableButton(eng::Button* b) {
    if (!b) return;
    eng::GameObject* go = b->gameObject();
    // Only tiles carrying an Animation component shrink away; the others are just greyed and stop
    // taking clicks.
    if (go->GetComponent<eng::Animation>()) ScaleDownAnim(go);
    b->interactable = false;
    if (auto* img = go->GetComponent<eng::Image>()) img->color.a -= 0.5f;
}

std::string CoinsLabel(int coins) {
    if (coins < 1000) return std::to_string(coins);
    // Integer division drops the remainder, so the label never shows more than the player has.
    return std::to_string(coins / 1000) + "K";
}

namespace {
// A function-local static is constructed on first use, so the source can be set at any point
// during start-up.
std::function<int()>& CoinsSource() {
    static std::function<int()> source;
    return source;
}
}  // namespace

void SetCoinsSource(std::function<int()> balance) { CoinsSource() = std::move(balance); }

void SetCoinsText() {
    const auto& balance = CoinsSource();
    if (!balance) return;
    eng::GameObject* go = eng::World::Get().FindWithTag("coinText");
    if (!go) return;
    auto* label = go->GetComponent<eng::Text>();
    // The tag may sit on a parent of the label; true extends the search to inactive children.
    if (!label) label = go->GetComponentInChildren<eng::Text>(true);
    if (label) label->SetText(CoinsLabel(balance()));
}

namespace {
// A pulse started while one is still running would take the shrunken scale as its rest scale
// and leave the counter smaller each time; remember the rest scale instead.
struct Pulse {
    eng::Weak<eng::GameObject> target;
    eng::Vec3 rest;
    eng::Tween tween;
};
std::unordered_map<const eng::GameObject*, Pulse>& Pulses() {
    static std::unordered_map<const eng::GameObject*, Pulse> pulses;
    return pulses;
}
}  // namespace

void AnimateSpendCoins(eng::GameObject* o) {
    if (!o) return;
    auto& pulses = Pulses();
    // Drops entries whose object is gone or whose tween has ended, so the table doesn't grow. The
    // entry for `o` is spared because it is examined next.
    for (auto it = pulses.begin(); it != pulses.end();)
        it = (!it->second.target || !it->second.tween.IsActive()) && it->first != o ? pulses.erase(it) : std::next(it);

    eng::Vec3 s = o->transform()->localScale;
    auto it = pulses.find(o);
    // Comparing the weak target guards against a new object that reuses a dead one's address and
    // would otherwise inherit its rest scale.
    if (it != pulses.end() && it->second.target.get() == o && it->second.tween.IsActive()) {
        it->second.tween.Kill();
        // Example: rest scale 1, second call while the object is at 0.9. The old tween is killed
        // and the scale returns to 1, so the new pulse again runs between 1 and 0.8.
        s = it->second.rest;
        o->transform()->localScale = s;
    }
    // Four yoyo legs of 0.25 s go down, up, down, up. The count must stay even for the pulse to
    // end at the rest scale.
    eng::Tween t = eng::Tweens::Scale(o, {s.x - 0.2f, s.y - 0.2f, s.z}, 0.25f).SetLoops(4, eng::LoopType::Yoyo);
    pulses[o] = Pulse{eng::Weak<eng::GameObject>(o), s, t};
}

void LoadScene(const std::string& name) { eng::World::Get().LoadScene(name); }

}  // namespace StaticBehaviors
