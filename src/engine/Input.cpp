/*
 * Turns queued raw input into key state, pointer callbacks on UI components and application
 * events. Push only appends; ProcessFrame drains the queue in order, and PointerDown, PointerMove
 * and PointerUp carry one press from raycast to click or drag. What they remember between events
 * sits in one static State, which the query functions read. The keyboard switches live outside it
 * and so outlive Reset, which also carries the screen and window sizes over.
 */
#include "engine/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <memory>

#include "engine/App.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/Safe.h"
#include "engine/World.h"
#include "engine/UI.h"

namespace eng {

Key KeyFromName(const std::string& name) {
    std::string n;
    // tolower is undefined for negative values, so a char goes through unsigned char first.
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "escape" || n == "esc" || n == "back") return Key::Escape;
    if (n == "return" || n == "enter") return Key::Return;
    if (n == "space") return Key::Space;
    if (n == "backspace") return Key::Backspace;
    if (n == "left") return Key::Left;
    if (n == "right") return Key::Right;
    if (n == "up") return Key::Up;
    if (n == "down") return Key::Down;
    // Relies on A to Z being contiguous in Key: "c" gives A + 2, which is Key::C.
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (n[0] - 'a'));
    return Key::Unknown;
}

namespace {
constexpr float kDragThreshold = 10;  // pixels
// Sizes the key arrays, so Z has to stay the last enumerator of Key.
constexpr int kKeys = static_cast<int>(Key::Z) + 1;

// A component that took a pointer event, remembered across events.
struct Target {
    Component* c = nullptr;
    std::weak_ptr<void> alive;
    void Set(Component* comp) {
        c = comp;
        alive = comp ? comp->livenessToken() : std::shared_ptr<void>();
    }
    // The token is tested before c is dereferenced, since an expired one means the component is
    // gone. destroyed() then catches a component that is marked destroyed but still in memory.
    Component* get() const { return c && !alive.expired() && !c->destroyed() ? c : nullptr; }
    void Clear() { Set(nullptr); }
};

struct State {
    std::vector<InputEvent> queue;
    std::array<bool, kKeys> held{}, down{}, up{};
    Vec2 pointer;
    bool pointerHeld = false;
    Vec2 pressPosition;
    Vec2 lastPosition;
    bool dragging = false;
    bool eligibleForClick = false;
    Target pressHandler;  // got OnPointerDown
    Target clickHandler;  // would take the click
    Target dragHandler;
    GameObject* pressObject = nullptr;  // the raycast hit of the press
    std::weak_ptr<void> pressObjectAlive;
    int screenW = 0, screenH = 0;
    int windowW = 0, windowH = 0;  // 0: not told, the view's size stands in
    std::optional<Rect> safe;
    Event<const std::string&> textTyped;
    bool textInput = false;
    Input::KeyCapture capture = nullptr;
};
State& S() {
    static State s;
    return s;
}
// Kept apart from State so that Reset does not drop the backend's switch.
std::function<void(bool)>& TextInputSwitch() {
    static std::function<void(bool)> f;
    return f;
}

// Nearest ancestor-or-self component implementing I, like the UI event system's bubbling.
template <class I>
Component* Bubble(GameObject* go) {
    for (; go; go = go->parent()) {
        if (!go->activeInHierarchy()) continue;
        for (auto& c : go->components())
            if (!c->destroyed() && c->enabled())
                if (dynamic_cast<I*>(c.get())) return c.get();
    }
    return nullptr;
}

GameObject* HitObject(Vec2 p) {
    Graphic* g = RaycastGraphic(p);
    return g ? g->gameObject() : nullptr;
}

PointerEvent MakeEvent(Vec2 p) {
    auto& s = S();
    PointerEvent e;
    e.position = p;
    e.pressPosition = s.pressPosition;
    e.delta = p - s.lastPosition;
    return e;
}

void PointerDown(Vec2 p) {
    auto& s = S();
    s.pointer = p;
    s.pointerHeld = true;
    s.pressPosition = p;
    // Set before MakeEvent, so the press event has a zero delta.
    s.lastPosition = p;
    s.dragging = false;
    s.eligibleForClick = true;
    GameObject* hit = HitObject(p);
    s.pressObject = hit;
    s.pressObjectAlive = hit ? hit->livenessToken() : std::shared_ptr<void>();
    PointerEvent e = MakeEvent(p);
    // All three targets are resolved before OnPointerDown runs, so they reflect the tree as it was
    // when pressed, whatever the handler then changes. Each may be a different ancestor: a button
    // can take the press while the list around it takes the drag.
    s.pressHandler.Set(Bubble<IPointerDownHandler>(hit));
    s.clickHandler.Set(Bubble<IPointerClickHandler>(hit));
    s.dragHandler.Set(Bubble<IDragHandler>(hit));
    if (auto* c = s.pressHandler.get()) SafeCall([&] { dynamic_cast<IPointerDownHandler*>(c)->OnPointerDown(e); });
}

void PointerMove(Vec2 p) {
    auto& s = S();
    s.pointer = p;
    if (!s.pointerHeld) return;
    // Built before lastPosition is updated, so delta is the step since the previous event. The
    // first OnDrag therefore gets only the latest step; the whole distance is position minus
    // pressPosition.
    PointerEvent e = MakeEvent(p);
    if (!s.dragging) {
        Vec2 d = p - s.pressPosition;
        // The distance must exceed the threshold: a press at (0, 0) moved to (6, 8) is exactly 10
        // away and still a click, while (6, 9) starts a drag. The drag state begins even when no
        // component handles drags, and the click stays lost if the pointer returns.
        if (std::sqrt(d.x * d.x + d.y * d.y) > kDragThreshold) {
            s.dragging = true;
            s.eligibleForClick = false;
            // The pressed button lets go when a drag (e.g. of the list it sits in) begins.
            Component* press = s.pressHandler.get();
            if (press && press != s.dragHandler.get())
                if (auto* up = dynamic_cast<IPointerUpHandler*>(press)) SafeCall([&] { up->OnPointerUp(e); });
            // Cleared so that PointerUp does not send a second OnPointerUp. A component that
            // handles both press and drag keeps its press and hears OnPointerUp at the real
            // release.
            if (press != s.dragHandler.get()) s.pressHandler.Clear();
            // Asked for again rather than reused, because the OnPointerUp above may have destroyed
            // the drag target.
            if (auto* c = s.dragHandler.get())
                if (auto* b = dynamic_cast<IBeginDragHandler*>(c)) SafeCall([&] { b->OnBeginDrag(e); });
        }
    }
    if (s.dragging)
        if (auto* c = s.dragHandler.get()) SafeCall([&] { dynamic_cast<IDragHandler*>(c)->OnDrag(e); });
    s.lastPosition = p;
}

void PointerUp(Vec2 p) {
    auto& s = S();
    if (!s.pointerHeld) return;
    // A release at a new position is first treated as a move, so it can still cross the drag
    // threshold or deliver a last OnDrag. That also updates lastPosition, leaving the release
    // event with a zero delta.
    if (p.x != s.lastPosition.x || p.y != s.lastPosition.y) PointerMove(p);
    s.pointer = p;
    PointerEvent e = MakeEvent(p);
    if (auto* c = s.pressHandler.get())
        if (auto* up = dynamic_cast<IPointerUpHandler*>(c)) SafeCall([&] { up->OnPointerUp(e); });
    if (s.eligibleForClick && !s.dragging) {
        // A click needs the release over the object that took the press.
        Component* clicked = Bubble<IPointerClickHandler>(HitObject(p));
        // Compares the components that would take the click, not the objects hit: pressing a
        // button's label and releasing on its icon still counts. The raycast runs after
        // OnPointerUp and sees any change that handler made.
        if (clicked && clicked == s.clickHandler.get())
            SafeCall([&] { dynamic_cast<IPointerClickHandler*>(clicked)->OnPointerClick(e); });
    }
    if (s.dragging)
        if (auto* c = s.dragHandler.get())
            if (auto* end = dynamic_cast<IEndDragHandler*>(c)) SafeCall([&] { end->OnEndDrag(e); });
    s.pointerHeld = false;
    s.dragging = false;
    s.eligibleForClick = false;
    s.pressHandler.Clear();
    s.clickHandler.Clear();
    s.dragHandler.Clear();
    s.pressObject = nullptr;
}

// Independent of the press state: it leaves a running drag alone, and the event's delta stays at
// its default.
void Wheel(Vec2 p, float amount) {
    Component* c = Bubble<IScrollHandler>(HitObject(p));
    if (!c) return;
    PointerEvent e;
    e.position = p;
    e.pressPosition = p;
    SafeCall([&] { dynamic_cast<IScrollHandler*>(c)->OnScroll(e, amount); });
}

// Keys outside the array share slot 0, that of Key::Unknown, which the three queries refuse to
// report.
int Index(Key k) {
    int i = static_cast<int>(k);
    return i >= 0 && i < kKeys ? i : 0;
}
}  // namespace

