// How a riddle's board is dealt: the answer's units, look-alikes of them, and the pool's letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/LevelManager.h"
#include "data/Romanization.h"
#include "data/StaticBehaviors.h"
#include "engine/Random.h"

namespace {

using Units = std::vector<std::string>;

Units UnitsOf(const std::string& answer) {
    Units out;
    for (auto& u : StaticBehaviors::SpaceInCharater(answer))
        if (u != " ") out.push_back(u);
    return out;
}

Units Deal(const Units& units, std::uint64_t seed, Units* poolLeft = nullptr, int board = 12) {
    eng::Random::Seed(seed);
    Units pool = LevelManager::LetterPool();
    Units dealt = LevelManager::DealBoard(units, board, pool);
    if (poolLeft) *poolLeft = pool;
    return dealt;
}

bool Contains(const Units& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// The first letter, as the eye sees it first: one Devanagari code point is three bytes.
bool SameFirstLetter(const std::string& a, const std::string& b) { return a.compare(0, 3, b, 0, 3) == 0; }

std::string Join(const Units& v) {
    std::string s;
    for (auto& u : v) s += (s.empty() ? "" : " ") + u;
    return s;
}

}  // namespace

TEST(LookAlikes, DressTheUnitsConsonantButNeverSpellItAnotherWay) {
    const struct {
        const char* unit;
        Units answer;  // the whole answer's units
        Units some;    // among the look-alikes
        Units never;   // read as a unit of the answer, or not a look-alike
    } cases[] = {
        {"ता", {"ता", "ला"}, {"त", "ति", "ते", "तौ"}, {"ता", "ला", "ल"}},
        // Another nasal mark, or none, reads as the same word (चांद).
        {"चाँ", {"चाँ", "द"}, {"च", "चे", "ची"}, {"चां", "चा", "चाँ"}},
        // ि and ी, ु and ू are too close to call wrong (दीवाली, दिवाली).
        {"नी", {"पा", "नी"}, {"ना", "ने", "नु"}, {"नि", "नी"}},
        {"सु", {"सु", "ई"}, {"सा", "से"}, {"सू"}},
        // Many write ज़ without its nukta; ड़ and ढ़ never lose theirs, so ड is a twin to rule out.
        {"ज़", {"ज़", "मी", "न"}, {"ज़ा", "ज़ो"}, {"ज"}},
        {"ड़ी", {"झा", "ड़ी"}, {"डी", "ड़", "ड़ा", "ड़े"}, {"ड़ि", "ड़ी"}},
        {"ड़", {"प", "त", "झ", "ड़"}, {"ड", "ड़ा"}, {}},
        // A conjunct: its first letter, and the conjunct with another sign.
        {"स्ता", {"स्ता", "न"}, {"स", "सी", "स्ती", "स्ते"}, {"स्ता", "न"}},
        {"क्ष", {"क्ष", "मा"}, {"क", "क्षा", "कि"}, {"मा"}},
        // A vowel letter has no consonant to dress.
        {"आ", {"आ", "म"}, {}, {"अ", "आँ"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        const Units got = LevelManager::LookAlikesOf(c.unit, c.answer);
        for (const auto& s : c.some) EXPECT_TRUE(Contains(got, s)) << s << " missing from " << Join(got);
        for (const auto& s : c.never) EXPECT_FALSE(Contains(got, s)) << s << " in " << Join(got);
        if (c.some.empty()) {
            EXPECT_TRUE(got.empty()) << Join(got);
        }
        for (const auto& g : got) {
            EXPECT_TRUE(SameFirstLetter(g, c.unit)) << g;
            EXPECT_EQ(UnitsOf(g), Units{g}) << "one tile";
            EXPECT_FALSE(Romanization::SpellingsOf(g).empty()) << g << " cannot be typed";
        }
    }
}

TEST(LookAlikes, ABoardThatSpellsTheAnswerAnotherWay) {
    const struct {
        Units answer;
        Units extras;
        bool another;
    } cases[] = {
        {{"पा", "नी"}, {"नो", "पे", "ला"}, false},
        {{"पा", "नी"}, {"नि"}, true},           // पानि reads as पानी
        {{"चाँ", "द"}, {"चां"}, true},           // चांद
        {{"ज़", "मी", "न"}, {"ज"}, true},        // जमीन
        {{"ज़", "मी", "न"}, {"मि", "नो"}, true}, // ज़मिन, one loose letter is enough
        {{"पे", "ड़"}, {"ड"}, false},            // पेड is not पेड़
        {{"बा", "ती"}, {"ति", "ब"}, true},
        {{"ता", "ला"}, {"ता", "ला", "ल"}, false}, // a second copy of the answer's own tile is the same spelling
        // Two tiles together where the answer has one: क + मल would need a tile मल.
        {{"क", "म", "ल"}, {"कम", "ल"}, false},
    };
    for (const auto& c : cases) {
        Units board = c.answer;
        board.insert(board.end(), c.extras.begin(), c.extras.end());
        EXPECT_EQ(LevelManager::SpellsAnswerAnotherWay(c.answer, board), c.another) << Join(c.answer) << " with " << Join(c.extras);
    }
}

TEST(BoardDeal, HalfTheExtrasLookLikeTheAnswerAndTheRestComeFromThePool) {
    const struct {
        const char* answer;
        int board;
    } cases[] = {{"ताला", 12}, {"चाँद तारे", 12}, {"पतझड़", 12}, {"क्षमा", 12}, {"वैज्ञानिक", 12}, {"किताब", 14}};
    const Units& fullPool = LevelManager::LetterPool();
    for (const auto& c : cases) {
        const Units units = UnitsOf(c.answer);
        const int extras = c.board - static_cast<int>(units.size());
        for (std::uint64_t seed : {1u, 2u, 3u, 99u}) {
            SCOPED_TRACE(std::string(c.answer) + " seed " + std::to_string(seed));
            Units left;
            const Units dealt = Deal(units, seed, &left, c.board);
            ASSERT_EQ(static_cast<int>(dealt.size()), c.board) << Join(dealt);
            EXPECT_EQ(Units(dealt.begin(), dealt.begin() + static_cast<long>(units.size())), units);
            // What left the pool and what looks like a unit account for every extra.
            std::multiset<std::string> drawn(fullPool.begin(), fullPool.end());
            for (auto& l : left) drawn.erase(drawn.find(l));
            int lookAlikes = 0;
            for (std::size_t i = units.size(); i < dealt.size(); ++i) {
                const std::string& t = dealt[i];
                bool alike = false;
                for (const auto& u : units) alike = alike || Contains(LevelManager::LookAlikesOf(u, units), t);
                if (alike) {
                    ++lookAlikes;
                } else {
                    auto it = drawn.find(t);
                    ASSERT_NE(it, drawn.end()) << t << " is neither a look-alike nor a pool letter";
                    drawn.erase(it);
                }
            }
            EXPECT_GE(lookAlikes, (extras + 1) / 2) << Join(dealt);
            EXPECT_LT(lookAlikes, extras) << "the pool's letters stay in the mix: " << Join(dealt);
            // Every unit has a decoy starting with its letter (these answers have room for one each).
            for (const auto& u : units) {
                if (static_cast<int>(units.size()) > (extras + 1) / 2) break;
                const bool covered = std::any_of(dealt.begin() + static_cast<long>(units.size()), dealt.end(),
                                                 [&](const std::string& t) { return t != u && SameFirstLetter(t, u); });
                EXPECT_TRUE(covered) << u << " in " << Join(dealt);
            }
        }
    }
}

TEST(BoardDeal, TheSameSeedDealsTheSameBoard) {
    const Units units = UnitsOf("चाँद तारे");
    const Units a = Deal(units, 42), b = Deal(units, 42);
    EXPECT_EQ(a, b);
    std::set<Units> boards;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) boards.insert(Deal(units, seed));
    EXPECT_GT(boards.size(), 10u) << "the seed chooses the board";
}

TEST(BoardDeal, AnEmptyPoolStillFillsTheBoardWithLookAlikes) {
    const Units units = UnitsOf("ताला");
    eng::Random::Seed(3);
    Units none;
    const Units dealt = LevelManager::DealBoard(units, 12, none);
    EXPECT_EQ(dealt.size(), 12u) << Join(dealt);
    EXPECT_FALSE(LevelManager::SpellsAnswerAnotherWay(units, dealt));
}

TEST(BoardDeal, AnAnswerLongerThanTheBoardGetsNoExtras) {
    const Units units = UnitsOf("कखगघचछजझटठडढतथ");
    Units left;
    EXPECT_EQ(Deal(units, 5, &left), units);
    EXPECT_EQ(left, LevelManager::LetterPool());
}

// A pool letter that would spell the answer another way is set aside too: ति for बाती.
TEST(BoardDeal, NoExtraEverGivesASecondSpelling) {
    const Units units = UnitsOf("बाती");
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        const Units dealt = Deal(units, seed);
        EXPECT_FALSE(Contains(Units(dealt.begin() + 2, dealt.end()), "ति")) << "seed " << seed << ": " << Join(dealt);
        EXPECT_FALSE(LevelManager::SpellsAnswerAnotherWay(units, dealt)) << Join(dealt);
    }
}

// Chat writes a final a for ा, `ch` for छ and `d` for ड़: a decoy typed like one of the answer's
// letters would take its keys (कमल typed `kamala` filling ला). Look-alikes still come: ति, ते.
TEST(BoardDeal, NoExtraIsTypedLikeOneOfTheAnswersLetters) {
    const struct {
        const char* answer;
        std::vector<const char*> never;
    } cases[] = {
        {"कमल", {"का", "मा", "ला"}},
        {"ताला", {"त", "ल"}},
        {"छाता", {"चा", "त", "च"}},
        {"घड़ी", {"डी", "ड", "री"}},
        {"कोयल", {"या", "ला"}},
    };
    for (const auto& c : cases) {
        const Units units = UnitsOf(c.answer);
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            const Units dealt = Deal(units, seed);
            const Units extras(dealt.begin() + static_cast<long>(units.size()), dealt.end());
            for (const char* tile : c.never) EXPECT_FALSE(Contains(extras, tile)) << c.answer << " seed " << seed << ": " << Join(dealt);
        }
    }
    EXPECT_TRUE(Romanization::TypedAlike("ल", "ला"));
    EXPECT_FALSE(Romanization::TypedAlike("ल", "ली"));
    EXPECT_FALSE(Romanization::TypedAlike("ला", "ला"));
}

