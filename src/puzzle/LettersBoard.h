#pragma once
#include "engine/Object.h"

// The board that holds the letter tiles. Fixes the grid's cell size and gives tall screens a
// taller reference resolution so the board does not crowd the answer rows.
class LettersBoard : public eng::Component {
public:
    static constexpr float kCellSize = 77.f;
    static constexpr float kSpacing = 8.f;
    static constexpr int kColumns = 6, kRows = 3;  // the fullest board
    // The board's rectangle: the cells and the gaps between them.
    static constexpr float kWidth = kColumns * kCellSize + (kColumns - 1) * kSpacing;
    static constexpr float kHeight = kRows * kCellSize + (kRows - 1) * kSpacing;
    static constexpr float kTallScreenExtraHeight = 120.f;
    void Awake() override;
};
