/*
 * Sets the tile grid's cell size and, on long screens, makes the nearest canvas above taller.
 */
#include "puzzle/LettersBoard.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/UI.h"

void LettersBoard::Awake() {
    if (auto* grid = GetComponent<eng::GridLayoutGroup>()) grid->cellSize = {kCellSize, kCellSize};

    float w = static_cast<float>(eng::Screen::width());
    float h = static_cast<float>(eng::Screen::height());
    float shortSide = std::min(w, h), longSide = std::max(w, h);
    // A 1080 by 2160 screen gives exactly 2.0 and goes on, 1080 by 1920 gives 1.78 and stops.
    if (shortSide <= 0 || longSide / shortSide < 2.0f) return;
    // The canvas scaler is on the root canvas above the board.
    for (auto* go = gameObject(); go; go = go->parent()) {
        if (auto* canvas = go->GetComponent<eng::Canvas>()) {
            canvas->referenceResolution.y += kTallScreenExtraHeight;
            return;
        }
    }
}
