#pragma once
#include "engine/Object.h"
#include "engine/UI.h"

// One row of the level list.
class PuzzleListItem : public eng::Component {
public:
    int index = 0;
    eng::Text* IndexText = nullptr;          // "N." on solved rows
    eng::Text* middleText = nullptr;         // the answer on solved rows
    eng::Text* leftAndMiddleText = nullptr;  // the shortened question on open rows
    eng::Image* puzzleStatusImage = nullptr;

    // Shortens the question so it fits the row, ending in "---".
    void TruncateTextWithEllipsis();
    // The rule itself: text t, row width W, the width P the whole text needs.
    static std::string Truncate(const std::string& t, float rowWidth, float preferredWidth);
};
