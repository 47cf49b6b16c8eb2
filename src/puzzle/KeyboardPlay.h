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
// while the typed letters are pending (shown by the answer row) the tiles they may end on are
// tinted. A refused letter shows in red and the typed letters shake. Backspace first takes back
// a typed letter, then gives back the rightmost placed tile (never a revealed one). Text input
// is on while the board is on screen; nothing is taken while anything covers the board.
class KeyboardPlay : public eng::Component {
public:
    static constexpr eng::Color kHighlight = eng::Color(1.f, 0.62f, 0.18f, 1);  // saffron over the cream tile

    eng::Text* typedText = nullptr;       // the letters typed towards the next tile, not yet placed
    eng::GameObject* typedPill = nullptr;  // the typed letters' backing, shown while there are any
    // Raises (and again closes) the phone's own keyboard; shown with the board only where the
    // platform has one to raise.
    eng::Button* screenKeyboardButton = nullptr;

    // Called by the controller once the board's tiles exist.
    void Attach(PuzzleBoard* board);

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The tiles moved (a shuffle): the pending letters go.
    void BoardChanged();
    // A tap on a tile or slot: the pending letters go (taps the typing makes itself excepted).
    void Tapped();
    // Drops the pending letters; false when there were none (Escape then goes on to leave).
    bool ClearPending();
    // Whether typed keys reach the board now.
    bool Accepting() const;

    // Free tiles currently tinted as candidates (indices into the controller's letterList).
    const std::vector<int>& highlighted() const { return lit_; }
    const std::string& buffer() const { return typing_.buffer(); }

private:
    std::vector<Romanization::BoardTile> Tiles() const;
    int EmptySlots() const;
    void OnText(const std::string& text);
    void Refuse(const std::string& refused);
    void Apply(const Romanization::TypingResult& r);
    void Highlight(const std::vector<int>& tiles);
    void RefreshCandidates();
    void GiveBackLast();
    void ShowBuffer();
    void PlacePill();
    void Detach();
    int FreeCount() const;

    PuzzleBoard* board_ = nullptr;
    Romanization::KeyboardTyping typing_;
    eng::Event<const std::string&>::Handle textHandle_ = 0;
    bool subscribed_ = false;
    bool keyboardButtonWired_ = false;
    std::vector<int> lit_;
    std::vector<eng::Weak<Letter>> litTiles_;
    std::vector<eng::Color> litColors_;
    int freeCount_ = -1;
    bool clicking_ = false;  // the typing is pressing a tile's or slot's button itself
    std::string shown_;
    float refusedUntil_ = -1;  // while the refused letters show
    eng::Color typedColor_;
};