namespace Input {
bool GetKeyDown(Key k) { return k != Key::Unknown && S().down[Index(k)]; }
bool GetKey(Key k) { return k != Key::Unknown && S().held[Index(k)]; }
bool GetKeyUp(Key k) { return k != Key::Unknown && S().up[Index(k)]; }
Vec2 pointerPosition() { return S().pointer; }
bool pointerHeld() { return S().pointerHeld; }

void Push(const InputEvent& e) { S().queue.push_back(e); }
void SetKeyCapture(KeyCapture capture) { S().capture = capture; }
bool HasPending() { return !S().queue.empty(); }

void ProcessFrame() {
    auto& s = S();
    // Down and up marks last for one ProcessFrame, so they are cleared even when nothing is
    // queued; held carries on.
    s.down.fill(false);
    s.up.fill(false);
    if (s.queue.empty()) return;
    std::vector<InputEvent> events;
    // Handlers may call Push while events are dispatched. Taking the queue first keeps this loop's
    // vector unchanged and leaves such events for the next call.
    events.swap(s.queue);
    for (auto& e : events) {
        switch (e.type) {
            case InputEvent::Type::KeyDown:
                if (s.capture && s.capture(e.key)) break;
                // A repeated KeyDown for a held key does not count as a new press. A press and
                // release in the same batch set both down and up, and leave held false.
                if (!s.held[Index(e.key)]) s.down[Index(e.key)] = true;
                s.held[Index(e.key)] = true;
                break;
            case InputEvent::Type::KeyUp:
                s.held[Index(e.key)] = false;
                s.up[Index(e.key)] = true;
                break;
            case InputEvent::Type::PointerDown: PointerDown(e.position); break;
            case InputEvent::Type::PointerMove: PointerMove(e.position); break;
            case InputEvent::Type::PointerUp: PointerUp(e.position); break;
            case InputEvent::Type::Wheel: Wheel(e.position, e.wheel); break;
            case InputEvent::Type::Quit: App::Get().RequestQuit(); break;
            case InputEvent::Type::Pause: World::Get().BroadcastPause(true); break;
            case InputEvent::Type::Resume: World::Get().BroadcastPause(false); break;
            case InputEvent::Type::Text:
                if (s.textInput && !e.text.empty()) SafeCall([&] { s.textTyped.Raise(e.text); });
                break;
        }
    }
    // Keep the buffer's capacity for the next frame.
    events.clear();
    // Swapped back only when no handler queued anything, otherwise those new events would be lost.
    if (s.queue.empty()) s.queue.swap(events);
}

void Reset() {
    auto& s = S();
    // Must come before State is replaced: afterwards textInput would be false and the backend
    // would never be told to switch off.
    if (s.textInput) StopTextInput();
    int w = s.screenW, h = s.screenH, ww = s.windowW, wh = s.windowH;
    auto safe = s.safe;
    // Also drops queued events, held keys, the key capture and the TextTyped event's contents.
    s = State{};
    s.screenW = w;
    s.screenH = h;
    s.windowW = ww;
    s.windowH = wh;
    s.safe = safe;
}

Event<const std::string&>& TextTyped() { return S().textTyped; }

void StartTextInput() {
    if (S().textInput) return;
    S().textInput = true;
    // Called only on a real change, as repeated starts return early.
    if (auto& f = TextInputSwitch()) f(true);
}

void StopTextInput() {
    if (!S().textInput) return;
    S().textInput = false;
    if (auto& f = TextInputSwitch()) f(false);
}

bool textInputActive() { return S().textInput; }

namespace {
std::function<void(bool)>& ScreenKeyboardSwitch() {
    static std::function<void(bool)> f;
    return f;
}
// Outside State, so Reset leaves it as it is.
bool g_screenKeyboard = false;
}  // namespace

bool screenKeyboardAvailable() { return static_cast<bool>(ScreenKeyboardSwitch()); }
bool screenKeyboardShown() { return g_screenKeyboard && screenKeyboardAvailable(); }
void ShowScreenKeyboard(bool show) {
    auto& f = ScreenKeyboardSwitch();
    if (!f) return;
    g_screenKeyboard = show;
    f(show);
}
// Only records the fact; calling the switch would ask the backend to close what it has already
// closed.
void ScreenKeyboardClosed() { g_screenKeyboard = false; }
void SetScreenKeyboardSwitch(std::function<void(bool show)> change) {
    ScreenKeyboardSwitch() = std::move(change);
    g_screenKeyboard = false;
}

void SetTextInputSwitch(std::function<void(bool on)> change) {
    TextInputSwitch() = std::move(change);
    // Tells a new switch the current state at once, so text input started before the backend
    // installed it still takes effect.
    if (auto& f = TextInputSwitch()) f(S().textInput);
}
}  // namespace Input

namespace Screen {
int width() { return S().screenW; }
int height() { return S().screenH; }
Rect safeArea() {
    // An area once set stays as given when SetSize changes the view; until then the whole view
    // counts as safe.
    if (S().safe) return *S().safe;
    return Rect{0, 0, static_cast<float>(S().screenW), static_cast<float>(S().screenH)};
}
void SetSize(int w, int h) {
    S().screenW = w;
    S().screenH = h;
}
void SetSafeArea(Rect r) { S().safe = r; }
int windowWidth() { return S().windowW > 0 ? S().windowW : S().screenW; }
int windowHeight() { return S().windowH > 0 ? S().windowH : S().screenH; }
void SetWindowSize(int w, int h) {
    S().windowW = w;
    S().windowH = h;
}
}  // namespace Screen

}  // namespace eng
