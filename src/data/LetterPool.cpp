// The letters that fill a board's free tiles: the fixed pool and the look-alikes of the answer's
// own units. On its own so the content checker (and its fuzz targets) can read it without the
// level state.
#include <algorithm>
#include <iterator>
#include <map>

#include <utf8.h>

#include "data/LevelManager.h"
#include "data/Romanization.h"
#include "data/StaticBehaviors.h"

const std::vector<std::string>& LevelManager::LetterPool() {
    static const std::vector<std::string> pool = {
        "वि", "द्या", "सु", "ई", "गु", "ला", "ब", "जा", "ब", "न", "फु", "ल", "झ",
        "\u0921\u093C\u0940",  // ड़ी as three code points, not the precomposed letter
        "पा", "त", "ल", "पा", "ल", "भो", "पा", "ल", "स", "ग", "च", "ब", "क", "ट", "ल", "भो",
        "श", "ल", "छ", "पा", "थ", "र", "अ", "ति"};
    return pool;
}

namespace {

constexpr char32_t kNukta = 0x093C, kVirama = 0x094D;

std::u32string Decode(const std::string& s) {
    std::u32string out;
    try {
        utf8::utf8to32(s.begin(), s.end(), std::back_inserter(out));
    } catch (const utf8::exception&) {
    }
    return out;
}

std::string Encode(const std::u32string& s) {
    std::string out;
    utf8::utf32to8(s.begin(), s.end(), std::back_inserter(out));
    return out;
}

bool IsConsonant(char32_t c) { return c >= 0x0915 && c <= 0x0939; }

// The precomposed nukta letters, as letter + nukta.
std::u32string Decomposed(const std::u32string& s) {
    static const char32_t kBase[] = {0x0915, 0x0916, 0x0917, 0x091C, 0x0921, 0x0922, 0x092B, 0x092F};
    std::u32string out;
    for (char32_t c : s) {
        if (c >= 0x0958 && c <= 0x095F) {
            out += kBase[c - 0x0958];
            out += kNukta;
        } else {
            out += c;
        }
    }
    return out;
}

// How loosely a reader accepts a spelling: nasal marks, the nukta of क़ ख़ ग़ ज़ फ़ (often left
// out), and the length of ि/ी and ु/ू are not told apart. ड़ and ढ़ keep their nukta: पेड is not
// पेड़. Two tiles with one loose form could each be read as right.
std::u32string Loose(const std::string& s) {
    const std::u32string d = Decomposed(Decode(s));
    std::u32string out;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const char32_t c = d[i];
        if (c == 0x0901 || c == 0x0902) continue;
        if (c == kNukta && i > 0 && d[i - 1] != 0x0921 && d[i - 1] != 0x0922) continue;
        out += c == 0x0940 ? char32_t{0x093F} : c == 0x0942 ? char32_t{0x0941} : c;
    }
    return out;
}

// None, then the vowel signs ा ि ी ु ू े ै ो ौ.
const char32_t kSigns[] = {0, 0x093E, 0x093F, 0x0940, 0x0941, 0x0942, 0x0947, 0x0948, 0x094B, 0x094C};

}  // namespace

std::vector<std::string> LevelManager::LookAlikesOf(const std::string& unit, const std::vector<std::string>& answerUnits) {
    const std::u32string u = Decomposed(Decode(unit));
    if (u.empty() || !IsConsonant(u[0])) return {};  // a vowel letter has no consonant to dress
    // The first letter (with its nukta) and the whole conjunct it starts.
    std::size_t head = 1 + (u.size() > 1 && u[1] == kNukta ? 1 : 0), cluster = head;
    while (cluster + 1 < u.size() && u[cluster] == kVirama && IsConsonant(u[cluster + 1])) {
        cluster += 2;
        if (cluster < u.size() && u[cluster] == kNukta) ++cluster;
    }
    std::vector<std::u32string> stems = {u.substr(0, head)};
    if (cluster > head) stems.push_back(u.substr(0, cluster));
    std::vector<std::string> made;
    for (const auto& stem : stems)
        for (char32_t sign : kSigns) made.push_back(Encode(sign ? stem + sign : stem));
    // A nukta twin: ड़ for ड and back, the unit's own signs kept.
    if (u[0] == 0x0921 || u[0] == 0x0922) {
        std::u32string twin = head == 2 ? u.substr(0, 1) + u.substr(2) : u.substr(0, 1) + kNukta + u.substr(1);
        made.push_back(Encode(twin));
    }

    std::vector<std::u32string> taken;
    for (const auto& a : answerUnits) taken.push_back(Loose(a));
    std::vector<std::string> out;
    for (auto& m : made) {
        const std::u32string loose = Loose(m);
        if (std::find(taken.begin(), taken.end(), loose) != taken.end()) continue;
        if (std::find(out.begin(), out.end(), m) != out.end()) continue;
        // One tile as the board cuts it, and one a keyboard player can type.
        const auto cut = StaticBehaviors::SpaceInCharater(m);
        if (cut.size() != 1 || cut[0] != m || Romanization::SpellingsOf(m).empty()) continue;
        out.push_back(std::move(m));
    }
    return out;
}

bool LevelManager::SpellsAnswerAnotherWay(const std::vector<std::string>& answerUnits, const std::vector<std::string>& board) {
    std::u32string target;
    for (const auto& u : answerUnits) target += Loose(u);
    struct Tile {
        std::u32string loose;
        bool own;  // the text of one of the answer's units
        int left;
    };
    std::map<std::string, int> counts;
    for (const auto& t : board) ++counts[t];
    std::vector<Tile> tiles;
    for (const auto& [text, n] : counts) {
        const bool own = std::find(answerUnits.begin(), answerUnits.end(), text) != answerUnits.end();
        std::u32string loose = Loose(text);
        if (!loose.empty()) tiles.push_back({std::move(loose), own, n});
    }
    const int slots = static_cast<int>(answerUnits.size());
    // Fills the slots left to right; true when a filling that uses a foreign tile spells the target.
    auto fill = [&](auto&& self, std::size_t at, int used, bool foreign) -> bool {
        if (at == target.size()) return used == slots && foreign;
        if (used == slots) return false;
        for (auto& t : tiles) {
            if (t.left == 0 || target.compare(at, t.loose.size(), t.loose) != 0) continue;
            --t.left;
            const bool found = self(self, at + t.loose.size(), used + 1, foreign || !t.own);
            ++t.left;
            if (found) return true;
        }
        return false;
    };
    return fill(fill, 0, 0, false);
}
