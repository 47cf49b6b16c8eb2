#pragma once
#include <string>
#include <utility>
#include <vector>

// Typing the answer on a keyboard: the Latin spellings of a letter unit (ITRANS plus the loose
// spellings Hindi speakers type, such as "ghar"), and the matchers that turn typed text into
// tiles. Letter units are what StaticBehaviors::HindiSplit cuts.
namespace Romanization {

struct Spelling {
    std::string text;
    bool loose = false;  // a common informal spelling; an ITRANS one wins when both fit
};

// Every accepted spelling of a unit, ITRANS first (the first one is the unit's main spelling).
// Empty for a unit that cannot be typed in Latin letters (an emoji, a space).
std::vector<Spelling> SpellingsOf(const std::string& unit);
std::vector<std::string> RomanizationsOf(const std::string& unit);  // the texts of SpellingsOf

// One tile on the board, in board order. Placed (or revealed) tiles are not free.
struct BoardTile {
    std::string unit;
    bool free = true;
};

struct TypingResult {
    std::vector<int> placed;      // tiles to place, in order, as if tapped
    std::vector<int> candidates;  // free tiles the typed text still leads to (to highlight)
    int completes = -1;           // the tile Space / Enter would place now, or -1
    bool rejected = false;        // a typed character fitted no free tile and was dropped
};

// Latin letters on their own: the free tiles with a spelling that starts with `typed`, and the
// one free tile (first of its unit in board order) that `typed` spells completely, -1 when
// none or when two different units are spelt by it equally well.
std::vector<int> TilesStartingWith(const std::string& typed, const std::vector<BoardTile>& tiles);
int TileSpeltBy(const std::string& typed, const std::vector<BoardTile>& tiles);

// Turns keyboard text into tiles. Devanagari code points build up until they equal a free
// tile's unit (the first such tile in board order); Latin letters narrow the free tiles to
// those with a spelling that starts with them, and place one as soon as it is the only one
// left, or on Commit (Space / Enter) when the typed letters complete a spelling of exactly one
// unit. A prefix that still fits two different units places nothing.
class KeyboardTyping {
public:
    // Text as a keyboard's text input delivers it (UTF-8, any number of code points).
    TypingResult Type(const std::string& text, const std::vector<BoardTile>& tiles);
    // Space or Enter: place what the typed text completes, if that is one unit.
    TypingResult Commit(const std::vector<BoardTile>& tiles);
    // Removes the last typed character; false when nothing was typed (the game then gives back
    // the last placed tile).
    bool Backspace(const std::vector<BoardTile>& tiles, TypingResult* result = nullptr);
    void Reset();

    const std::string& buffer() const { return buffer_; }  // typed, not yet placed (UTF-8)
    bool devanagari() const { return devanagari_; }

private:
    TypingResult TypeOne(char32_t c, std::vector<BoardTile>& tiles);
    TypingResult TypeLatin(char32_t c, std::vector<BoardTile>& tiles);
    TypingResult TypeDevanagari(char32_t c, std::vector<BoardTile>& tiles);
    void Describe(const std::vector<BoardTile>& tiles, TypingResult& r) const;

    std::string buffer_;
    bool devanagari_ = false;
    // After a Latin match placed a tile early, the letters that would finish its spelling
    // ("gh" placed घ, then "a") are swallowed instead of starting a new tile.
    std::string placedUnit_;
    std::string placedTyped_;
};

// Units of one board that typing in Latin letters cannot tell apart: for each pair, one of the
// two has no spelling that selects it while the other is free.
std::vector<std::pair<std::string, std::string>> IndistinguishableUnits(const std::vector<std::string>& board);
// Units of a board with no Latin spelling at all.
std::vector<std::string> UntypeableUnits(const std::vector<std::string>& board);

}  // namespace Romanization
