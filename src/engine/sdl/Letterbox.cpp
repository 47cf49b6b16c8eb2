#include "engine/sdl/SdlBackend.h"

#include <algorithm>

namespace eng::sdl {

Letterbox ComputeLetterbox(int windowW, int windowH, int aspectW, int aspectH, int maxTallH) {
    Letterbox box;
    if (windowW <= 0 || windowH <= 0 || aspectW <= 0 || aspectH <= 0) return box;
    maxTallH = std::max(maxTallH, aspectH);
    // 64-bit: the products overflow int for large windows with large aspect terms.
    const long long wideCheck = static_cast<long long>(windowW) * aspectH;
    const long long tallCheck = static_cast<long long>(windowH) * aspectW;
    const long long tallestCheck = static_cast<long long>(windowW) * maxTallH;
    if (wideCheck > tallCheck) {  // window wider than the view: bars left and right
        box.h = windowH;
        box.w = static_cast<int>(tallCheck / aspectH);
    } else if (tallCheck <= tallestCheck) {  // a phone's shape: all of it
        box.w = windowW;
        box.h = windowH;
    } else {                      // taller than any phone: bars top and bottom
        box.w = windowW;
        box.h = static_cast<int>(tallestCheck / aspectW);
    }
    if (box.w < 1) box.w = 1;
    if (box.h < 1) box.h = 1;
    box.x = (windowW - box.w) / 2;
    box.y = (windowH - box.h) / 2;
    return box;
}

Vec2 WindowToView(Vec2 p, const Letterbox& box, int viewW, int viewH) {
    if (box.w <= 0 || box.h <= 0) return p;
    const float sx = static_cast<float>(viewW) / static_cast<float>(box.w);
    const float sy = static_cast<float>(viewH) / static_cast<float>(box.h);
    return {(p.x - static_cast<float>(box.x)) * sx, (p.y - static_cast<float>(box.y)) * sy};
}

}  // namespace eng::sdl
