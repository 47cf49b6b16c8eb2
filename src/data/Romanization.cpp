/*
 * Matches keyboard input, in Latin letters or Devanagari, to the free letter tiles of a board.
 * SpellingsOf splits a unit into consonant clusters, vowels and marks, takes the Latin choices for
 * each from the tables and multiplies them out with Product; Cached keeps the result for the
 * matching functions. KeyboardTyping feeds text through TypeOne one code point at a time and
 * remembers the unfinished letter between calls, while the caller passes the current board each
 * time and gets back the tiles to place. The last two functions examine a whole board for units
 * that typing cannot tell apart or cannot reach.
 */
#include "data/Romanization.h"

#include <algorithm>
#include <map>

#include <utf8cpp/utf8.h>

namespace Romanization {

namespace {

// The virama removes a consonant's inherent a and joins it to the next consonant; the nukta is the
// dot that makes a different consonant of it.
constexpr char32_t kVirama = 0x094D;
constexpr char32_t kNukta = 0x093C;

// Spellings as (text, loose). The first entry of each list is the main one.
using Alts = std::vector<Spelling>;

// Strict spellings go in before loose ones, and Product keeps that order. A loose spelling also
// finds the unit but loses to a strict one in ResolveLatin.
Alts S(std::initializer_list<const char*> strict, std::initializer_list<const char*> loose = {}) {
    Alts a;
    for (const char* s : strict) a.push_back({s, false});
    for (const char* s : loose) a.push_back({s, true});
    return a;
}

// Consonants without their vowel.
const std::map<char32_t, Alts>& Consonants() {
    // Typing "t" is strict for त and loose for ट, so त wins when both are free. IsConsonant also
    // reads this table: a letter missing here cannot start a cluster.
    static const std::map<char32_t, Alts> t = {
        {0x0915, S({"k"})},        {0x0916, S({"kh"})},          {0x0917, S({"g"})},
        {0x0918, S({"gh"})},              {0x0919, S({"~N", "N^"})},    {0x091A, S({"ch", "c"})},
        {0x091B, S({"Ch", "chh"})},       {0x091C, S({"j"})},           {0x091D, S({"jh"})},
        {0x091E, S({"~n", "JN"})},        {0x091F, S({"T"}, {"t"})},    {0x0920, S({"Th"}, {"th"})},
        {0x0921, S({"D"}, {"d"})},        {0x0922, S({"Dh"}, {"dh"})},  {0x0923, S({"N"}, {"n"})},
        {0x0924, S({"t"})},               {0x0925, S({"th"})},          {0x0926, S({"d"})},
        {0x0927, S({"dh"})},              {0x0928, S({"n"})},           {0x092A, S({"p"})},
        {0x092B, S({"ph"}, {"f"})},       {0x092C, S({"b"})},           {0x092D, S({"bh"})},
        {0x092E, S({"m"})},               {0x092F, S({"y"})},           {0x0930, S({"r"})},
        {0x0932, S({"l"})},               {0x0935, S({"v", "w"})},      {0x0936, S({"sh"})},
        {0x0937, S({"Sh", "shh"}, {"sh"})}, {0x0938, S({"s"})},         {0x0939, S({"h"})},
        {0x0933, S({"L"}, {"l"})},
    };
    return t;
}

// Consonant + nukta, where the spelling is a letter of its own.
const std::map<char32_t, Alts>& NuktaConsonants() {
    // Looked up by the base consonant once Cluster has seen the nukta. The loose entries let the
    // player leave the dot out, as in "r" or "d" for ड़.
    static const std::map<char32_t, Alts> t = {
        {0x0915, S({"q", "k."}, {"k"})},
        {0x0916, S({"K", "kh."}, {"kh"})},
        {0x0917, S({"G", "g."}, {"g"})},
        {0x091C, S({"z", "J", "j."}, {"j"})},
        {0x0921, S({".D", "D."}, {"R", "r", "d", "D"})},
        {0x0922, S({".Dh", "Dh."}, {"Rh", "rh", "dh", "Dh"})},
        {0x092B, S({"f", "ph."}, {"ph"})},
        {0x092F, S({"Y", "y."}, {"y"})},
    };
    return t;
}

const std::map<char32_t, Alts>& Matras() {
    // Short and long signs overlap only through loose entries: "ki" is strict for कि and loose for
    // की.
    static const std::map<char32_t, Alts> t = {
        {0x093E, S({"A", "aa"}, {"a"})},
        {0x093F, S({"i"})},
        {0x0940, S({"I", "ii"}, {"ee", "i"})},
        {0x0941, S({"u"})},
        {0x0942, S({"U", "uu"}, {"oo", "u"})},
        {0x0943, S({"R^i", "RRi"}, {"ri", "ru"})},
        {0x0944, S({"R^I", "RRI"}, {"ree"})},
        {0x0945, S({"e.c"}, {"e", "ai"})},
        {0x0947, S({"e"})},
        {0x0948, S({"ai"})},
        {0x0949, S({"A.c"}, {"o", "au", "aw"})},
        {0x094B, S({"o"})},
        {0x094C, S({"au"})},
        {0x0962, S({"L^i"})},
        {0x0963, S({"L^I"})},
    };
    return t;
}

const std::map<char32_t, Alts>& Vowels() {
    static const std::map<char32_t, Alts> t = {
        {0x0905, S({"a"})},
        {0x0906, S({"A", "aa"}, {"a"})},
        {0x0907, S({"i"})},
        {0x0908, S({"I", "ii"}, {"ee", "i"})},
        {0x0909, S({"u"})},
        {0x090A, S({"U", "uu"}, {"oo", "u"})},
        {0x090B, S({"R^i", "RRi"}, {"ri"})},
        {0x0960, S({"R^I", "RRI"})},
        {0x090C, S({"L^i"})},
        {0x0961, S({"L^I"})},
        {0x090D, S({"e.c"}, {"e"})},
        {0x090F, S({"e"})},
        {0x0910, S({"ai"})},
        {0x0911, S({"A.c"}, {"o", "au", "aw"})},
        {0x0913, S({"o"})},
        {0x0914, S({"au"})},
    };
    return t;
}

const std::map<char32_t, Alts>& Marks() {
    // SpellingsOf asks this table before its plain ASCII branch, which is why a colon can also be
    // typed as "H" or "h".
    static const std::map<char32_t, Alts> t = {
        {0x0902, S({"M", ".n"}, {"n", "m"})},          // anusvara
        {0x0901, S({".N", "~"}, {"n", "M"})},          // chandrabindu
        {0x0903, S({"H"}, {":", "h"})},                // visarga
        {U':', S({":", "H"}, {"h"})},                  // a colon written for the visarga
        {U',', S({","})},
    };
    return t;
}

bool IsConsonant(char32_t c) { return Consonants().count(c) > 0; }

std::u32string Decode(const std::string& s) {
    try {
        return utf8::utf8to32(s);
    } catch (const utf8::exception&) {
        // Bad bytes become the replacement character, so decoding still succeeds. SpellingsOf
        // finds no spelling for that character and returns an empty list.
        std::string fixed = utf8::replace_invalid(s);
        return utf8::utf8to32(fixed);
    }
}

std::string Encode(const std::u32string& s) {
    try {
        return utf8::utf32to8(s);
    } catch (const utf8::exception&) {
        // A value that is no valid code point, such as a lone surrogate, gives an empty string and
        // no exception.
        return std::string();
    }
}

// Precomposed nukta letters (क़ ... य़) as base + nukta, the way the catalogue writes them.
std::u32string Normalize(const std::u32string& s) {
    // Indexed by the distance from 0x0958, so the order must follow the code points: 0x095C is
    // entry 4, which is 0x0921.
    static const char32_t base[] = {0x0915, 0x0916, 0x0917, 0x091C, 0x0921, 0x0922, 0x092B, 0x092F};
    std::u32string out;
    for (char32_t c : s) {
        if (c >= 0x0958 && c <= 0x095F) {
            out += base[c - 0x0958];
            out += kNukta;
        } else {
            out += c;
        }
    }
    return out;
}

// Every concatenation of one choice from each list; a text found both ways counts as strict.
Alts Product(const std::vector<Alts>& parts) {
    std::map<std::string, bool> seen;  // text -> loose
    std::vector<std::string> order;
    // Starts from one empty strict text, so the first list passes through unchanged. A combination
    // is loose as soon as one of its parts is.
    Alts acc{{"", false}};
    for (const Alts& p : parts) {
        Alts next;
        for (const Spelling& a : acc)
            for (const Spelling& b : p) next.push_back({a.text + b.text, a.loose || b.loose});
        acc = std::move(next);
        // Cutting after each list keeps the growth bounded; the combinations made last are the
        // ones dropped.
        if (acc.size() > 4096) acc.resize(4096);  // no real unit comes near this
    }
    for (const Spelling& s : acc) {
        auto it = seen.find(s.text);
        if (it == seen.end()) {
            seen[s.text] = s.loose;
            order.push_back(s.text);
        } else if (!s.loose) {
            // A strict duplicate upgrades the entry but leaves its place in the order. "ksh"
            // stands in both lists of the क्ष conjunct and so ends up strict.
            it->second = false;
        }
    }
    Alts out;
    // Two passes put strict spellings ahead of loose ones, each group in the order first found.
    for (auto& t : order)
        if (!seen[t]) out.push_back({t, false});
    for (auto& t : order)
        if (seen[t]) out.push_back({t, true});
    return out;
}

// A consonant cluster from position i (consonant [nukta] (virama consonant [nukta])*).
Alts Cluster(const std::u32string& u, std::size_t& i) {
    // Two conjuncts have spellings of their own.
    auto at = [&](std::size_t k) { return k < u.size() ? u[k] : U'\0'; };
    // Reading past the end gives zero, so looking three places ahead needs no length check. A
    // nukta on the second consonant changes the letter, so that case goes to the general loop.
    if (at(i) == 0x0915 && at(i + 1) == kVirama && at(i + 2) == 0x0937 && at(i + 3) != kNukta) {
        // Only the conjunct is consumed. In क्ष्म the next virama goes back to SpellingsOf, which
        // adds no vowel and starts a new cluster at म.
        i += 3;
        return S({"kSh", "x", "ksh"}, {"ksh", "kch"});
    }
    if (at(i) == 0x091C && at(i + 1) == kVirama && at(i + 2) == 0x091E && at(i + 3) != kNukta) {
        i += 3;
        return S({"j~n", "GY", "dny"}, {"gy", "gn", "jn"});
    }
    std::vector<Alts> parts;
    while (i < u.size() && IsConsonant(u[i])) {
        char32_t c = u[i++];
        if (at(i) == kNukta) {
            ++i;
            auto n = NuktaConsonants().find(c);
            if (n != NuktaConsonants().end()) {
                parts.push_back(n->second);
            } else {
                // No letter of its own: the base spelling plus a dot is strict, and without the
                // dot it is loose. न with a nukta gives "n." and then "n".
                Alts a;
                for (auto& s : Consonants().at(c)) a.push_back({s.text + ".", s.loose});
                for (auto& s : Consonants().at(c)) a.push_back({s.text, true});
                parts.push_back(a);
            }
        } else {
            parts.push_back(Consonants().at(c));
        }
        // A virama is consumed only between two consonants. A trailing one is left in place,
        // because SpellingsOf decides the vowel from it.
        if (at(i) == kVirama && IsConsonant(at(i + 1))) {
            ++i;
            continue;
        }
        break;
    }
    return Product(parts);
}

}  // namespace

std::vector<Spelling> SpellingsOf(const std::string& unitText) {
    // i only moves forward, and each branch either consumes something or returns. For द्या the
    // cluster gives "dy" and the sign "A", "aa" or loose "a", which makes "dyA", "dyaa" and loose
    // "dya".
    const std::u32string u = Normalize(Decode(unitText));
    std::vector<Alts> parts;
    std::size_t i = 0;
    while (i < u.size()) {
        char32_t c = u[i];
        if (IsConsonant(c)) {
            parts.push_back(Cluster(u, i));
            // The vowel: a sign, a virama (none), or the inherent a, which a final letter may drop.
            if (i < u.size() && Matras().count(u[i])) {
                parts.push_back(Matras().at(u[i++]));
            } else if (i < u.size() && u[i] == kVirama) {
                ++i;
                // At the end of the unit the virama may be typed as ".h" or left out, so क् is "k"
                // or "k.h". Further in, nothing is typed for it.
                parts.push_back(i == u.size() ? S({"", ".h"}) : S({""}));
            } else if (i == u.size()) {
                // क alone can be "ka" or "k".
                parts.push_back(S({"a", ""}));
            } else {
                // Something follows, so the a has to be typed: कं is "kaM", not "kM".
                parts.push_back(S({"a"}));
            }
        } else if (Vowels().count(c)) {
            parts.push_back(Vowels().at(c));
            ++i;
        } else if (Matras().count(c)) {
            parts.push_back(Matras().at(c));
            ++i;
        } else if (Marks().count(c)) {
            parts.push_back(Marks().at(c));
            ++i;
        } else if (c == kNukta) {
            // Only a nukta with no consonant before it gets here, as Cluster takes the others.
            parts.push_back(S({"."}, {""}));
            ++i;
        } else if (c == kVirama) {
            parts.push_back(S({".h"}));
            ++i;
        } else if (c == 0x200C || c == 0x200D) {
            ++i;  // joiners change the drawing only
        } else if (c > U' ' && c < 0x7F) {
            parts.push_back(Alts{{std::string(1, static_cast<char>(c)), false}});
            ++i;
        } else {
            // One such character empties the whole result, even if the rest could be typed. A
            // space ends here too.
            return {};  // nothing on a Latin keyboard writes it
        }
    }
    if (parts.empty()) return {};
    Alts all = Product(parts);
    // Optional parts can multiply out to an empty text, which no typing could ever match.
    all.erase(std::remove_if(all.begin(), all.end(), [](const Spelling& s) { return s.text.empty(); }), all.end());
    return all;
}

std::vector<std::string> RomanizationsOf(const std::string& unit) {
    std::vector<std::string> out;
    // Drops the loose flag, but strict spellings still come first.
    for (auto& s : SpellingsOf(unit)) out.push_back(s.text);
    return out;
}

namespace {

struct Spelled {
    std::string unit;  // normalized
    std::vector<Spelling> spellings;
};

// Spellings are looked up again and again while typing; units repeat across boards.
const std::vector<Spelling>& Cached(const std::string& unit) {
    // Map nodes do not move, so a returned reference stays valid while later calls add units.
    // IndistinguishableUnits holds one across such calls.
    static std::map<std::string, std::vector<Spelling>> cache;
    auto it = cache.find(unit);
    if (it == cache.end()) it = cache.emplace(unit, SpellingsOf(unit)).first;
    return it->second;
}

// Makes a precomposed letter and its base plus nukta form equal as strings, so units must be
// compared through this.
std::string NormalizedUnit(const std::string& unit) { return Encode(Normalize(Decode(unit))); }

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool AnyStartsWith(const std::vector<Spelling>& sp, const std::string& prefix) {
    for (auto& s : sp)
        if (StartsWith(s.text, prefix)) return true;
    return false;
}

// 0 strict, 1 loose, -1 not a spelling of the unit.
int RankOf(const std::vector<Spelling>& sp, const std::string& text) {
    int best = -1;
    for (auto& s : sp)
        if (s.text == text) best = (best == -1 || (!s.loose && best == 1)) ? (s.loose ? 1 : 0) : best;
    return best;
}

// The first free tile of the one unit the typed text completes best, or -1 when none or two.
int ResolveLatin(const std::vector<BoardTile>& tiles, const std::string& typed) {
    if (typed.empty()) return -1;
    // Starts one worse than loose, so the first match of either rank is taken.
    int bestRank = 2, bestTile = -1;
    std::string bestUnit;
    bool tie = false;
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
        if (!tiles[i].free) continue;
        int r = RankOf(Cached(tiles[i].unit), typed);
        if (r < 0) continue;
        if (r < bestRank) {
            bestRank = r;
            bestTile = i;
            bestUnit = NormalizedUnit(tiles[i].unit);
            // A better rank also ends a tie between worse ones. With ड and ड़ free, "da" is loose
            // for both and gives -1; a free द spells it strictly and wins.
            tie = false;
        } else if (r == bestRank && NormalizedUnit(tiles[i].unit) != bestUnit) {
            // Several tiles of the same unit are no tie; the first of them stays chosen.
            tie = true;
        }
    }
    return tie ? -1 : bestTile;
}

std::vector<int> LatinMatches(const std::vector<BoardTile>& tiles, const std::string& typed) {
    std::vector<int> out;
    if (typed.empty()) return out;
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i)
        if (tiles[i].free && AnyStartsWith(Cached(tiles[i].unit), typed)) out.push_back(i);
    return out;
}

