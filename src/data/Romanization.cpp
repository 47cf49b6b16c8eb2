#include "data/Romanization.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <tuple>
#include <string_view>

#include <utf8cpp/utf8.h>

namespace Romanization {

namespace {

constexpr char32_t kVirama = 0x094D;
constexpr char32_t kNukta = 0x093C;
constexpr char32_t kAnusvara = 0x0902;
constexpr char32_t kChandrabindu = 0x0901;

// What a spelling costs the split that uses it.
constexpr int kExact = 0, kEveryday = 1, kStandIn = 10;

// Where a spelling may stand in a word.
enum Flag : unsigned {
    kShortA = 1,       // ends in a single `a` for ा: what chat writes at a word's end
    kInherentA = 2,    // ends in the written inherent a, which chat drops at a word's end
    kBare = 4,         // ends in a consonant without its inherent a (everyday inside a word)
    kNeedH = 8,        // an inherent a written `e`, as in "lehsun": only before an h
    kAfterIE = 16,     // a dropped y, as in "takia": only after an i or e
    kAfterVowel = 32,  // व as `o`, as in "gaon": only after a vowel
    kBareConjunct = 64,  // a conjunct without its inherent a: unwritten inside a word as a rule
    kShortVowel = 128,   // the letter's vowel is a short a, i or u
    kVowelA = 512,       // अ written `a`
    kVowelAa = 1024,     // आ written `a`
    kLoose = 2048,       // an everyday spelling too loose to keep a look-alike off the board
};

struct Alt {
    std::string text;
    int cost = kExact;
    unsigned flags = 0;
};
using Alts = std::vector<Alt>;

// Exact, everyday and stand-in spellings, in that order.
Alts S(std::initializer_list<const char*> exact, std::initializer_list<const char*> everyday = {},
       std::initializer_list<const char*> standIn = {}, unsigned flags = 0) {
    Alts a;
    for (const char* s : exact) a.push_back({s, kExact, flags});
    for (const char* s : everyday) a.push_back({s, kEveryday, flags});
    for (const char* s : standIn) a.push_back({s, kStandIn, flags});
    return a;
}

Alts& operator+=(Alts& a, const Alts& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Alts operator+(Alts a, const Alts& b) { return a += b; }

// Consonants without their vowel.
const std::map<char32_t, Alts>& Consonants() {
    static const std::map<char32_t, Alts> t = {
        {0x0915, S({"k"}, {"c"})},
        {0x0916, S({"kh"})},
        {0x0917, S({"g"})},
        {0x0918, S({"gh"})},
        {0x0919, S({"~N", "N^"}, {"n"})},
        {0x091A, S({"ch", "c"})},
        {0x091B, S({"Ch", "chh"}, {"ch", "chhh"})},
        {0x091C, S({"j"}, {}, {"z"})},  // a nukta the catalogue does not write: "tarazu"
        {0x091D, S({"jh"})},
        {0x091E, S({"~n", "JN"}, {"n"})},
        {0x091F, S({"T"}, {"t"})},
        {0x0920, S({"Th"}, {"th"})},
        {0x0921, S({"D"}, {"d"})},
        {0x0922, S({"Dh"}, {"dh"})},
        {0x0923, S({"N"}, {"n"})},
        {0x0924, S({"t"})},
        {0x0925, S({"th"})},
        {0x0926, S({"d"})},
        {0x0927, S({"dh"})},
        {0x0928, S({"n"})},
        {0x092A, S({"p"})},
        {0x092B, S({"ph"}, {"f"})},
        {0x092C, S({"b"})},
        {0x092D, S({"bh"})},
        {0x092E, S({"m"})},
        {0x092F, S({"y"})},
        {0x0930, S({"r"})},
        {0x0932, S({"l"})},
        {0x0935, S({"v", "w"})},
        {0x0936, S({"sh"}, {}, {"s"})},
        {0x0937, S({"Sh", "shh"}, {"sh"}, {"s"})},
        {0x0938, S({"s"})},
        {0x0939, S({"h"})},
        {0x0933, S({"L"}, {"l"})},
    };
    return t;
}

// Consonant + nukta, where the spelling is a letter of its own.
const std::map<char32_t, Alts>& NuktaConsonants() {
    static const std::map<char32_t, Alts> t = {
        {0x0915, S({"q", "k."}, {"k"})},
        {0x0916, S({"K", "kh."}, {"kh"})},
        {0x0917, S({"G", "g."}, {"g"})},
        {0x091C, S({"z", "J", "j."}, {}, {"j"})},
        {0x0921, S({".D", "D."}, {"R", "r"}, {"d", "D"})},
        {0x0922, S({".Dh", "Dh."}, {"Rh", "rh"}, {"dh", "Dh", "r"})},
        {0x092B, S({"f", "ph."}, {"ph"})},
        {0x092F, S({"Y", "y."}, {"y"})},
    };
    return t;
}

// Vowel signs. A single `a` for ा is everyday inside a word; at its end the matcher lets it win.
const std::map<char32_t, Alts>& Matras() {
    static const std::map<char32_t, Alts> t = [] {
        std::map<char32_t, Alts> m = {
            {0x093F, S({"i"}, {}, {"ee", "e"}, kShortVowel)},
            {0x0940, S({"I", "ii"}, {"ee", "i"}, {"ei", "e"})},
            {0x0941, S({"u"}, {}, {"oo", "o"}, kShortVowel)},
            {0x0942, S({"U", "uu"}, {"oo", "u"}, {"o"})},
            {0x0943, S({"R^i", "RRi"}, {"ri", "ru"})},
            {0x0944, S({"R^I", "RRI"}, {"ree"})},
            {0x0945, S({"e.c"}, {"e", "ai"})},
            {0x0947, S({"e"}, {}, {"ae", "ay"})},
            {0x0948, S({"ai"}, {"ae", "ei", "ay"})},
            {0x0949, S({"A.c"}, {"o", "au", "aw"})},
            {0x094B, S({"o"}, {}, {"au", "oh"})},
            {0x094C, S({"au"}, {"ou", "aw", "ow"}) + S({}, {"o"}, {}, kLoose)},  // "hathoda", "kasoti"
            {0x0962, S({"L^i"})},
            {0x0963, S({"L^I"})},
        };
        // Chat writes `e` for ै ("per", "pesa"), if less often than `ai`: an `eh` is the a before h.
        m[0x0948].push_back({"e", 2 * kEveryday, kLoose});
        m[0x0947].push_back({"ai", 2 * kEveryday, kLoose});  // and `ai` for े: "rail", "gaind"
        m[0x093E] = S({"A", "aa"});
        m[0x093E] += S({}, {"a"}, {}, kShortA);
        return m;
    }();
    return t;
}

const std::map<char32_t, Alts>& Vowels() {
    static const std::map<char32_t, Alts> t = {
        {0x0905, S({"a"}, {}, {}, kVowelA)},
        {0x0906, S({"A", "aa"}) + S({}, {"a"}, {}, kVowelAa)},
        {0x0907, S({"i"}, {}, {"e", "ee"})},
        {0x0908, S({"I", "ii"}, {"ee", "i", "ei"}, {"e"})},
        {0x0909, S({"u"}, {}, {"oo"})},
        {0x090A, S({"U", "uu"}, {"oo", "u"})},
        {0x090B, S({"R^i", "RRi"}, {"ri", "ru"})},
        {0x0960, S({"R^I", "RRI"})},
        {0x090C, S({"L^i"})},
        {0x0961, S({"L^I"})},
        {0x090D, S({"e.c"}, {"e"})},
        {0x090F, S({"e"}, {}, {"ae", "ai"})},
        {0x0910, S({"ai"}, {"ae", "ei"}, {"e"})},
        {0x0911, S({"A.c"}, {"o", "au", "aw"})},
        {0x0913, S({"o"})},
        {0x0914, S({"au"}, {"ou", "aw", "ow"}, {"o"})},
    };
    return t;
}

// Chat writes `n` for both nasal marks and often leaves them out.
const std::map<char32_t, Alts>& Marks() {
    static const std::map<char32_t, Alts> t = {
        {kAnusvara, S({"M", ".n"}, {"n", "m"}, {""})},
        {kChandrabindu, S({".N", "~"}, {"n", "m", "M"}, {""})},
        {0x0903, S({"H"}, {":", "h"}, {""})},  // visarga
        {U':', S({":", "H"}, {"h"}, {""})},    // a colon written for the visarga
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

// Precomposed nukta letters as base + nukta, the way the catalogue writes them; joiners change
// the drawing only and go.
std::u32string Normalize(const std::u32string& s) {
    static const char32_t base[] = {0x0915, 0x0916, 0x0917, 0x091C, 0x0921, 0x0922, 0x092B, 0x092F};
    std::u32string out;
    for (char32_t c : s) {
        if (c >= 0x0958 && c <= 0x095F) {
            out += base[c - 0x0958];
            out += kNukta;
        } else if (c == 0x200C || c == 0x200D) {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

// Keeps the cheapest way to each text, in first-seen order.
Alts Dedup(const Alts& in) {
    Alts out;
    std::map<std::string, std::size_t> at;
    for (const Alt& a : in) {
        auto it = at.find(a.text);
        if (it == at.end()) {
            at[a.text] = out.size();
            out.push_back(a);
        } else if (a.cost < out[it->second].cost) {
            out[it->second] = a;
        }
    }
    return out;
}

// Every concatenation of one choice from each list.
Alts Product(const std::vector<Alts>& parts) {
    Alts acc{{"", kExact, 0}};
    for (const Alts& p : parts) {
        Alts next;
        for (const Alt& a : acc)
            for (const Alt& b : p) next.push_back({a.text + b.text, a.cost + b.cost, a.flags | b.flags});
        acc = Dedup(next);
        if (acc.size() > 1024) acc.resize(1024);  // no real unit comes near this
    }
    return acc;
}

// The spellings of one consonant of a cluster (with its nukta, if any).
Alts ConsonantAlts(char32_t c, bool nukta, bool first) {
    Alts a;
    if (nukta) {
        auto n = NuktaConsonants().find(c);
        if (n != NuktaConsonants().end()) {
            a = n->second;
        } else {
            for (auto& s : Consonants().at(c)) a.push_back({s.text + ".", s.cost, 0});
            for (auto& s : Consonants().at(c)) a.push_back({s.text, std::max(s.cost, kStandIn), 0});
        }
    } else {
        a = Consonants().at(c);
    }
    if (first && c == 0x092F) {
        a += S({}, {"i"}, {}, kAfterVowel);  // "chai", "gai"
        a += S({}, {""}, {}, kAfterIE);      // "takia", "pahia"
    }
    if (first && c == 0x0935) a += S({}, {}, {"o", "on"}, kAfterVowel);  // "gaon", "nao"
    return a;
}

// A consonant cluster from position i (consonant [nukta] (virama consonant [nukta])*).
Alts Cluster(const std::u32string& u, std::size_t& i) {
    auto at = [&](std::size_t k) { return k < u.size() ? u[k] : U'\0'; };
    // Two conjuncts have spellings of their own.
    if (at(i) == 0x0915 && at(i + 1) == kVirama && at(i + 2) == 0x0937 && at(i + 3) != kNukta) {
        i += 3;
        return S({"kSh", "x", "ksh"}, {"kch", "ksh", "kash"}, {"chh", "sh"});
    }
    if (at(i) == 0x091C && at(i + 1) == kVirama && at(i + 2) == 0x091E && at(i + 3) != kNukta) {
        i += 3;
        return S({"j~n", "GY", "dny"}, {"gy", "gn", "jn", "gya"});
    }
    std::vector<Alts> parts;
    std::vector<char32_t> letters;
    while (i < u.size() && IsConsonant(u[i])) {
        char32_t c = u[i++];
        const bool nukta = at(i) == kNukta;
        if (nukta) ++i;
        parts.push_back(ConsonantAlts(c, nukta, parts.empty()));
        letters.push_back(c);
        if (at(i) == kVirama && IsConsonant(at(i + 1))) {
            ++i;
            continue;
        }
        break;
    }
    Alts all = Product(parts);
    if (parts.size() == 2) {
        // Chat puts a vowel into a cluster ("janamdin", "baraf") and writes a doubled letter
        // once ("billi" is fine, so is "bili"; "machhar" for मच्छर).
        all += Product({parts[0], S({}, {"a"}), parts[1]});
        const std::string& a = Consonants().at(letters[0]).front().text;
        const std::string& b = Consonants().at(letters[1]).front().text;
        const bool twin = letters[0] == letters[1] || b == a + "h" || (letters[0] == 0x091A && letters[1] == 0x091B);
        if (twin) {
            Alts second = parts[1];
            for (auto& s : second) s.cost = std::max(s.cost, kEveryday);
            all += second;
        }
        all = Dedup(all);
    }
    return all;
}

// Every spelling with its cost and flags: what the matcher works from.
Alts Spell(const std::u32string& u) {
    std::vector<Alts> parts;
    std::size_t i = 0;
    while (i < u.size()) {
        char32_t c = u[i];
        if (IsConsonant(c)) {
            const bool h = c == 0x0939;
            const std::size_t from = i;
            parts.push_back(Cluster(u, i));
            // A conjunct's own a goes unwritten inside a word as a matter of course ("janmdin").
            const unsigned bare = i - from > 1 ? kBareConjunct : kBare;
            // The vowel: a sign, a virama (none), or the inherent a, which may go unwritten.
            if (i < u.size() && Matras().count(u[i])) {
                parts.push_back(Matras().at(u[i++]));
            } else if (i < u.size() && u[i] == kVirama) {
                ++i;
                parts.push_back(i == u.size() ? S({"", ".h"}) : S({""}));
            } else if (i == u.size()) {
                Alts v = S({"a"}, {}, {}, kInherentA | kShortVowel);
                v += S({""}, {}, {}, bare);
                v += h ? S({}, {}, {"e"}) : S({}, {"e"}, {}, kNeedH);  // "lehsun", "shehnai"
                parts.push_back(v);
            } else {
                Alts v = S({"a"}, {""});
                if (h) v += S({}, {}, {"e"});
                parts.push_back(v);
            }
        } else if (Vowels().count(c)) {
            parts.push_back(Vowels().at(c));
            ++i;
        } else if (Matras().count(c)) {
            parts.push_back(Matras().at(c));
            ++i;
        } else if (Marks().count(c)) {
            Alts m = Marks().at(c);
            // After a vowel sign chat drops the nasal as a rule ("aankhe", "hoth"); on a bare
            // consonant it would read as that consonant alone.
            if ((c == kAnusvara || c == kChandrabindu) && i > 0 && Matras().count(u[i - 1]))
                for (Alt& a : m)
                    if (a.text.empty()) {
                        a.cost = kEveryday;
                        a.flags |= kLoose;
                    }
            parts.push_back(std::move(m));
            ++i;
        } else if (c == kNukta) {
            parts.push_back(S({"."}, {}, {""}));
            ++i;
        } else if (c == kVirama) {
            parts.push_back(S({".h"}));
            ++i;
        } else if (c > U' ' && c < 0x7F) {
            parts.push_back(Alts{{std::string(1, static_cast<char>(c)), kExact, 0}});
            ++i;
        } else {
            return {};  // nothing on a Latin keyboard writes it
        }
    }
    if (parts.empty()) return {};
    Alts all = Product(parts);
    all.erase(std::remove_if(all.begin(), all.end(), [](const Alt& a) { return a.text.empty(); }), all.end());
    std::stable_sort(all.begin(), all.end(), [](const Alt& a, const Alt& b) { return a.cost < b.cost; });
    return all;
}

Tier TierOf(int cost) { return cost == kExact ? Tier::Exact : cost < kStandIn ? Tier::Everyday : Tier::StandIn; }

}  // namespace

std::vector<Spelling> SpellingsOf(const std::string& unitText) {
    std::vector<Spelling> out;
    for (const Alt& a : Spell(Normalize(Decode(unitText))))
        if (!(a.flags & (kNeedH | kAfterIE | kAfterVowel)))  // those only stand next to other letters
            out.push_back({a.text, a.cost > kExact, TierOf(a.cost), a.flags});
    return out;
}

std::vector<std::string> RomanizationsOf(const std::string& unit) {
    std::vector<std::string> out;
    // Drops the loose flag, but strict spellings still come first.
    for (auto& s : SpellingsOf(unit)) out.push_back(s.text);
    return out;
}

namespace {

// Makes a precomposed letter and its base plus nukta form equal as strings, so units must be
// compared through this.
std::string NormalizedUnit(const std::string& unit) { return Encode(Normalize(Decode(unit))); }

// A unit as Devanagari typing writes it: itself, and without its nukta or with the other nasal
// mark, as phone keyboards and people often write them.
Alts DevanagariForms(const std::u32string& u) {
    Alts out{{Encode(u), kExact, 0}};
    std::u32string plain;
    for (char32_t c : u) {
        if (c == kNukta) continue;
        plain += c == kChandrabindu ? kAnusvara : c == kAnusvara ? kChandrabindu : c;
    }
    std::u32string noNukta, swapped;
    for (char32_t c : u) {
        if (c != kNukta) noNukta += c;
        swapped += c == kChandrabindu ? kAnusvara : c == kAnusvara ? kChandrabindu : c;
    }
    out.push_back({Encode(noNukta), kEveryday, 0});
    out.push_back({Encode(swapped), kEveryday, 0});
    out.push_back({Encode(plain), 2 * kEveryday, 0});
    return Dedup(out);
}

constexpr unsigned kContext = kNeedH | kAfterIE | kAfterVowel;

// A unit's spellings as a tree of their letters, walked along the typed text.
struct TrieNode {
    std::vector<std::pair<char, int>> next;
    std::vector<std::size_t> ends;      // spellings that end here (indices into Unit::all)
    int openCost = INT_MAX;             // cheapest spelling that goes on past here
    std::vector<std::size_t> openNear;  // spellings going on that need a neighbouring letter
};

struct Unit {
    std::string key;  // normalized
    Alts latin;       // Latin spellings
    Alts all;         // Latin and Devanagari
    std::vector<TrieNode> trie;

    int Child(int node, char c) const {
        for (auto& [ch, to] : trie[static_cast<std::size_t>(node)].next)
            if (ch == c) return to;
        return -1;
    }
    void Add(std::size_t k) {
        const std::string& t = all[k].text;
        int node = 0;
        for (std::size_t d = 0; d < t.size(); ++d) {
            if (d > 0) {
                auto& nd = trie[static_cast<std::size_t>(node)];
                if (all[k].flags & kContext)
                    nd.openNear.push_back(k);
                else
                    nd.openCost = std::min(nd.openCost, all[k].cost);
            }
            int c = Child(node, t[d]);
            if (c < 0) {
                c = static_cast<int>(trie.size());
                trie[static_cast<std::size_t>(node)].next.emplace_back(t[d], c);
                trie.emplace_back();
            }
            node = c;
        }
        trie[static_cast<std::size_t>(node)].ends.push_back(k);
    }
};

// Spellings are looked up again and again while typing; units repeat across boards.
const Unit& Cached(const std::string& unit) {
    // One per thread: a downloaded catalogue is checked off the main thread while a board may
    // be dealt or typed on.
    static thread_local std::map<std::string, Unit> cache;
    auto it = cache.find(unit);
    if (it == cache.end()) {
        const std::u32string n = Normalize(Decode(unit));
        Unit u{Encode(n), Spell(n), {}};
        u.all = u.latin;
        if (!n.empty() && n != U" ") u.all += DevanagariForms(n);
        u.trie.emplace_back();
        for (std::size_t k = 0; k < u.all.size(); ++k)
            if (!u.all[k].text.empty()) u.Add(k);
        it = cache.emplace(unit, std::move(u)).first;
    }
    return it->second;
}

bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool IsVowelChar(char c) { return std::string("aeiouAEIOU").find(c) != std::string::npos; }

// Signs only an ITRANS typist writes: then a final `a` is the inherent one, as ITRANS has it.
// A capital first letter counts only when it spells a free tile as it is (a phone capitalises
// any first letter).
bool LooksItrans(const std::string& word, const std::vector<BoardTile>* tiles = nullptr) {
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (i > 0 && std::isupper(static_cast<unsigned char>(c))) return true;
        if (c == '~' || c == '^' || c == '.') return true;
    }
    if (word.find("ii") != std::string::npos || word.find("uu") != std::string::npos) return true;
    if (tiles && !word.empty() && std::isupper(static_cast<unsigned char>(word[0])))
        for (const auto& t : *tiles) {
            if (!t.free) continue;
            const auto& latin = Cached(t.unit).latin;
            if (std::any_of(latin.begin(), latin.end(), [&](const Alt& a) { return !a.text.empty() && a.text[0] == word[0]; }))
                return true;
        }
    return false;
}

constexpr int kInf = INT_MAX / 4;
// At Enter, what a reading that leaves empty slots costs over one that fills them: any number
// of everyday spellings short of a stand-in.
constexpr int kShortOfSlots = kStandIn - 1;

// One pending word against the free tiles: every way to split it, the best complete split, and
// what is certain whatever the player types next.
class Split {
public:
    struct Seg {
        int unit;  // index into units_
        int end;
        int cost;
        unsigned flags;
        int itransCost;  // the cost read as ITRANS, whatever the word looks like so far
    };

    Split(const std::string& text, const std::vector<BoardTile>& tiles, int slots, bool itrans, bool wordStart, char before)
        : text_(text), before_(before), slots_(slots), n_(static_cast<int>(text.size())) {
        std::map<std::string_view, std::size_t> group;
        for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
            if (!tiles[static_cast<std::size_t>(i)].free) continue;
            const Unit& u = Cached(tiles[static_cast<std::size_t>(i)].unit);
            if (u.key.empty() || u.key == " ") continue;
            auto [it, added] = group.emplace(u.key, units_.size());
            if (added) units_.push_back({&u, {}});
            units_[it->second].tiles.push_back(i);
        }
        segs_.assign(static_cast<std::size_t>(n_) + 1, {});
        opens_.assign(static_cast<std::size_t>(n_) + 1, {});
        openCost_.assign(static_cast<std::size_t>(n_) + 1, {});
        for (int i = 0; i < n_; ++i) {
            if ((static_cast<unsigned char>(text_[static_cast<std::size_t>(i)]) & 0xC0) == 0x80) continue;  // inside a code point
            const char prev = i > 0 ? text_[static_cast<std::size_t>(i - 1)] : before;
            for (int g = 0; g < static_cast<int>(units_.size()); ++g) Walk(i, g, prev, itrans, 0, false);
            // A phone's capital at the word's start reads as the small letter.
            if (i == 0 && wordStart && std::isupper(static_cast<unsigned char>(text_[0])) && segs_[0].empty() && opens_[0].empty())
                for (int g = 0; g < static_cast<int>(units_.size()); ++g) Walk(i, g, prev, itrans, kEveryday, true);
        }
        // Fewest tiles from each place to the end (the last one may be half typed), and the
        // cheapest complete rest: bounds for the search and the test for a possible split.
        fewest_.assign(static_cast<std::size_t>(n_) + 1, kInf);
        fewestDone_.assign(static_cast<std::size_t>(n_) + 1, kInf);
        cheapest_.assign(static_cast<std::size_t>(n_) + 1, kInf);
        fewest_[static_cast<std::size_t>(n_)] = fewestDone_[static_cast<std::size_t>(n_)] = cheapest_[static_cast<std::size_t>(n_)] = 0;
        for (int i = n_ - 1; i >= 0; --i) {
            auto& f = fewest_[static_cast<std::size_t>(i)];
            if (!opens_[static_cast<std::size_t>(i)].empty()) f = 1;
            for (const Seg& s : segs_[static_cast<std::size_t>(i)]) {
                f = std::min(f, 1 + fewest_[static_cast<std::size_t>(s.end)]);
                fewestDone_[static_cast<std::size_t>(i)] = std::min(fewestDone_[static_cast<std::size_t>(i)], 1 + fewestDone_[static_cast<std::size_t>(s.end)]);
                if (cheapest_[static_cast<std::size_t>(s.end)] < kInf)
                    cheapest_[static_cast<std::size_t>(i)] = std::min(cheapest_[static_cast<std::size_t>(i)], s.cost + cheapest_[static_cast<std::size_t>(s.end)]);
            }
        }
        for (auto& list : segs_)
            std::stable_sort(list.begin(), list.end(), [](const Seg& a, const Seg& b) { return a.cost < b.cost; });
    }

    bool Possible() const { return n_ == 0 || fewest_[0] <= slots_; }
    void SetPlaced(int count, unsigned lastFlags) {
        placedBefore_ = count;
        placedFlags_ = lastFlags;
    }
    unsigned FlagsOf(const Seg& s) const { return s.flags; }

    // The cheapest complete split within the slots (fewer tiles, then board order, break ties).
    // `tie` when another split of other tiles is as good.
    struct Best {
        std::vector<Seg> segs;
        int cost = kInf;
        int itransCost = kInf;
        bool tie = false;
        bool found() const { return !segs.empty(); }
    };
    // `fill`: Enter or Space, where a reading that fills every empty slot beats one that leaves
    // some empty by a few everyday spellings ("chai" is चा + य, not चै, in two slots). A word
    // that fills the row is the last one typed, so the words before it are untouched.
    Best FindBest(bool itrans, bool fill = false) const {
        Best best;
        fill_ = fill;
        if (n_ == 0 || fewestDone_[0] > slots_) return best;
        std::vector<Seg> path;
        std::vector<int> used(units_.size(), 0);
        long budget = 200000;  // a bound no real word comes near; keeps a pathological board cheap
        Search(0, 0, path, used, best, itrans, budget);
        return best;
    }

    // Whether a split of other tiles comes within `margin` of the best one.
    bool Contested(const Best& best, bool itrans, int margin) const {
        std::vector<Seg> path;
        std::vector<int> used(units_.size(), 0);
        long budget = 50000;
        return Rival(0, 0, best.cost + margin, path, used, best, itrans, budget);
    }

    // The first tile of the pending word that no further typing could change, and where it
    // ends; -1 when there is none yet. Every possible split must cut the first tile at the same
    // place (splits without stand-ins are enough when there are any). Inside the word the
    // cheapest tile for that piece wins when it is strictly cheapest; at the word's end only a
    // piece that fits one unit counts. `open` when its spelling could still go on.
    int Settled(int* end, bool* open, unsigned* flags) const {
        if (n_ == 0) return -1;
        const bool plain = PossibleWithin(kStandIn);
        const int limit = plain ? kStandIn : kInf;
        struct Cand {
            int unit, end, cost;
            unsigned flags;
            int itransCost;
        };
        std::vector<Cand> cands;
        std::vector<int> used(units_.size(), 0);
        long budget = 20000;
        for (const Seg& s : segs_[0]) {
            if (s.cost >= limit) continue;
            ++used[static_cast<std::size_t>(s.unit)];
            const bool ok = Reachable(s.end, used, slots_ - 1, limit, budget);
            --used[static_cast<std::size_t>(s.unit)];
            if (ok) cands.push_back({s.unit, s.end, s.cost, s.flags, s.itransCost});
        }
        bool halfTyped = false;
        for (int g : opens_[0]) {
            if (!OpenWithin(0, g, limit)) continue;
            cands.push_back({g, n_, kInf, 0, kInf});
            halfTyped = true;
        }
        if (cands.empty()) return -1;
        for (const Cand& c : cands)
            if (c.end != cands[0].end) return -1;
        const int at = cands[0].end;
        int unit = -1;
        *flags = 0;
        if (at < n_) {
            int cheapest = kInf, second = kInf;
            for (const Cand& c : cands) {
                if (c.cost < cheapest) {
                    if (unit != c.unit) second = cheapest;
                    cheapest = c.cost;
                    unit = c.unit;
                    *flags = c.flags;
                } else if (c.unit != unit) {
                    second = std::min(second, c.cost);
                }
            }
            // Only a reading that wins by a stand-in is certain before the word is done: a
            // cheaper everyday one may still lose to how the word ends ("chata" is छाता).
            if (second < cheapest + kStandIn) return -1;
            // Placed before the word is done only when ITRANS would read it so too: a capital
            // or a double vowel later on must not find the tile placed the chat way.
            const int mine = MinItrans(cands, unit);
            for (const Cand& c : cands)
                if (c.unit != unit && c.itransCost <= mine) return -1;
        } else {
            bool complete = false;
            for (const Cand& c : cands) {
                if (unit >= 0 && c.unit != unit) return -1;
                unit = c.unit;
                if (c.cost < kInf) *flags = c.flags;
                complete = complete || c.cost < kInf;
            }
            if (!complete) return -1;  // only half typed: nothing is certain yet
        }
        *end = at;
        *open = halfTyped && at == n_;
        return unit;
    }

    // Whether typing on could still spell some split other than the one ending on `unit` from
    // `from`: a tile half typed anywhere a split can reach.
    bool OthersGoOn(int from, int unit) const {
        std::vector<int> reach(static_cast<std::size_t>(n_) + 1, kInf);
        reach[0] = 0;
        for (int i = 0; i < n_; ++i) {
            if (reach[static_cast<std::size_t>(i)] >= slots_) continue;
            for (int g : opens_[static_cast<std::size_t>(i)])
                if (!(i == from && g == unit)) return true;
            for (const Seg& s : segs_[static_cast<std::size_t>(i)])
                reach[static_cast<std::size_t>(s.end)] = std::min(reach[static_cast<std::size_t>(s.end)], reach[static_cast<std::size_t>(i)] + 1);
        }
        return false;
    }
    bool GoesOn(int from, int unit) const {
        const auto& o = opens_[static_cast<std::size_t>(from)];
        return std::find(o.begin(), o.end(), unit) != o.end();
    }

    // Free tiles the typed text may end on: the last tile of some possible split.
    std::vector<int> EndTiles() const {
        std::vector<int> reach(static_cast<std::size_t>(n_) + 1, kInf);
        reach[0] = 0;
        std::vector<char> lit(units_.size(), 0);
        for (int i = 0; i < n_; ++i) {
            if (reach[static_cast<std::size_t>(i)] >= slots_) continue;
            for (int g : opens_[static_cast<std::size_t>(i)]) lit[static_cast<std::size_t>(g)] = 1;
            for (const Seg& s : segs_[static_cast<std::size_t>(i)]) {
                if (s.end == n_) lit[static_cast<std::size_t>(s.unit)] = 1;
                reach[static_cast<std::size_t>(s.end)] = std::min(reach[static_cast<std::size_t>(s.end)], reach[static_cast<std::size_t>(i)] + 1);
            }
        }
        std::vector<int> out;
        for (std::size_t g = 0; g < units_.size(); ++g)
            if (lit[g]) out.insert(out.end(), units_[g].tiles.begin(), units_[g].tiles.end());
        std::sort(out.begin(), out.end());
        return out;
    }

    int TileOf(int unit, int nth) const { return units_[static_cast<std::size_t>(unit)].tiles[static_cast<std::size_t>(nth)]; }
    const std::string& KeyOf(int unit) const { return units_[static_cast<std::size_t>(unit)].unit->key; }
    int FreeOf(int unit) const { return static_cast<int>(units_[static_cast<std::size_t>(unit)].tiles.size()); }

private:
    struct Group {
        const Unit* unit;
        std::vector<int> tiles;
    };

    static bool NearOk(const Alt& a, char prev) {
        if ((a.flags & kAfterIE) && prev != 'i' && prev != 'e' && prev != 'I') return false;
        if ((a.flags & kAfterVowel) && !IsVowelChar(prev)) return false;
        return true;
    }
    // Every spelling of unit g that the text from i starts with, or that starts with the rest of
    // the text (half typed).
    void Walk(int i, int g, char prev, bool itrans, int extra, bool folded) {
        const Unit& u = *units_[static_cast<std::size_t>(g)].unit;
        int node = 0;
        for (int k = i; k < n_; ++k) {
            char c = text_[static_cast<std::size_t>(k)];
            if (folded && k == i) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            node = u.Child(node, c);
            if (node < 0) return;
            for (std::size_t a : u.trie[static_cast<std::size_t>(node)].ends) {
                const Alt& alt = u.all[a];
                if (NearOk(alt, prev)) Try(i, g, alt, k + 1, itrans, extra);
            }
        }
        const TrieNode& nd = u.trie[static_cast<std::size_t>(node)];
        if (nd.openCost < INT_MAX) AddOpen(i, g, nd.openCost + extra);
        for (std::size_t a : nd.openNear)
            if (NearOk(u.all[a], prev)) AddOpen(i, g, u.all[a].cost + extra);
    }

    void Try(int i, int g, const Alt& a, int end, bool itrans, int extra) {
        if (a.flags & kNeedH) {
            if (end == n_) {
                AddOpen(i, g, a.cost + extra);
                return;
            }
            if (text_[static_cast<std::size_t>(end)] != 'h') return;
        }
        // A bare consonant then a typed a is the consonant's own a, never a separate अ; nor is
        // the second a of "laa".
        if (end < n_ && text_[static_cast<std::size_t>(end)] == 'a' &&
            ((a.flags & (kBare | kBareConjunct)) || (!a.text.empty() && a.text.back() == 'a')))
            return;
        int cost = a.cost + extra;
        const int itransCost = cost + ((end < n_ && (a.flags & kBare)) ? kEveryday : 0);
        if (!itrans) {
            // Chat drops the y of "takia" and "pahia".
            if (a.flags & kAfterIE) cost -= kEveryday;
            const char prev = i > 0 ? text_[static_cast<std::size_t>(i - 1)] : before_;
            if (IsVowelChar(prev) && (a.flags & kVowelA)) cost += kEveryday;  // "kachua": ua is ुआ
            if (IsVowelChar(prev) && (a.flags & kVowelAa)) cost -= kEveryday;
        }
        if (end == n_) {
            // Chat writes no word-final inherent a: a final a is ा ("tala" is ताला).
            if (!itrans && (a.flags & kInherentA)) cost += 2 * kEveryday;
            if (!itrans && (a.flags & kShortA)) cost -= kEveryday;
        } else if (a.flags & kBare) {
            cost += kEveryday;  // "machli": a dropped inherent a inside a word
        }
        cost = std::max(cost, 0);
        auto& list = segs_[static_cast<std::size_t>(i)];
        for (Seg& s : list)
            if (s.unit == g && s.end == end) {
                if (cost < s.cost) {
                    s.cost = cost;
                    s.flags = a.flags;
                }
                s.itransCost = std::min(s.itransCost, itransCost);
                return;
            }
        list.push_back({g, end, cost, a.flags, itransCost});
    }
    template <class C>
    static int MinItrans(const std::vector<C>& cands, int unit) {
        int m = kInf;
        for (const C& c : cands)
            if (c.unit == unit) m = std::min(m, c.itransCost);
        return m;
    }

    // Whether the text from `i` can be split with the tiles left (each tile once), the last
    // piece possibly half typed, with pieces cheaper than `limit`.
    bool Reachable(int i, std::vector<int>& used, int slots, int limit, long& budget) const {
        if (i == n_) return true;
        if (slots <= 0) return false;
        if (--budget < 0) return true;  // too many ways to tell: call it possible (nothing gets placed)
        for (int g : opens_[static_cast<std::size_t>(i)])
            if (used[static_cast<std::size_t>(g)] < FreeOf(g) && OpenWithin(i, g, limit)) return true;
        for (const Seg& s : segs_[static_cast<std::size_t>(i)]) {
            if (s.cost >= limit || used[static_cast<std::size_t>(s.unit)] >= FreeOf(s.unit)) continue;
            ++used[static_cast<std::size_t>(s.unit)];
            const bool ok = Reachable(s.end, used, slots - 1, limit, budget);
            --used[static_cast<std::size_t>(s.unit)];
            if (ok) return true;
        }
        return false;
    }
    bool PossibleWithin(int limit) const {
        std::vector<int> used(units_.size(), 0);
        long budget = 20000;
        return Reachable(0, used, slots_, limit, budget);
    }
    bool OpenWithin(int i, int g, int limit) const {
        const auto& c = openCost_[static_cast<std::size_t>(i)];
        auto it = c.find(g);
        return it != c.end() && it->second < limit;
    }
    void AddOpen(int i, int g, int cost) {
        auto& oc = openCost_[static_cast<std::size_t>(i)];
        auto it = oc.find(g);
        if (it == oc.end() || cost < it->second) oc[g] = cost;
        AddOpen(i, g);
    }
    void AddOpen(int i, int g) {
        auto& o = opens_[static_cast<std::size_t>(i)];
        if (std::find(o.begin(), o.end(), g) == o.end()) o.push_back(g);
    }

    // Chat drops an inner inherent a where speech does: "kamala" with its a's is ITRANS कमल,
    // not कमला (which chat writes "kamla").
    // A two-letter word with a short first vowel reads as ITRANS: "pula" is पुल, "dila" दिल.
    // Hindi words end in ी and ू far more than in ि and ु: a word's final i or u is the long one.
    // A consonant met again across a typed a took the ā the first time: Hindi has लाल, पापड़,
    // गुलाल, hardly a लल or पपाड़.
    // A word's final ai is ाई or ाय ("hawai", "chai"): hardly a Hindi word of two letters or
    // more ends in ै, and none in an े written ai.
    int WordPenalty(const std::vector<Seg>& path, bool itrans) const {
        const int pieces = placedBefore_ + static_cast<int>(path.size());
        if (itrans || path.empty()) return 0;
        int p = 0;
        const Seg& last = path.back();
        if (last.end == n_ && n_ >= 2 && text_.compare(static_cast<std::size_t>(n_ - 2), 2, "ai") == 0) {
            const std::u32string key = Decode(KeyOf(last.unit));
            if (!key.empty() && ((key.back() == 0x0948 && pieces >= 2) || key.back() == 0x0947)) p += 3 * kEveryday;
        }
        if (pieces < 2) return p;
        for (std::size_t k = 0; k + 1 < path.size(); ++k)
            if (ShortBeforeSame(path[k], path[k + 1])) p += 2 * kEveryday;
        if ((last.flags & kShortVowel) && !(last.flags & kInherentA) && last.end == n_) {
            const char c = text_[static_cast<std::size_t>(n_ - 1)];
            if (c == 'i' || c == 'u') return p + 2 * kEveryday;
        }
        if (!(last.flags & kShortA)) return p;
        const unsigned before = path.size() >= 2 ? path[path.size() - 2].flags : placedFlags_;
        if (pieces == 2) return p + ((before & kShortVowel) ? 3 * kEveryday : 0);
        return p + ((before & kInherentA) ? 3 * kEveryday : 0);
    }
    // `a` is a bare consonant read with its inherent a, `b` the same consonant bare or with ा.
    bool ShortBeforeSame(const Seg& a, const Seg& b) const {
        if (!(a.flags & kInherentA)) return false;
        const std::u32string x = Decode(KeyOf(a.unit));
        if (x.empty() || !IsConsonant(x[0]) || x.size() > 2 || (x.size() == 2 && x[1] != kNukta)) return false;
        const std::u32string y = Decode(KeyOf(b.unit));
        return (y == x && (b.flags & kBare)) || y == x + U'\u093E';
    }

    void Search(int i, int cost, std::vector<Seg>& path, std::vector<int>& used, Best& best, bool itrans, long& budget) const {
        if (--budget < 0) return;
        if (i == n_) {
            // Cheapest first, then fewest tiles, then the way ITRANS reads it.
            int c = cost + WordPenalty(path, itrans);
            if (fill_ && static_cast<int>(path.size()) != slots_) c += kShortOfSlots;
            int strict = 0;
            for (const Seg& s : path) strict += s.itransCost;
            const auto key = std::make_tuple(c, path.size(), strict);
            const auto bestKey = std::make_tuple(best.cost, best.segs.size(), best.itransCost);
            if (!best.found() || key < bestKey) {
                best.cost = c;
                best.itransCost = strict;
                best.segs = path;
                best.tie = false;
            } else if (key == bestKey && !SameUnits(path, best.segs)) {
                best.tie = true;
            }
            return;
        }
        if (static_cast<int>(path.size()) + fewestDone_[static_cast<std::size_t>(i)] > slots_) return;
        if (cheapest_[static_cast<std::size_t>(i)] >= kInf || cost + cheapest_[static_cast<std::size_t>(i)] > best.cost) return;
        for (const Seg& s : segs_[static_cast<std::size_t>(i)]) {
            auto& u = used[static_cast<std::size_t>(s.unit)];
            if (u >= FreeOf(s.unit)) continue;
            if (cost + s.cost + cheapest_[static_cast<std::size_t>(s.end)] > best.cost) continue;
            ++u;
            path.push_back(s);
            Search(s.end, cost + s.cost, path, used, best, itrans, budget);
            path.pop_back();
            --u;
        }
    }
    bool Rival(int i, int cost, int bound, std::vector<Seg>& path, std::vector<int>& used, const Best& best, bool itrans,
               long& budget) const {
        if (--budget < 0) return true;  // too many ways to tell: call it contested
        if (i == n_) return cost + WordPenalty(path, itrans) <= bound && !SameUnits(path, best.segs);
        if (static_cast<int>(path.size()) + fewestDone_[static_cast<std::size_t>(i)] > slots_) return false;
        if (cheapest_[static_cast<std::size_t>(i)] >= kInf || cost + cheapest_[static_cast<std::size_t>(i)] > bound) return false;
        for (const Seg& s : segs_[static_cast<std::size_t>(i)]) {
            auto& u = used[static_cast<std::size_t>(s.unit)];
            if (u >= FreeOf(s.unit) || cost + s.cost + cheapest_[static_cast<std::size_t>(s.end)] > bound) continue;
            ++u;
            path.push_back(s);
            const bool found = Rival(s.end, cost + s.cost, bound, path, used, best, itrans, budget);
            path.pop_back();
            --u;
            if (found) return true;
        }
        return false;
    }
    bool SameUnits(const std::vector<Seg>& a, const std::vector<Seg>& b) const {
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (KeyOf(a[k].unit) != KeyOf(b[k].unit)) return false;
        return true;
    }

    const std::string& text_;
    char before_;
    mutable bool fill_ = false;  // the search is for Enter / Space
    int placedBefore_ = 0;      // tiles of this word placed already
    unsigned placedFlags_ = 0;  // how the last of them was spelt
    int slots_;
    int n_;
    std::vector<Group> units_;
    std::vector<std::vector<Seg>> segs_;
    std::vector<std::vector<int>> opens_;
    std::vector<std::map<int, int>> openCost_;  // cheapest half-typed spelling per unit
    std::vector<int> fewest_, fewestDone_, cheapest_;
};

void Place(std::vector<BoardTile>& tiles, int i, TypingResult& r) {
    // Marks only the working copy, so the next character of the same text cannot take this tile
    // again.
    tiles[static_cast<std::size_t>(i)].free = false;
    r.placed.push_back(i);
}

// The first free tile of a unit in board order.
int FreeTileOf(const std::vector<BoardTile>& tiles, const std::string& key) {
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i)
        if (tiles[static_cast<std::size_t>(i)].free && Cached(tiles[static_cast<std::size_t>(i)].unit).key == key) return i;
    return -1;
}

bool IsDevanagari(char32_t c) { return c >= 0x0900 && c <= 0x097F; }

}  // namespace

bool TypedAlike(const std::string& a, const std::string& b) {
    if (a == b) return false;
    // Stand-ins count too: chat writes `d` for ड़ more often than not. A spelling that stands
    // only beside certain letters (`le` of "lehsun"), or a loose one the matcher tells apart by
    // its cost (`pe` for पै), counts as one. Spellings come from the cache: a deal asks this of
    // every candidate against every letter of the answer.
    auto plain = [](const Alt& s) { return s.cost < kStandIn && !(s.flags & (kNeedH | kLoose)); };
    const auto& sa = Cached(a).latin;
    const auto& sb = Cached(b).latin;
    for (const Alt& x : sa) {
        if (x.text.empty()) continue;
        for (const Alt& y : sb)
            if (x.text == y.text && (plain(x) || plain(y))) return true;
    }
    return false;
}


std::vector<int> TilesStartingWith(const std::string& typed, const std::vector<BoardTile>& tiles) {
    std::vector<int> out;
    if (typed.empty()) return out;
    const std::string t = NormalizedUnit(typed);
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
        if (!tiles[static_cast<std::size_t>(i)].free) continue;
        const auto& all = Cached(tiles[static_cast<std::size_t>(i)].unit).all;
        if (std::any_of(all.begin(), all.end(), [&](const Alt& a) { return StartsWith(a.text, t); })) out.push_back(i);
    }
    return out;
}

int TileSpeltBy(const std::string& typed, const std::vector<BoardTile>& tiles) {
    const std::string t = NormalizedUnit(typed);
    const bool itrans = LooksItrans(t, &tiles);
    Split split(t, tiles, 1, itrans, true, '\0');
    auto best = split.FindBest(itrans);
    if (!best.found() || best.tie) return -1;
    return FreeTileOf(tiles, split.KeyOf(best.segs[0].unit));
}

bool KeyboardTyping::devanagari() const {
    for (char32_t c : Decode(buffer_))
        if (IsDevanagari(c)) return true;
    return false;
}

// The pending text against the board, with what the word placed already.
struct KeyboardTyping::Context {
    bool itrans;
    bool wordStart;
    char before;
};

KeyboardTyping::Context KeyboardTyping::ContextFor(const std::string& word, const std::vector<BoardTile>& tiles) const {
    // The first letter is judged against the board it was typed on, not the one left after it.
    const bool itrans = LooksItrans(word) || (word_.empty() ? LooksItrans(word, &tiles) : capitalSpells_);
    return {itrans, consumed_ == 0, consumed_ > 0 ? word[static_cast<std::size_t>(consumed_ - 1)] : '\0'};
}

TypingResult KeyboardTyping::Describe(const std::vector<BoardTile>& tiles, int emptySlots) const {
    TypingResult r;
    if (buffer_.empty()) return r;
    const Context c = ContextFor(word_, tiles);
    Split split(buffer_, tiles, emptySlots, c.itrans, c.wordStart, c.before);
    split.SetPlaced(placedInWord_, lastFlags_);
    r.candidates = split.EndTiles();
    auto best = split.FindBest(c.itrans, true);
    if (best.found() && !best.tie) r.completes = FreeTileOf(tiles, split.KeyOf(best.segs[0].unit));
    return r;
}

TypingResult KeyboardTyping::Type(const std::string& text, const std::vector<BoardTile>& board, int emptySlots) {
    std::vector<BoardTile> tiles = board;
    int slots = emptySlots;
    TypingResult result;
    for (char32_t c : Normalize(Decode(text))) {
        TypingResult one = TypeOne(c, tiles, slots);
        result.placed.insert(result.placed.end(), one.placed.begin(), one.placed.end());
        result.rejected = result.rejected || one.rejected;
        if (one.rejected) result.refused += Encode(std::u32string(1, c));
    }
    TypingResult d = Describe(tiles, slots);
    result.candidates = d.candidates;
    result.completes = d.completes;
    return result;
}

TypingResult KeyboardTyping::TypeOne(char32_t c, std::vector<BoardTile>& tiles, int& slots) {
    TypingResult r;
    if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r') return r;  // Space and Enter come as keys
    if (!IsDevanagari(c) && !(c > U' ' && c < 0x7F)) {
        r.rejected = true;
        return r;
    }
    const std::string ch = Encode(std::u32string(1, c));
    if (!tailUnit_.empty()) {
        // Letters that go on spelling a tile placed early belong to it.
        const std::string t = tailTyped_ + ch;
        const auto& all = Cached(tailUnit_).all;
        if (buffer_.empty() && std::any_of(all.begin(), all.end(), [&](const Alt& a) { return StartsWith(a.text, t); })) {
            tailTyped_ = t;
            for (const Alt& a : all)
                if (a.text == t) lastFlags_ = a.flags;
            word_ += ch;
            consumed_ = static_cast<int>(word_.size());
            return r;
        }
        tailUnit_.clear();
        tailTyped_.clear();
    }
    const std::string next = buffer_ + ch;
    const std::string word = word_ + ch;
    const Context ctx = ContextFor(word, tiles);
    Split split(next, tiles, slots, ctx.itrans, ctx.wordStart, ctx.before);
    if (!split.Possible()) {
        r.rejected = true;  // refused: the letters typed so far stay
        return r;
    }
    if (word_.empty()) capitalSpells_ = LooksItrans(word, &tiles);
    buffer_ = next;
    word_ = word;
    PlaceSettled(tiles, slots, r);
    return r;
}

// Places what no further typing could change: tiles every split starts with, and the whole best
// split once it fills every empty slot and no other tile could still be spelt at its end.
void KeyboardTyping::PlaceSettled(std::vector<BoardTile>& tiles, int& slots, TypingResult& r) {
    while (!buffer_.empty() && slots > 0) {
        const Context ctx = ContextFor(word_, tiles);
        Split split(buffer_, tiles, slots, ctx.itrans, ctx.wordStart, ctx.before);
        split.SetPlaced(placedInWord_, lastFlags_);
        int end = 0;
        bool open = false;
        unsigned flags = 0;
        const int unit = split.Settled(&end, &open, &flags);
        if (unit >= 0) {
            const std::string key = split.KeyOf(unit);
            Place(tiles, FreeTileOf(tiles, key), r);
            --slots;
            ++placedInWord_;
            lastFlags_ = flags;
            if (open) {
                tailUnit_ = key;
                tailTyped_ = buffer_.substr(0, static_cast<std::size_t>(end));
            }
            consumed_ += end;
            buffer_.erase(0, static_cast<std::size_t>(end));
            continue;
        }
        auto best = split.FindBest(ctx.itrans);
        if (!best.found() || best.tie || static_cast<int>(best.segs.size()) != slots) return;
        const int lastStart = best.segs.size() > 1 ? best.segs[best.segs.size() - 2].end : 0;
        const int lastUnit = best.segs.back().unit;
        if (split.OthersGoOn(lastStart, lastUnit)) return;
        // Filled without Enter only when no other reading comes close ("mm" may be मं or म्म).
        if (split.Contested(best, ctx.itrans, kStandIn - 1)) return;
        const bool goesOn = split.GoesOn(lastStart, lastUnit);
        for (const auto& s : best.segs) {
            Place(tiles, FreeTileOf(tiles, split.KeyOf(s.unit)), r);
            --slots;
        }
        placedInWord_ += static_cast<int>(best.segs.size());
        lastFlags_ = best.segs.back().flags;
        if (goesOn) {
            tailUnit_ = split.KeyOf(lastUnit);
            tailTyped_ = buffer_.substr(static_cast<std::size_t>(lastStart));
        }
        consumed_ = static_cast<int>(word_.size());
        buffer_.clear();
        return;
    }
}

TypingResult KeyboardTyping::Commit(const std::vector<BoardTile>& board, int emptySlots) {
    std::vector<BoardTile> tiles = board;
    TypingResult r;
    tailUnit_.clear();
    tailTyped_.clear();
    if (buffer_.empty()) {
        Reset();
        return r;
    }
    const Context ctx = ContextFor(word_, tiles);
    Split split(buffer_, tiles, emptySlots, ctx.itrans, ctx.wordStart, ctx.before);
    split.SetPlaced(placedInWord_, lastFlags_);
    auto best = split.FindBest(ctx.itrans, true);
    if (!best.found() || best.tie) {
        r.rejected = true;  // nothing to place, or no way to choose: the letters stay for a tap
        r.candidates = Describe(tiles, emptySlots).candidates;
        return r;
    }
    for (const auto& s : best.segs) Place(tiles, FreeTileOf(tiles, split.KeyOf(s.unit)), r);
    Reset();
    return r;
}

bool KeyboardTyping::Backspace(const std::vector<BoardTile>& tiles, TypingResult* result, int emptySlots) {
    tailUnit_.clear();
    tailTyped_.clear();
    if (buffer_.empty()) {
        Reset();
        if (result) *result = {};
        return false;
    }
    std::u32string u = Decode(buffer_);
    u.pop_back();
    buffer_ = Encode(u);
    std::u32string w = Decode(word_);
    if (!w.empty()) w.pop_back();
    word_ = Encode(w);
    if (buffer_.empty()) Reset();
    if (result) *result = Describe(tiles, emptySlots);
    return true;
}

void KeyboardTyping::Reset() {
    buffer_.clear();
    word_.clear();
    consumed_ = 0;
    placedInWord_ = 0;
    lastFlags_ = 0;
    capitalSpells_ = false;
    tailUnit_.clear();
    tailTyped_.clear();
}

std::vector<std::pair<std::string, std::string>> IndistinguishableUnits(const std::vector<std::string>& board) {
    std::vector<std::string> units;
    for (auto& u : board) {
        std::string n = NormalizedUnit(u);
        if (n == " " || n.empty() || Cached(u).latin.empty()) continue;
        if (std::find(units.begin(), units.end(), n) == units.end()) units.push_back(n);
    }
    // a cannot be picked while b is free when each spelling of a also spells b at least as well.
    auto cost = [](const Alts& sp, const std::string& text) {
        int best = -1;
        for (auto& s : sp)
            if (s.text == text && (best < 0 || s.cost < best)) best = s.cost;
        return best;
    };
    auto hidden = [&](const std::string& a, const std::string& b) {
        const auto& sb = Cached(b).latin;
        for (auto& s : Cached(a).latin) {
            const int cb = cost(sb, s.text);
            if (cb < 0 || cb > s.cost) return false;
        }
        return true;
    };
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i < units.size(); ++i)
        for (std::size_t j = i + 1; j < units.size(); ++j)
            if (hidden(units[i], units[j]) || hidden(units[j], units[i])) out.emplace_back(units[i], units[j]);
    return out;
}

std::vector<std::string> UntypeableUnits(const std::vector<std::string>& board) {
    std::vector<std::string> out;
    for (auto& u : board)
        if (u != " " && !u.empty() && Cached(u).latin.empty() && std::find(out.begin(), out.end(), u) == out.end())
            out.push_back(u);
    return out;
}

}  // namespace Romanization
