// Typing the answer: spellings of letter units and the keyboard matchers, over the catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <utf8cpp/utf8.h>

#include "data/LevelManager.h"
#include "data/Romanization.h"
#include "data/StaticBehaviors.h"

namespace {

using Romanization::BoardTile;
using Romanization::KeyboardTyping;
using Units = std::vector<std::string>;

std::vector<BoardTile> Board(const Units& units) {
    std::vector<BoardTile> b;
    for (auto& u : units) b.push_back({u, true});
    return b;
}

std::string Join(const Units& u) {
    std::string s;
    for (std::size_t i = 0; i < u.size(); ++i) s += (i ? "|" : "") + u[i];
    return s;
}

// Plays typed text on a board the way the puzzle screen will: placed tiles stop being free.
struct Player {
    std::vector<BoardTile> board;
    KeyboardTyping typing;
    Units placed;
    bool rejected = false;

    int slots = Romanization::kAnySlots;  // the empty answer slots the player sees

    explicit Player(const Units& units, int emptySlots = Romanization::kAnySlots) : board(Board(units)), slots(emptySlots) {}
    void Apply(const Romanization::TypingResult& r) {
        slots -= static_cast<int>(r.placed.size());
        for (int i : r.placed) {
            EXPECT_TRUE(board[static_cast<std::size_t>(i)].free) << "placed a tile twice: " << board[static_cast<std::size_t>(i)].unit;
            board[static_cast<std::size_t>(i)].free = false;
            placed.push_back(board[static_cast<std::size_t>(i)].unit);
        }
        rejected = rejected || r.rejected;
    }
    // Each code point arrives on its own, as from a keyboard; a space is the Space key.
    void Type(const std::string& text) {
        std::u32string u = utf8::utf8to32(text);
        for (char32_t c : u) {
            if (c == U' ') {
                Apply(typing.Commit(board, slots));
                continue;
            }
            Apply(typing.Type(utf8::utf32to8(std::u32string(1, c)), board, slots));
        }
    }
    void Commit() { Apply(typing.Commit(board, slots)); }
};

struct Riddle {
    std::string answer;
    Units units;  // without the word gaps
};

std::vector<Riddle> Catalogue() {
    std::ifstream f(std::string(AKSHAR_SOURCE_ASSETS) + "/Hindi.json");
    std::stringstream ss;
    ss << f.rdbuf();
    auto j = nlohmann::json::parse(ss.str());
    std::vector<Riddle> out;
    for (auto& [key, section] : j.items())
        for (auto& level : section["Levels"]) {
            Riddle r{level["rightAnswer"].get<std::string>(), {}};
            for (auto& u : StaticBehaviors::SpaceInCharater(r.answer))
                if (u != " ") r.units.push_back(u);
            out.push_back(r);
        }
    return out;
}

// The board the game deals at worst: every extra letter of the pool, ahead of the answer's
// units (backwards) in board order, so a matcher that takes the first near fit is caught.
Units FullBoard(const Riddle& r) {
    Units b = LevelManager::LetterPool();
    b.insert(b.end(), r.units.rbegin(), r.units.rend());
    return b;
}

TEST(Romanization, SpellingsOfUnits) {
    struct Case {
        const char* unit;
        std::vector<const char*> accepted;
    } cases[] = {
        {"क", {"ka", "k"}},
        {"ख", {"kha", "kh"}},
        {"आ", {"A", "aa"}},
        {"ई", {"I", "ii", "ee"}},
        {"की", {"kI", "kii", "kee"}},
        {"दू", {"dU", "duu", "doo"}},
        {"क्ष", {"kSha", "ksha", "x", "ksh"}},
        {"हिं", {"hiM", "hin"}},
        {"आँ", {"A.N", "A~", "aa~", "aan"}},
        {"दु:", {"du:", "duH"}},
        {"दुः", {"duH"}},
        {"ड़", {".Da", "D.a", "R", "ra"}},
        {"\u0921\u093C\u0940", {".DI", "Ri", "ree"}},
        {"ज़", {"za", "z", "j.a"}},
        {"\u095B", {"za", "z"}},  // the precomposed letter spells like ज + nukta
        {"फ़", {"fa", "f"}},
        {"व", {"va", "wa", "w"}},
        {"श", {"sha", "sh"}},
        {"ष", {"Sha", "shh"}},
        {"छ", {"Cha", "chha", "chh"}},
        {"च", {"cha", "ch", "ca"}},
        {"प्रा", {"prA", "praa"}},
        {"स्ते", {"ste"}},
        {"ज्ञा", {"j~nA", "gyaa"}},
        {"्", {".h"}},
        {"़ें", {".eM", ".en", "en"}},
        {"मैं", {"maiM", "main"}},
    };
    for (const auto& c : cases) {
        auto all = Romanization::RomanizationsOf(c.unit);
        for (const char* s : c.accepted)
            EXPECT_NE(std::find(all.begin(), all.end(), s), all.end()) << c.unit << " should accept '" << s << "'";
    }
    EXPECT_TRUE(Romanization::RomanizationsOf("😀").empty());
    EXPECT_TRUE(Romanization::RomanizationsOf(" ").empty());
    EXPECT_EQ(Romanization::UntypeableUnits({"क", "😀", " ", "😀"}), Units{"😀"});
}

TEST(KeyboardTyping, TypedSpellingsPlaceTheMeantTile) {
    struct Case {
        Units board;
        const char* typed;  // ' ' is the Space key
        Units placed;
    } cases[] = {
        {{"घ", "र", "ग", "रा", "स"}, "ghar ", {"घ", "र"}},
        {{"क", "ख", "ग"}, "kha", {"ख"}},
        {{"क", "ख", "ग"}, "k ", {"क"}},
        {{"क", "ख", "ग"}, "kkh", {"क", "ख"}},          // the second k finishes the first
        {{"आ", "अ", "ई", "इ"}, "A", {"आ"}},
        {{"आ", "अ", "ई", "इ"}, "aa ", {"आ"}},          // until Space, अ + a half-typed आ is still possible
        {{"आ", "अ", "ई", "इ"}, "a ", {"अ"}},            // the ITRANS spelling beats the loose one
        {{"आ", "अ", "ई", "इ"}, "ee", {"ई"}},
        {{"आ", "अ", "ई", "इ"}, "I", {"ई"}},
        {{"न", "ण", "म"}, "na ", {"न"}},
        {{"न", "ण", "म"}, "Na", {"ण"}},
        {{"न", "ण", "म"}, "nam ", {"न", "म"}},
        {{"क्ष", "क", "मा"}, "kshamaa", {"क्ष", "मा"}},
        {{"ज़", "ज", "फ़", "फ"}, "z", {"ज़"}},
        {{"ज़", "ज", "फ़", "फ"}, "ja ", {"ज"}},
        {{"ज़", "ज", "फ़", "फ"}, "f", {}},               // f is also a loose फ
        {{"ज़", "ज", "फ़", "फ"}, "f ", {"फ़"}},
        {{"ज़", "ज", "फ़", "फ"}, "pha ", {"फ"}},
        {{"दू", "ध", "ती"}, "doodh", {"दू", "ध"}},
        {{"पा", "नी", "न"}, "paanee", {"पा", "नी"}},
        {{"चाँ", "द", "चा"}, "chA.Nd ", {"चाँ", "द"}},
        {{"चाँ", "द", "चा"}, "chA~d ", {"चाँ", "द"}},
        {{"हिं", "दी", "हि"}, "hiMdI", {"हिं", "दी"}},
        {{"दु:", "ख", "दु"}, "duHkh", {"दु:", "ख"}},
        {{"ल", "ड़", "की", "ड"}, "la.Dkii", {"ल", "ड़", "की"}},
        {{"व", "श", "छ", "च"}, "washchh", {"व", "श", "छ"}},
        {{"व", "श", "छ", "च"}, "ch ", {"च"}},
        // Devanagari: code points build up to a unit; क waits while कि could still follow.
        {{"कि", "ता", "ब", "क"}, "किताब", {"कि", "ता", "ब"}},
        {{"कि", "ता", "ब", "क"}, "कब ", {"क", "ब"}},
        {{"क", "क", "म"}, "ककम", {"क", "क", "म"}},     // duplicates: one tile each time
        {{"ल", "\u0921\u093C\u0940"}, "ल\u095C\u0940", {"ल", "\u0921\u093C\u0940"}},  // precomposed ड़
    };
    for (const auto& c : cases) {
        Player p(c.board);
        p.Type(c.typed);
        EXPECT_EQ(p.placed, c.placed) << "typed '" << c.typed << "' on " << Join(c.board) << " placed " << Join(p.placed);
    }
}

// Words as people type them in chat and in everyday Devanagari, on hand-made boards where the
// answer's letters sit among look-alikes (the same consonant with another vowel sign, the nukta
// twin, the conjunct's base); the answer row has as many empty slots as the answer has letters.
// Space at the end is Enter.
TEST(KeyboardTyping, EverydaySpellingsAmongLookAlikes) {
    struct Case {
        Units board;
        const char* typed;
        Units placed;
    } cases[] = {
        {{"ता", "ला", "ल", "ति", "ली"}, "tala ", {"ता", "ला"}},    // a final a is ा
        {{"ता", "ला", "ल", "ति", "ली"}, "Tala ", {"ता", "ला"}},    // a phone's capital
        {{"के", "ला", "ल", "कि"}, "kela ", {"के", "ला"}},
        {{"दी", "प", "क", "डी", "री", "ड़ी", "ड़ि", "पा", "कि"}, "deepak ", {"दी", "प", "क"}},  // exact d beats d for ड
        {{"दी", "प", "क", "डी", "री", "ड़ी", "ड़ि", "पा", "कि"}, "dipak ", {"दी", "प", "क"}},
        {{"चा", "य", "चि", "ची", "या"}, "chai ", {"चा", "य"}},       // ai as ा + य
        {{"चै", "चा", "य", "ची"}, "chai ", {"चा", "य"}},             // at Enter, what fills both slots beats चै
        {{"इ", "लै", "ला", "य", "ची"}, "ilaichi ", {"इ", "ला", "य", "ची"}},
        {{"ई", "द", "इ", "दी"}, "eid ", {"ई", "द"}},
        {{"ल", "ह", "सु", "न", "सू", "ना"}, "lehsun ", {"ल", "ह", "सु", "न"}},  // eh for the a before h
        {{"मे", "हँ", "दी", "ह", "म", "दि"}, "mehendi ", {"मे", "हँ", "दी"}},
        {{"श", "ह", "ना", "ई", "है", "शै", "नु"}, "shehnai ", {"श", "ह", "ना", "ई"}},  // eh before ै's e
        {{"ह", "थौ", "ड़ा", "थु", "ड़ै"}, "hathoda ", {"ह", "थौ", "ड़ा"}},  // o for ौ
        {{"आँ", "खें", "खि", "खी", "ख"}, "aankhe ", {"आँ", "खें"}},        // a nasal dropped after a sign
        {{"हों", "ठ", "हू", "ठी"}, "hoth ", {"हों", "ठ"}},
        {{"त", "रा", "जू", "रु", "जौ"}, "tarazu ", {"त", "रा", "जू"}},     // z for ज
        {{"पै", "र", "पि", "रु"}, "per ", {"पै", "र"}},                   // e for ै
        {{"रे", "ल", "गा", "ड़ी", "ड़ा", "ई", "लै"}, "railgadi ", {"रे", "ल", "गा", "ड़ी"}},  // ...and ai for े
        {{"भे", "भा", "ई", "दू", "ज"}, "bhai dooj ", {"भा", "ई", "दू", "ज"}},  // ...never at a word's end
        {{"छा", "ता", "छि", "टा"}, "chata ", {"छा", "ता"}},          // ch for छ
        {{"छु", "ट्टी", "चु", "टी"}, "chutti ", {"चु", "ट्टी"}},       // ...but च where both are free
        {{"खि", "ड़", "की", "ख", "कि", "ड"}, "khirki ", {"खि", "ड़", "की"}},  // r for ड़, a final i is ी
        {{"प", "हा", "ड़", "पि", "ड"}, "pahar ", {"प", "हा", "ड़"}},
        {{"म", "छ", "ली", "मा", "छा", "लि"}, "machli ", {"म", "छ", "ली"}},
        {{"त", "कि", "या", "की", "य"}, "takia ", {"त", "कि", "या"}},  // ia for िया
        {{"प", "हि", "या", "पा", "ही", "य"}, "pahia ", {"प", "हि", "या"}},
        {{"गाँ", "व", "वा"}, "gaon ", {"गाँ", "व"}},                 // o for व
        {{"ज", "न्म", "दि", "न", "जा", "म", "दी"}, "janamdin ", {"ज", "न्म", "दि", "न"}},  // an inserted a
        {{"ब", "र्फ़", "र", "फ़", "बा"}, "baraf ", {"ब", "र्फ़"}},
        {{"बा", "द", "ल", "ब", "दा"}, "baadal ", {"बा", "द", "ल"}},
        {{"ला", "ल", "ल", "लु"}, "lal ", {"ला", "ल"}},                    // the same consonant again: ā first
        {{"गु", "ला", "ल", "ल"}, "gulal ", {"गु", "ला", "ल"}},
        {{"पा", "प", "ड़", "पु"}, "papad ", {"पा", "प", "ड़"}},
        {{"प", "पी", "हा", "पा"}, "papiha ", {"प", "पी", "हा"}},            // ...not when the second has a sign
        {{"ह", "वा", "ई", "वै", "ज", "हा", "ज़"}, "hawai jahaz ", {"ह", "वा", "ई", "ज", "हा", "ज़"}},  // final ai
        // Devanagari as phones write it: no nukta, anusvara for chandrabindu, joiners.
        {{"द", "र", "वा", "ज़ा", "दा", "रा", "ज़"}, "दरवाजा ", {"द", "र", "वा", "ज़ा"}},
        {{"चाँ", "द", "चा", "दा"}, "चांद ", {"चाँ", "द"}},
        {{"गाँ", "व", "गा", "वा"}, "गांव ", {"गाँ", "व"}},
        {{"चाँ", "द", "चा", "दा"}, "चाँ\u200Cद ", {"चाँ", "द"}},
    };
    for (const auto& c : cases) {
        int slots = static_cast<int>(c.placed.size());
        Player p(c.board, slots);
        p.Type(c.typed);
        EXPECT_EQ(p.placed, c.placed) << "typed '" << c.typed << "' on " << Join(c.board) << " placed " << Join(p.placed);
        EXPECT_FALSE(p.rejected) << c.typed;
    }

    // A tie keeps every typed letter: "dee" waits for the rest of the word instead of placing
    // nothing and letting "pak" take the slot.
    Player tie({"दी", "प", "क", "डी", "री", "ड़ी", "ड़ि"}, 3);
    tie.Type("dee");
    EXPECT_TRUE(tie.placed.empty());
    EXPECT_EQ(tie.typing.buffer(), "dee");
    tie.Type("pak ");
    EXPECT_EQ(tie.placed, (Units{"दी", "प", "क"}));
}

TEST(KeyboardTyping, AmbiguousPrefixPlacesNothingAndHighlights) {
    KeyboardTyping t;
    auto board = Board({"क", "ख", "म", "कि"});
    auto r = t.Type("k", board);
    EXPECT_TRUE(r.placed.empty());
    EXPECT_EQ(r.candidates, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(r.completes, 0) << "Space would place क";
    EXPECT_EQ(Romanization::TilesStartingWith("k", board), r.candidates);
    EXPECT_EQ(Romanization::TileSpeltBy("k", board), 0);
    EXPECT_EQ(Romanization::TileSpeltBy("kh", board), 1);
    EXPECT_EQ(Romanization::TileSpeltBy("x", board), -1);
    r = t.Type("i", board);
    EXPECT_EQ(r.placed, std::vector<int>{3});

    // Two units spelt the same way: Space cannot choose, so nothing is placed.
    KeyboardTyping same;
    auto twins = Board({"दु:", "दुः"});
    r = same.Type("duH", twins);
    EXPECT_TRUE(r.placed.empty());
    EXPECT_EQ(r.completes, -1);
    EXPECT_TRUE(same.Commit(twins).placed.empty());

    // A slip keeps what was typed; Backspace takes back a letter, then reports an empty buffer.
    KeyboardTyping slip;
    auto chh = Board({"छ", "छा"});
    r = slip.Type("Cq", chh);
    EXPECT_TRUE(r.rejected);
    EXPECT_TRUE(r.placed.empty());
    EXPECT_EQ(slip.buffer(), "C");
    EXPECT_TRUE(slip.Backspace(chh));
    EXPECT_FALSE(slip.Backspace(chh));
    // A letter that fits nothing is refused; the complete letter before it stays pending for
    // Enter instead of being placed (or lost) by the slip.
    KeyboardTyping done;
    r = done.Type("kq", board);
    EXPECT_TRUE(r.placed.empty());
    EXPECT_TRUE(r.rejected);
    EXPECT_EQ(r.refused, "q");
    EXPECT_EQ(done.buffer(), "k");
    EXPECT_EQ(done.Commit(board).placed, std::vector<int>{0});

    // Devanagari that can no longer become a free unit is refused; what was typed stays until
    // Backspace takes it, and is never dropped by the next letter.
    KeyboardTyping deva;
    auto b2 = Board({"कि", "ता"});
    r = deva.Type("कु", b2);
    EXPECT_TRUE(r.placed.empty());
    EXPECT_TRUE(r.rejected);
    EXPECT_EQ(deva.buffer(), "क");
    r = deva.Type("ता", b2);
    EXPECT_TRUE(r.placed.empty());
    EXPECT_TRUE(r.rejected);
    EXPECT_TRUE(deva.Backspace(b2));
    r = deva.Type("ता", b2);
    EXPECT_EQ(r.placed, std::vector<int>{1});
}

// Every riddle of the packed catalogue, typed on its fullest board: in Devanagari, and in the
// main spelling of each unit; each time exactly the answer's tiles, in order.
TEST(KeyboardTyping, EveryCatalogueAnswerTypesInBothScripts) {
    auto riddles = Catalogue();
    ASSERT_GT(riddles.size(), 100u);
    for (const auto& r : riddles) {
        const Units board = FullBoard(r);
        Player deva(board);
        for (auto& u : r.units) deva.Type(u);
        deva.Commit();
        EXPECT_EQ(deva.placed, r.units) << r.answer << " in Devanagari placed " << Join(deva.placed);

        const int slots = static_cast<int>(r.units.size());
        Player latin(board, slots);
        std::string typed;
        for (auto& u : r.units) {
            auto sp = Romanization::RomanizationsOf(u);
            ASSERT_FALSE(sp.empty()) << u;
            typed += sp.front();
        }
        latin.Type(typed);
        latin.Commit();
        // Chat writes no word-final inherent a, so a final `a` is ा where the board holds both
        // letters and the word shows nothing only ITRANS writes ("kela" is केला). ITRANS
        // typists then end on the bare consonant, which is an exact spelling too.
        Units twin = r.units;
        twin.back() += "ा";
        const bool bothOnBoard = std::find(board.begin(), board.end(), twin.back()) != board.end();
        if (latin.placed != r.units && bothOnBoard && typed.back() == 'a') {
            EXPECT_EQ(latin.placed, twin) << r.answer << " typed '" << typed << "' placed " << Join(latin.placed);
            Player bare(board, slots);
            bare.Type(typed.substr(0, typed.size() - 1));
            bare.Commit();
            EXPECT_EQ(bare.placed, r.units) << r.answer << " typed without its final a placed " << Join(bare.placed);
            continue;
        }
        EXPECT_EQ(latin.placed, r.units) << r.answer << " typed '" << typed << "' placed " << Join(latin.placed);
    }
}

// Each unit of each board: every one of its spellings, typed then Space, places that unit when
// the pair check says it can be told apart; and a prefix shared with another free unit places
// nothing.
TEST(KeyboardTyping, EveryCatalogueUnitSelectableAndPrefixesSafe) {
    std::set<std::string> units;
    for (const auto& r : Catalogue())
        for (auto& u : FullBoard(r)) units.insert(u);
    for (const auto& r : Catalogue()) {
        const Units board = FullBoard(r);
        auto pairs = Romanization::IndistinguishableUnits(board);
        EXPECT_TRUE(pairs.empty()) << r.answer << ": " << (pairs.empty() ? "" : pairs[0].first + " / " + pairs[0].second);
    }
    // All catalogue units on one board: the hardest case for the matcher.
    const Units all(units.begin(), units.end());
    const auto hidden = Romanization::IndistinguishableUnits(all);
    EXPECT_LE(hidden.size(), 2u);  // near-twins such as दु: / दुः only
    auto isHidden = [&](const std::string& u) {
        for (auto& [a, b] : hidden)
            if (a == u || b == u) return true;
        return false;
    };
    for (const auto& u : all) {
        auto spellings = Romanization::SpellingsOf(u);
        ASSERT_FALSE(spellings.empty()) << u;
        bool someSelects = false;
        for (auto& s : spellings) {
            // A stand-in (`s` for श, a dropped nasal) gives way to a plainer reading of the same
            // letters, which may be placed as soon as it is typed.
            if (s.tier == Romanization::Tier::StandIn) continue;
            Player p(all, 1);  // one empty slot: the spelling of one letter
            p.Type(s.text);
            p.Commit();
            ASSERT_LE(p.placed.size(), 1u) << "'" << s.text << "' placed " << Join(p.placed);
            if (p.placed.size() == 1 && p.placed[0] == u) someSelects = true;
            if (p.placed.size() == 1 && p.placed[0] != u) {
                // Another unit may own this spelling more strictly, never a mere prefix of it.
                auto other = Romanization::SpellingsOf(p.placed[0]);
                bool spells = std::any_of(other.begin(), other.end(), [&](auto& o) { return o.text == s.text; });
                bool prefix = std::any_of(other.begin(), other.end(), [&](auto& o) { return o.text.rfind(s.text, 0) == 0; });
                EXPECT_TRUE(spells || prefix) << "'" << s.text << "' meant " << u << " placed " << p.placed[0];
            }
        }
        if (!isHidden(u)) {
            EXPECT_TRUE(someSelects) << u << " cannot be typed on the full board";
        }
        // Every proper prefix of the main spelling that another unit shares places nothing.
        const std::string& main = spellings.front().text;
        for (std::size_t n = 1; n < main.size(); ++n) {
            const std::string pre = main.substr(0, n);
            int sharing = 0;
            for (const auto& v : all) {
                if (v == u) continue;
                auto sv = Romanization::SpellingsOf(v);
                if (std::any_of(sv.begin(), sv.end(), [&](auto& o) {
                        return o.tier != Romanization::Tier::StandIn && o.text.rfind(pre, 0) == 0;
                    }))
                    ++sharing;
            }
            if (sharing == 0) continue;
            KeyboardTyping t;
            auto r = t.Type(pre, Board(all), 1);
            EXPECT_TRUE(r.placed.empty()) << "prefix '" << pre << "' of " << u << " placed a tile";
        }
    }
    EXPECT_FALSE(Romanization::IndistinguishableUnits({"दु:", "दुः", "क"}).empty());
    EXPECT_TRUE(Romanization::IndistinguishableUnits({"न", "ण", "ट", "त"}).empty());
}

}  // namespace