std::vector<int> DevanagariMatches(const std::vector<BoardTile>& tiles, const std::string& typed) {
    std::vector<int> out;
    if (typed.empty()) return out;
    // typed has to be normalized already; the buffer is, because Type normalizes the text before
    // splitting it.
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i)
        if (tiles[i].free && StartsWith(NormalizedUnit(tiles[i].unit), typed)) out.push_back(i);
    return out;
}

int ExactDevanagari(const std::vector<BoardTile>& tiles, const std::string& typed) {
    if (typed.empty()) return -1;
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i)
        if (tiles[i].free && NormalizedUnit(tiles[i].unit) == typed) return i;
    return -1;
}

bool IsDevanagari(char32_t c) { return (c >= 0x0900 && c <= 0x097F) || c == 0x200C || c == 0x200D; }

void Place(std::vector<BoardTile>& tiles, int i, TypingResult& r) {
    // Marks only the working copy, so the next character of the same text cannot take this tile
    // again.
    tiles[static_cast<std::size_t>(i)].free = false;
    r.placed.push_back(i);
}

void Merge(TypingResult& into, const TypingResult& from) {
    into.placed.insert(into.placed.end(), from.placed.begin(), from.placed.end());
    // Placed tiles add up and a rejection sticks, but candidates describe one moment, so the
    // newest set replaces the older one.
    into.candidates = from.candidates;
    into.rejected = into.rejected || from.rejected;
}

}  // namespace

