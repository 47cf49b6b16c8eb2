#pragma once
// Where things are drawn, for tests that check the screen the player sees.
#include <string>

#include "engine/Math.h"
#include "engine/TestDriver.h"

namespace puzzletest {

// The object's rectangle as drawn, in view pixels (y down).
inline eng::Rect OnScreen(eng::GameObject* go) { return eng::Driver::ScreenRect(go); }

// Half a pixel of slack: a shared edge is not an overlap, and rounding does not leave a box.
inline bool Overlap(const eng::Rect& a, const eng::Rect& b) {
    const float e = 0.5f;
    return a.x + e < b.xMax() && b.x + e < a.xMax() && a.y + e < b.yMax() && b.y + e < a.yMax();
}
inline bool Inside(const eng::Rect& in, const eng::Rect& out) {
    const float e = 0.5f;
    return in.x >= out.x - e && in.y >= out.y - e && in.xMax() <= out.xMax() + e && in.yMax() <= out.yMax() + e;
}
inline std::string Show(const eng::Rect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) + " x " +
           std::to_string(r.height) + ")";
}

}  // namespace puzzletest
