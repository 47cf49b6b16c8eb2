#pragma once
#include "engine/Object.h"

// The board that holds the letter tiles. Fixes the grid's cell size and gives tall screens a
// taller reference resolution so the board does not crowd the answer rows.
class LettersBoard : public eng::Component {
public:
    static constexpr float kCellSize = 77.f;
    static constexpr float kTallScreenExtraHeight = 120.f;
    void Awake() override;
};