std::vector<int> TilesStartingWith(const std::string& typed, const std::vector<BoardTile>& tiles) {
    return LatinMatches(tiles, typed);
}

int TileSpeltBy(const std::string& typed, const std::vector<BoardTile>& tiles) { return ResolveLatin(tiles, typed); }

void KeyboardTyping::Describe(const std::vector<BoardTile>& tiles, TypingResult& r) const {
    // Run after the last character, so both answers refer to the tiles still free and the letters
    // still pending.
    r.candidates = devanagari_ ? DevanagariMatches(tiles, buffer_) : LatinMatches(tiles, buffer_);
    r.completes = devanagari_ ? ExactDevanagari(tiles, buffer_) : ResolveLatin(tiles, buffer_);
}

TypingResult KeyboardTyping::Type(const std::string& text, const std::vector<BoardTile>& board) {
    // The caller's board is not changed; it has to take the placed tiles off itself before the
    // next call.
    std::vector<BoardTile> tiles = board;
    TypingResult result;
    for (char32_t c : Normalize(Decode(text))) Merge(result, TypeOne(c, tiles));
    Describe(tiles, result);
    return result;
}

TypingResult KeyboardTyping::TypeOne(char32_t c, std::vector<BoardTile>& tiles) {
    // Ignored without a rejection, and the unfinished letter stays.
    if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r') return {};  // Space and Enter come as keys
    if (c == 0x200C || c == 0x200D) return {};
    const bool deva = IsDevanagari(c);
    if (!deva && !(c > U' ' && c < 0x7F)) {
        TypingResult r;
        r.rejected = true;
        return r;
    }
    if (deva != devanagari_) {
        // Switching scripts mid-letter: the half-typed letter is dropped.
        buffer_.clear();
        placedUnit_.clear();
        devanagari_ = deva;
    }
    return deva ? TypeDevanagari(c, tiles) : TypeLatin(c, tiles);
}

