#pragma once
#include <string>
#include <vector>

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
    enum class Type { PointerDown, PointerMove, PointerUp, Wheel, KeyDown, KeyUp, Quit, Pause, Resume };
    Type type;
    Vec2 position;
    float wheel = 0;
    Key key = Key::Unknown;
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
void ProcessFrame();
bool HasPending();  // events queued and not yet dispatched
void Reset();
}  // namespace Input

// The game view in device pixels, and its safe area (not covered by notches), y up from the
// bottom-left like the engine's screen rectangles.
namespace Screen {
int width();
int height();
Rect safeArea();
void SetSize(int w, int h);
void SetSafeArea(Rect r);
}  // namespace Screen

}  // namespace eng
