// The catalogue check reports a riddle whose board a keyboard player could not play: two free
// tiles typing cannot tell apart, or a letter with no Latin spelling. (No answer the letter
// check accepts makes a pair typing cannot tell apart today; the pair report is for the day
// the spellings or the letter rules change.)
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "contentcheck/ContentCheck.h"
#include "data/LevelManager.h"
#include "data/Romanization.h"
#include "data/StaticBehaviors.h"

namespace {

std::string OneRiddle(const std::string& answer) {
    return R"({"ghar": {"name": "घर", "orderNumber": 1, "Levels": [{"number": 1, "rightAnswer": ")" + answer +
           R"(", "questionText": "कौन है वह?", "cost": 5}]}})";
}

std::vector<std::string> TypingProblems(const std::string& answer) {
    std::vector<std::string> out;
    for (auto& line : ContentCheck::CheckCatalogueText(OneRiddle(answer), nullptr))
        if (line.find("typ") != std::string::npos) out.push_back(line);
    return out;
}

std::vector<std::vector<std::string>> PackedAnswers() {
    std::ifstream in(AKSHAR_TEST_DIR "/../assets/Hindi.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const auto catalogue = nlohmann::json::parse(ss.str());
    std::vector<std::vector<std::string>> out;
    for (const auto& [key, section] : catalogue.items())
        for (const auto& r : section.at("Levels")) {
            std::vector<std::string> units;
            for (auto& u : StaticBehaviors::SpaceInCharater(r.at("rightAnswer").get<std::string>()))
                if (u != " ") units.push_back(u);
            out.push_back(std::move(units));
        }
    return out;
}

}  // namespace

TEST(TypingCheck, ReportsBoardsTypingCannotPlay) {
    EXPECT_EQ(TypingProblems("कमल"), std::vector<std::string>{});
    EXPECT_EQ(TypingProblems("चाँद तारे"), std::vector<std::string>{});
    // ऩ (NNNA) has no Latin spelling: a keyboard player could never place it.
    const auto untypeable = TypingProblems("कऩ");
    ASSERT_EQ(untypeable.size(), 1u) << testing::PrintToString(ContentCheck::CheckCatalogueText(OneRiddle("कऩ"), nullptr));
    EXPECT_NE(untypeable[0].find("'ऩ' cannot be typed"), std::string::npos) << untypeable[0];
    EXPECT_NE(untypeable[0].find("riddle 1"), std::string::npos) << untypeable[0];
    // An answer the letter check already refuses is not reported a second time for typing.
    EXPECT_EQ(TypingProblems("दु:दुः"), std::vector<std::string>{});
}

// The checker works out the pool's part once; what it finds must be what the whole board gives.
TEST(TypingCheck, BoardTypingFindsWhatTheWholeBoardDoes) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    auto asSet = [](const Pairs& v) {
        std::set<std::pair<std::string, std::string>> s;
        for (auto [a, b] : v) s.insert(a < b ? std::pair{a, b} : std::pair{b, a});
        return s;
    };
    const std::vector<std::string> pool = LevelManager::LetterPool();
    const std::vector<std::vector<std::string>> pools = {pool, {"दु:", "क", "ख", "क"}, {"😀", "ग"}};
    const std::vector<std::vector<std::string>> boards = {
        {"चाँ", "द", "ता", "रे"}, {"दुः", "ख"}, {"दु:", "दुः"}, {"क", "ऩ"}, {"ल", "ला", "ल"}, {}, {"😀"}};
    for (const auto& p : pools) {
        ContentCheck::BoardTyping typing(p);
        for (int round = 0; round < 2; ++round)  // the second time from what it kept
            for (const auto& units : boards) {
                std::vector<std::string> whole = p;
                whole.insert(whole.end(), units.begin(), units.end());
                SCOPED_TRACE(testing::PrintToString(whole));
                EXPECT_EQ(asSet(typing.Indistinguishable(units)), asSet(Romanization::IndistinguishableUnits(whole)));
                const auto u = typing.Untypeable(units), w = Romanization::UntypeableUnits(whole);
                EXPECT_EQ(std::set<std::string>(u.begin(), u.end()), std::set<std::string>(w.begin(), w.end()));
            }
    }
    // Every packed riddle's board.
    ContentCheck::BoardTyping typing(pool);
    for (const auto& units : PackedAnswers()) {
        std::vector<std::string> whole = pool;
        whole.insert(whole.end(), units.begin(), units.end());
        EXPECT_EQ(asSet(typing.Indistinguishable(units)), asSet(Romanization::IndistinguishableUnits(whole)));
    }
}