TypingResult KeyboardTyping::TypeLatin(char32_t c, std::vector<BoardTile>& tiles) {
    TypingResult r;
    const char ch = static_cast<char>(c);
    // A tile may be placed before its spelling is finished. If का is the only match for "k" it
    // goes down at once, and the following "a" and "a" are swallowed because "kaa" still begins
    // one of its spellings. The first letter that no longer fits starts a new unit.
    if (!placedUnit_.empty()) {
        std::string t = placedTyped_ + ch;
        if (AnyStartsWith(Cached(placedUnit_), t)) {
            placedTyped_ = t;
            return r;
        }
        placedUnit_.clear();
    }
    std::string b = buffer_ + ch;
    std::vector<int> m = LatinMatches(tiles, b);
    if (m.empty()) {
        // The letters so far finish a unit: place it, and the new letter starts the next one.
        if (int done = ResolveLatin(tiles, buffer_); done >= 0) {
            Place(tiles, done, r);
            buffer_.clear();
            Merge(r, TypeLatin(c, tiles));
            return r;
        }
        // The pending letters spell no free unit, but the new one begins some tile. Checking that
        // first means the pending letters are given up only for a letter that can be used.
        if (!buffer_.empty() && !LatinMatches(tiles, std::string(1, ch)).empty()) {
            buffer_.clear();  // the player moved on to another letter
            Merge(r, TypeLatin(c, tiles));
            return r;
        }
        r.rejected = true;  // a slip: the letters typed so far stay
        return r;
    }
    buffer_ = b;
    const std::string first = NormalizedUnit(tiles[static_cast<std::size_t>(m.front())].unit);
    // Compares units and not tiles, so two tiles of the same letter still count as one choice and
    // the first is placed.
    bool one = std::all_of(m.begin(), m.end(), [&](int i) { return NormalizedUnit(tiles[static_cast<std::size_t>(i)].unit) == first; });
    if (one) {
        Place(tiles, m.front(), r);
        // Remembers what was typed so far, so that the rest of the spelling can be swallowed.
        placedUnit_ = tiles[static_cast<std::size_t>(m.front())].unit;
        placedTyped_ = buffer_;
        buffer_.clear();
    }
    return r;
}

