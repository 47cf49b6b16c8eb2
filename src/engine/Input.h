#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"

namespace eng {

enum class Key {
    Unknown, Escape, Return, Space, Backspace, Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
};
Key KeyFromName(const std::string& name);  // "escape", "back", "a" ... case-insensitive

// Raw input events fed by the platform backend or the test driver. Positions are device
// pixels of the game view (y down, origin top-left).
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, Wheel, KeyDown, KeyUp, Quit, Pause, Resume, Text };
    Type type;
    Vec2 position;
    float wheel = 0;
    Key key = Key::Unknown;
    std::string text;  // Text: what the keyboard typed (UTF-8), after any input method
};

namespace Input {
bool GetKeyDown(Key k);  // went down this frame
bool GetKey(Key k);      // held
bool GetKeyUp(Key k);
Vec2 pointerPosition();
bool pointerHeld();
// Frame loop glue: queue events, then ProcessFrame dispatches them (key state, pointer events
// to UI handlers through raycasts) at the start of the frame.
void Push(const InputEvent& e);
// A modal layer (a full-screen overlay) takes the keys: while set, every key that goes down is
// handed to it first and, when it returns true, never reaches GetKeyDown/GetKey. nullptr: none.
using KeyCapture = bool (*)(Key);
void SetKeyCapture(KeyCapture capture);
void ProcessFrame();
bool HasPending();  // events queued and not yet dispatched
void Reset();

// Typed text (a layout's characters, Devanagari or Latin), raised while text input is on, in
// frame order with the keys. Space, Enter and Backspace also arrive as keys.
Event<const std::string&>& TextTyped();
// Text input is off by default, so no on-screen keyboard or input method covers the game.
void StartTextInput();
void StopTextInput();
bool textInputActive();
// The platform backend switches its text input with this (SDL_StartTextInput and friends).
void SetTextInputSwitch(std::function<void(bool on)> change);

// The phone's on-screen keyboard, raised on the player's word: a touch-only phone shows none by
// itself. A backend that can raise one installs its switch; without one (the desktop) there is
// no such keyboard and screenKeyboardAvailable() is false. What it types arrives as TextTyped.
bool screenKeyboardAvailable();
bool screenKeyboardShown();
void ShowScreenKeyboard(bool show);
// The backend says the player closed it (the phone's own hide key, a tap elsewhere).
void ScreenKeyboardClosed();
void SetScreenKeyboardSwitch(std::function<void(bool show)> change);  // nullptr: none
}  // namespace Input

// The game view in device pixels, and its safe area (not covered by notches), y up from the
// bottom-left like the engine's screen rectangles.
namespace Screen {
int width();
int height();
Rect safeArea();
void SetSize(int w, int h);
void SetSafeArea(Rect r);
// The whole window (or page) in the platform's points (CSS px in a browser), bars included:
// its shape and size say what kind of device holds it. The view's size until a backend sets it.
int windowWidth();
int windowHeight();
void SetWindowSize(int w, int h);
}  // namespace Screen

}  // namespace eng
