#pragma once
#include <string>
#include <utility>
#include <vector>

// Typing the answer on a keyboard: the Latin spellings of a letter unit (ITRANS, the everyday
// spellings Hindi speakers type in chat, and looser stand-ins), and one matcher that splits what
// was typed into the board's free tiles. Letter units are what StaticBehaviors::HindiSplit cuts.
namespace Romanization {

// How far a spelling is from the letter: an exact one wins over an everyday one, which wins
// over a stand-in (`d` for ड़, `s` for श, a dropped nukta).
enum class Tier { Exact = 0, Everyday = 1, StandIn = 2 };

struct Spelling {
    std::string text;
    bool loose = false;  // not exact ITRANS; an exact spelling wins when both fit
    Tier tier = Tier::Exact;
    unsigned flags = 0;  // where in a word the spelling may stand (see Romanization.cpp)
};

// Every accepted Latin spelling of a unit, exact ones first (the first is the unit's main one).
// Empty for a unit that cannot be typed in Latin letters (an emoji, a space).
std::vector<Spelling> SpellingsOf(const std::string& unit);
std::vector<std::string> RomanizationsOf(const std::string& unit);  // the texts of SpellingsOf

// One tile on the board, in board order. Placed (or revealed) tiles are not free.
struct BoardTile {
    std::string unit;
    bool free = true;
};

// No limit on the tiles a typed word may fill (a board seen without its answer row).
inline constexpr int kAnySlots = 1 << 20;

struct TypingResult {
    std::vector<int> placed;      // tiles to place, in order, as if tapped
    std::vector<int> candidates;  // free tiles the typed text may end on (to highlight)
    int completes = -1;           // the first tile Space / Enter would place now, or -1
    bool rejected = false;        // a typed character fitted nothing: refused, the typed letters shake
    std::string refused;          // the refused characters (UTF-8)
};

// Single letters on their own: the free tiles with a spelling that starts with `typed`, and the
// one free tile (first of its unit in board order) that `typed` spells best, -1 when none or
// when two different units are spelt by it equally well.
std::vector<int> TilesStartingWith(const std::string& typed, const std::vector<BoardTile>& tiles);
int TileSpeltBy(const std::string& typed, const std::vector<BoardTile>& tiles);

// Turns keyboard text (Latin letters or Devanagari, after normalising) into tiles. The letters
// typed since the last placed tile stay pending; the whole pending word is split into free tiles
// the way that costs least (exact, then everyday, then stand-in spellings), fills no more than
// the empty slots and leaves no letter over. Tiles are placed when every possible split agrees
// on them, when the best split fills every empty slot and typing on could not change it, or on
// Space / Enter. A character after which no split exists is refused, never dropped silently.
class KeyboardTyping {
public:
    // Text as a keyboard's text input delivers it (UTF-8, any number of code points).
    TypingResult Type(const std::string& text, const std::vector<BoardTile>& tiles, int emptySlots = kAnySlots);
    // Space or Enter: place the best split of what is pending. Refused (nothing placed, the
    // letters stay) when none exists or two different ones are equally good.
    TypingResult Commit(const std::vector<BoardTile>& tiles, int emptySlots = kAnySlots);
    // Removes the last typed character; false when nothing was typed (the game then gives back
    // the last placed tile).
    bool Backspace(const std::vector<BoardTile>& tiles, TypingResult* result = nullptr, int emptySlots = kAnySlots);
    void Reset();
    // The free tiles the pending text may end on, and what Enter would place first.
    TypingResult Describe(const std::vector<BoardTile>& tiles, int emptySlots = kAnySlots) const;

    const std::string& buffer() const { return buffer_; }  // typed, not yet placed (UTF-8)
    bool devanagari() const;                               // the pending text is Devanagari

private:
    struct Context;
    Context ContextFor(const std::string& word, const std::vector<BoardTile>& tiles) const;
    TypingResult TypeOne(char32_t c, std::vector<BoardTile>& tiles, int& slots);
    void PlaceSettled(std::vector<BoardTile>& tiles, int& slots, TypingResult& r);

    std::string buffer_;
    std::string word_;  // the whole word typed since the last Space / Enter / reset
    int consumed_ = 0;  // letters of word_ already placed as tiles
    int placedInWord_ = 0;
    unsigned lastFlags_ = 0;  // how the word's last placed tile was spelt
    bool capitalSpells_ = false;  // the word's capital first letter spelt a tile as typed (ITRANS)
    // A tile placed before its spelling was finished ("gh" placed घ): the letters that go on
    // spelling it ("a") are taken in instead of starting a new tile.
    std::string tailUnit_;
    std::string tailTyped_;
};

// Units of one board that typing in Latin letters cannot tell apart: for each pair, one of the
// two has no spelling that selects it while the other is free.
std::vector<std::pair<std::string, std::string>> IndistinguishableUnits(const std::vector<std::string>& board);
// Two different units a player could type the same way, exactly or as chat writes it (`la` for
// ल and for ला, `ch` for च and for छ). A decoy typed alike with one of the answer's units makes
// the answer's own spelling ambiguous.
bool TypedAlike(const std::string& a, const std::string& b);
// Units of a board with no Latin spelling at all.
std::vector<std::string> UntypeableUnits(const std::vector<std::string>& board);

}  // namespace Romanization