TypingResult KeyboardTyping::TypeDevanagari(char32_t c, std::vector<BoardTile>& tiles) {
    TypingResult r;
    std::string b = buffer_ + Encode(std::u32string(1, c));
    std::vector<int> m = DevanagariMatches(tiles, b);
    if (m.empty()) {
        // This also ends the retry below, which always runs with an empty buffer.
        if (buffer_.empty()) {
            r.rejected = true;
            return r;
        }
        // A complete letter waiting for a longer one is placed; a part that fits nothing goes.
        if (int done = ExactDevanagari(tiles, buffer_); done >= 0) Place(tiles, done, r);
        else r.rejected = true;
        buffer_.clear();
        // With क waiting and ल typed, क is placed above and ल is then handled as the start of a
        // new letter.
        TypingResult next = TypeDevanagari(c, tiles);
        r.placed.insert(r.placed.end(), next.placed.begin(), next.placed.end());
        r.rejected = r.rejected || next.rejected;
        return r;
    }
    buffer_ = b;
    int exact = ExactDevanagari(tiles, buffer_);
    // Unlike Latin typing, a single candidate is not placed early: with only कि free, क waits for
    // its sign.
    if (exact < 0) return r;
    // क waits while कि is free: the next character decides.
    bool longer = false;
    for (int i : m)
        if (NormalizedUnit(tiles[static_cast<std::size_t>(i)].unit) != buffer_) longer = true;
    // Nothing free goes on from here, so waiting would gain nothing.
    if (!longer) {
        Place(tiles, exact, r);
        buffer_.clear();
    }
    return r;
}

