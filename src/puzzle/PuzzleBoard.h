#pragma once
#include <vector>

#include "engine/Object.h"

class Letter;
class LetterField;

// The riddle in play as the puzzle screen's helpers (typing, the shuffle) read it: the board,
// the answer row, the panels that cover them and where the round stands. The controller holds
// it and hands it to the helpers when it attaches them, so they need not know the controller.
struct PuzzleBoard {
    eng::GameObject* lettersBoard = nullptr;
    eng::GameObject* levelCompletePanel = nullptr;
    eng::GameObject* hintsPanel = nullptr;
    eng::GameObject* earnCoinsPanel = nullptr;
    eng::GameObject* sharePanel = nullptr;
    std::vector<Letter*> letterList;
    std::vector<LetterField*> letterFieldsList;

    bool levelCompleted() const { return levelCompleted_; }
    bool solving() const { return solving_; }

protected:
    // One right row completes the riddle once: a later tap in the celebration window re-checks
    // the full row, and without this it would record and advance the level a second time.
    bool levelCompleted_ = false;
    bool solving_ = false;
};