// Every riddle of the packed catalogue: one spelling, every tile told apart by typing, and the
// extras are exactly what the remove-wrong-letters hint may take away (it tells right from wrong
// by a tile's text, so no extra may carry a text the answer needs, beyond a second copy); and
// over the catalogue most answer tiles have a look-alike.
TEST(BoardDeal, EveryPackedRiddleHasOneSpellingAndTypeableTiles) {
    std::ifstream in(AKSHAR_TEST_DIR "/../assets/Hindi.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const auto catalogue = nlohmann::json::parse(ss.str());
    int riddles = 0, tiles = 0, bare = 0;
    for (const auto& [key, section] : catalogue.items())
        for (const auto& riddle : section.at("Levels")) {
            const Units units = UnitsOf(riddle.at("rightAnswer").get<std::string>());
            const Units dealt = Deal(units, static_cast<std::uint64_t>(++riddles));
            SCOPED_TRACE(Join(dealt));
            for (const auto& u : units) {
                ++tiles;
                if (std::none_of(dealt.begin() + static_cast<long>(units.size()), dealt.end(),
                                 [&](const std::string& t) { return SameFirstLetter(t, u); }))
                    ++bare;
            }
            EXPECT_FALSE(LevelManager::SpellsAnswerAnotherWay(units, dealt));
            EXPECT_TRUE(Romanization::IndistinguishableUnits(dealt).empty());
            EXPECT_TRUE(Romanization::UntypeableUnits(dealt).empty());
            const Units& pool = LevelManager::LetterPool();
            for (std::size_t i = units.size(); i < dealt.size(); ++i)
                if (Contains(units, dealt[i])) {
                    EXPECT_TRUE(Contains(pool, dealt[i])) << dealt[i] << " copies an answer unit";
                }
        }
    EXPECT_GT(riddles, 500);
    // Most answer tiles have a decoy to rule out: at most 30 % without one (akshar-check boards).
    EXPECT_LE(bare * 10, tiles * 3) << bare << " of " << tiles << " answer tiles have no look-alike";
}