TypingResult KeyboardTyping::Commit(const std::vector<BoardTile>& board) {
    std::vector<BoardTile> tiles = board;
    TypingResult r;
    // Ends the swallowing: after a commit, the next letter starts a new unit even if it would
    // continue the last placed one.
    placedUnit_.clear();
    int done = devanagari_ ? ExactDevanagari(tiles, buffer_) : ResolveLatin(tiles, buffer_);
    // When nothing matches, or two units tie, the buffer stays and the result still lists its
    // candidates.
    if (done >= 0) {
        Place(tiles, done, r);
        buffer_.clear();
    }
    Describe(tiles, r);
    return r;
}

bool KeyboardTyping::Backspace(const std::vector<BoardTile>& tiles, TypingResult* result) {
    // Tiles already placed are not taken back; only pending letters can be removed, and false
    // means there were none.
    placedUnit_.clear();
    if (buffer_.empty()) {
        if (result) *result = {};
        return false;
    }
    std::u32string u = Decode(buffer_);
    // Removes a whole code point, since a Devanagari sign is three bytes in UTF-8. For कि this
    // leaves क.
    u.pop_back();
    buffer_ = Encode(u);
    if (result) {
        *result = {};
        Describe(tiles, *result);
    }
    return true;
}

void KeyboardTyping::Reset() {
    // The current script is kept; TypeOne changes it when a character of the other one arrives.
    buffer_.clear();
    placedUnit_.clear();
    placedTyped_.clear();
}

