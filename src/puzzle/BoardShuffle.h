#pragma once
#include <vector>

#include "engine/Object.h"
#include "engine/UI.h"

class KeyboardPlay;
struct PuzzleBoard;

// The free shuffle: deals the free tiles into each other's places, placed and revealed letters
// staying where they are, and slides each tile from its old cell to its new one. Never deals
// the same sequence of letters when another one is possible. Nothing of it is saved.
class BoardShuffle : public eng::Component {
public:
    static constexpr float kSlideSeconds = 0.3f;
    eng::Button* button = nullptr;
    KeyboardPlay* keyboard = nullptr;  // told when the tiles moved

    // Called by the controller once the board's tiles exist.
    void Attach(PuzzleBoard* board);
    void Start() override;
    void Update() override;

    // False when fewer than two different letters are free (no other order exists).
    bool Shuffle();

private:
    bool Playable() const;
    PuzzleBoard* board_ = nullptr;
    bool subscribed_ = false;
};
