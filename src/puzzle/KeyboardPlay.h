#pragma once
#include <string>
#include <vector>

#include "data/Romanization.h"
#include "engine/Event.h"
#include "engine/Graphics.h"
#include "engine/Object.h"
#include "engine/UI.h"

class Letter;
struct PuzzleBoard;

// Typing the answer on a physical keyboard. Devanagari and Latin letters place tiles through
// the tile's own button, so a typed letter sounds, fills and checks the row exactly as a tap;
// while a Latin prefix still fits several tiles they are tinted and nothing is placed.
// Backspace first takes back a typed letter, then gives back the rightmost placed tile (never
// a revealed one). Text input is on while the board is on screen.
class KeyboardPlay : public eng::Component {
public:
    static constexpr eng::Color kHighlight = eng::Color(1.f, 0.62f, 0.18f, 1);  // saffron over the cream tile

    eng::Text* typedText = nullptr;       // the letters typed towards the next tile, not yet placed
    eng::GameObject* typedPill = nullptr;  // the typed letters' backing, shown while there are any

    // Called by the controller once the board's tiles exist.
    void Attach(PuzzleBoard* board);

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The tiles moved (a shuffle): the tint is worked out again.
    void BoardChanged();

    // Free tiles currently tinted as candidates (indices into the controller's letterList).
    const std::vector<int>& highlighted() const { return lit_; }
    const std::string& buffer() const { return typing_.buffer(); }

private:
    std::vector<Romanization::BoardTile> Tiles() const;
    bool Accepting() const;
    void OnText(const std::string& text);
    void Apply(const Romanization::TypingResult& r);
    void Highlight(const std::vector<int>& tiles);
    void RefreshCandidates();
    void GiveBackLast();
    void ShowBuffer();
    void Detach();
    int FreeCount() const;

    PuzzleBoard* board_ = nullptr;
    Romanization::KeyboardTyping typing_;
    eng::Event<const std::string&>::Handle textHandle_ = 0;
    bool subscribed_ = false;
    std::vector<int> lit_;
    std::vector<eng::Weak<Letter>> litTiles_;
    std::vector<eng::Color> litColors_;
    int freeCount_ = -1;
    std::string shown_;
};