std::vector<std::pair<std::string, std::string>> IndistinguishableUnits(const std::vector<std::string>& board) {
    std::vector<std::string> units;
    for (auto& u : board) {
        std::string n = NormalizedUnit(u);
        // Units without spellings are left to UntypeableUnits. With an empty list they would pass
        // the test below against every other unit.
        if (n == " " || n.empty() || Cached(u).empty()) continue;
        if (std::find(units.begin(), units.end(), n) == units.end()) units.push_back(n);
    }
    // a cannot be picked while b is free when each spelling of a also spells b at least as well.
    auto hidden = [](const std::string& a, const std::string& b) {
        const auto& sb = Cached(b);
        for (auto& s : Cached(a)) {
            int rb = RankOf(sb, s.text);
            // One spelling that b lacks, or that is strict for a and only loose for b, is enough
            // to pick a. Equal ranks do not help, because ResolveLatin reports a tie.
            if (rb < 0 || (!s.loose && rb == 1)) return false;
        }
        return true;
    };
    std::vector<std::pair<std::string, std::string>> out;
    // The test is one-sided, so it runs both ways, and each pair appears once in board order.
    for (std::size_t i = 0; i < units.size(); ++i)
        for (std::size_t j = i + 1; j < units.size(); ++j)
            if (hidden(units[i], units[j]) || hidden(units[j], units[i])) out.emplace_back(units[i], units[j]);
    return out;
}

std::vector<std::string> UntypeableUnits(const std::vector<std::string>& board) {
    std::vector<std::string> out;
    // Units come back as the board writes them, each once. The space is skipped by hand because it
    // has no spelling and would be reported.
    for (auto& u : board)
        if (u != " " && !u.empty() && Cached(u).empty() && std::find(out.begin(), out.end(), u) == out.end())
            out.push_back(u);
    return out;
}

}  // namespace Romanization
