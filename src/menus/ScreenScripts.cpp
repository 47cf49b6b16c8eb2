/*
 * Fits panels to the safe area, mirrors presses into an animator, plays the tap sound, converts
 * label texts for display and types texts out. The scripts work on components of their own object,
 * and those that look up a button, label or animator do nothing when it is absent. The two text
 * helpers drive the typewriter: one gives the number of steps, the other the text of each step.
 */
#include "menus/ScreenScripts.h"

#include <utf8cpp/utf8.h>

#include "data/StaticBehaviors.h"
#include "engine/Log.h"
#include "common/MusicManager.h"

namespace menus {

// Invalid UTF-8 counts as 0 units, so the typewriter then takes one step with an empty text
// instead of throwing.
std::size_t Utf16Length(const std::string& utf8) {
    try {
        return utf8::utf8to16(utf8).size();
    } catch (const std::exception&) {
        return 0;
    }
}

std::string PrefixUtf16(const std::string& utf8, std::size_t units) {
    std::u16string s;
    try {
        s = utf8::utf8to16(utf8);
    } catch (const std::exception&) {
        return {};
    }
    if (units >= s.size()) return utf8;
    // Never leave half of a surrogate pair at the end.
    if (units > 0 && utf8::internal::is_lead_surrogate(s[units - 1])) --units;
    // For "a" followed by one emoji (3 units), a cut at 2 would end on the emoji's first half, so
    // it drops to 1 and gives "a".
    return utf8::utf16to8(s.substr(0, units));
}

}  // namespace menus

// ---- AutoResizePanel ----

void AutoResizePanel::RefreshPanel(eng::Rect r) {
    if (!panel) panel = rectTransform();
    float ws = static_cast<float>(eng::Screen::width());
    float hs = static_cast<float>(eng::Screen::height());
    if (ws <= 0 || hs <= 0) return;
    // On a screen 2000 high, a safe area from y = 100 with height 1800 gives vertical anchors 0.05
    // and 0.95.
    eng::Vec2 mn{r.x / ws, r.y / hs};
    eng::Vec2 mx{(r.x + r.width) / ws, (r.y + r.height) / hs};
    // Offsets stay as they are: only the anchors follow the safe area.
    panel->anchorMin = mn;
    panel->anchorMax = mx;
}

void AutoResizePanel::OnEnable() {
    panel = rectTransform();
    safeArea = eng::Screen::safeArea();
    RefreshPanel(safeArea);
}

void AutoResizePanel::Update() {
    lastSafeArea = eng::Screen::safeArea();
    if (lastSafeArea.x != safeArea.x || lastSafeArea.height != safeArea.height || lastSafeArea.width != safeArea.width ||
        lastSafeArea.y != safeArea.y) {
        eng::Log::Info("Update getting called inside if for safe area");
        safeArea = lastSafeArea;
        RefreshPanel(safeArea);
    }
}

// ---- ButtonAnim ----

void ButtonAnim::SetPressed(bool pressed) {
    if (auto* a = GetComponent<eng::Animator>()) a->SetBool("isPressed", pressed);
}
// A button switched off while held may miss its pointer-up, so the flag is cleared each time it
// comes back.
void ButtonAnim::OnEnable() { SetPressed(false); }
void ButtonAnim::OnPointerDown(const eng::PointerEvent&) { SetPressed(true); }
void ButtonAnim::OnPointerUp(const eng::PointerEvent&) { SetPressed(false); }

// ---- ButtonClick ----

void ButtonClick::Start() {
    myButton = GetComponent<eng::Button>();
    if (myButton) myButton->onClick += [] { MusicManager::Play("blup"); };
}

// ---- Hindi labels ----

void ChangeTextInHindi::Start() {
    if (auto* t = GetComponent<eng::Text>()) StaticBehaviors::SetDisplayText(t, t->text());
}
void ChangeTextMeshHindi::Start() {
    if (auto* t = GetComponent<eng::Text>()) StaticBehaviors::SetDisplayText(t, t->text());
}

// ---- TypeWriterEffect ----

void TypeWriterEffect::Awake() {
    // The first live instance keeps the slot; a later one takes over only if that one is
    // destroyed.
    if (!instance || instance->destroyed()) instance = this;
}
void TypeWriterEffect::OnDestroy() {
    if (instance == this) instance = nullptr;
}
void TypeWriterEffect::ShowTextAnim(const std::string& fullText) { StartRoutine(ShowText(fullText)); }

// The text is taken by value because the routine outlives the call that started it.
eng::Routine TypeWriterEffect::ShowText(std::string fullText) {
    std::size_t n = menus::Utf16Length(fullText);
    // Counting from 0 to n inclusive blanks the label first and ends on the whole text.
    for (std::size_t i = 0; i <= n; ++i) {
        currentText = menus::PrefixUtf16(fullText, i);
        if (auto* t = GetComponent<eng::Text>()) StaticBehaviors::SetDisplayText(t, currentText);
        co_await eng::Seconds{delay};
    }
    co_await eng::NextFrame{};
}
