// The catalogue check reports a riddle whose board a keyboard player could not play: two free
// tiles typing cannot tell apart, or a letter with no Latin spelling. (No answer the letter
// check accepts makes a pair typing cannot tell apart today; the pair report is for the day
// the spellings or the letter rules change.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contentcheck/ContentCheck.h"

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
