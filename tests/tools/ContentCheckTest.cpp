#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ContentCheck.h"
#include "data/StaticBehaviors.h"

#ifndef AKSHAR_SOURCE_ASSETS
#define AKSHAR_SOURCE_ASSETS AKSHAR_TEST_DIR "/../assets"
#endif

using ContentCheck::CheckCatalogueText;
using ContentCheck::CheckConfigText;

namespace {

std::string Riddle(int number, const std::string& answer, const std::string& question = "कौन है वह?",
                   const std::string& cost = "5") {
    return R"({"number": )" + std::to_string(number) + R"(, "rightAnswer": ")" + answer +
           R"(", "questionText": ")" + question + R"(", "cost": )" + cost + "}";
}

std::string Section(const std::string& key, int order, const std::string& levels) {
    return "\"" + key + R"(": {"name": "घर", "orderNumber": )" + std::to_string(order) + R"(, "Levels": [)" +
           levels + "]}";
}

std::string OneSection(const std::string& levels) { return "{" + Section("ghar", 1, levels) + "}"; }

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct BrokenCase {
    const char* label;
    std::string text;
    std::vector<std::string> expected;  // one substring per problem line, in order
};

void ExpectProblems(const BrokenCase& c, const std::vector<std::string>& problems) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(problems.size(), c.expected.size()) << Join(problems);
    for (std::size_t i = 0; i < problems.size(); ++i)
        EXPECT_NE(problems[i].find(c.expected[i]), std::string::npos) << problems[i];
}

// Fourteen single-consonant units; the fifteenth tips an answer over the limit.
const std::string k14 = "कखगघचछजझटठडढतथ";

}  // namespace

TEST(CatalogueCheck, AcceptsWellFormedCatalogues) {
    const std::pair<const char*, std::string> cases[] = {
        {"minimal", OneSection(Riddle(1, "पानी"))},
        {"multi-word answer, nukta and conjunct", OneSection(Riddle(1, "लड़की") + "," + Riddle(2, "सुई धागा") + "," +
                                                              Riddle(3, "क्षमा"))},
        {"same answer in two sections",
         "{" + Section("a", 1, Riddle(1, "पानी")) + "," + Section("b", 2, Riddle(1, "पानी")) + "}"},
        {"exactly fourteen units", OneSection(Riddle(1, k14))},
        {"spaces do not count as units", OneSection(Riddle(1, k14.substr(0, 7 * 3) + " " + k14.substr(7 * 3)))},
        {"cost zero", OneSection(Riddle(1, "पानी", "कौन?", "0"))},
        {"byte-order mark", "\xEF\xBB\xBF" + OneSection(Riddle(1, "पानी"))},
    };
    for (const auto& [label, text] : cases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(CheckCatalogueText(text, nullptr), std::vector<std::string>{});
    }
}

TEST(CatalogueCheck, NamesEachFault) {
    const BrokenCase cases[] = {
        {"not JSON", "{\"ghar\": ", {"catalogue: not valid JSON"}},
        {"number too large for the parser", R"({"s": {"name": "x", "orderNumber": 1e400, "Levels": []}})",
         {"catalogue: not valid JSON"}},
        {"array at top", "[]", {"catalogue: top level must be an object"}},
        {"no sections", "{}", {"catalogue: no sections"}},
        {"section not an object", R"({"ghar": 3})", {"catalogue: section 'ghar': must be an object"}},
        {"missing name", R"({"ghar": {"orderNumber": 1, "Levels": [)" + Riddle(1, "पानी") + "]}}",
         {"catalogue: section 'ghar': missing name"}},
        {"name not text", R"({"ghar": {"name": 7, "orderNumber": 1, "Levels": [)" + Riddle(1, "पानी") + "]}}",
         {"section 'ghar': name must be a string"}},
        {"orderNumber as text", R"({"ghar": {"name": "घर", "orderNumber": "1", "Levels": [)" + Riddle(1, "पानी") + "]}}",
         {"section 'ghar': orderNumber must be an integer"}},
        {"missing Levels", R"({"ghar": {"name": "घर", "orderNumber": 1}})", {"section 'ghar': missing Levels"}},
        {"Levels not an array", R"({"ghar": {"name": "घर", "orderNumber": 1, "Levels": {}}})",
         {"section 'ghar': Levels must be an array"}},
        {"empty Levels", OneSection(""), {"section 'ghar': no riddles"}},
        {"duplicate orderNumber",
         "{" + Section("a", 1, Riddle(1, "पानी")) + "," + Section("b", 1, Riddle(1, "आग")) + "}",
         {"section 'b': orderNumber 1 already used by section 'a'"}},
        {"riddle not an object", OneSection("5"), {"section 'ghar' riddle 1: must be an object"}},
        {"number skips", OneSection(Riddle(1, "पानी") + "," + Riddle(3, "आग")),
         {"section 'ghar' riddle 2: number is 3, expected 2"}},
        {"number not integer", OneSection(R"({"number": 1.5, "rightAnswer": "पानी", "questionText": "क?", "cost": 5})"),
         {"riddle 1: number must be an integer"}},
        {"missing number", OneSection(R"({"rightAnswer": "पानी", "questionText": "क?", "cost": 5})"),
         {"riddle 1: missing number"}},
        {"empty answer", OneSection(Riddle(1, "")), {"section 'ghar' riddle 1: empty rightAnswer"}},
        {"missing answer", OneSection(R"({"number": 1, "questionText": "क?", "cost": 5})"),
         {"riddle 1: missing rightAnswer"}},
        {"answer not text", OneSection(R"({"number": 1, "rightAnswer": 12, "questionText": "क?", "cost": 5})"),
         {"riddle 1: rightAnswer must be a string"}},
        {"empty question", OneSection(Riddle(1, "पानी", "")), {"section 'ghar' riddle 1: empty questionText"}},
        {"missing question", OneSection(R"({"number": 1, "rightAnswer": "पानी", "cost": 5})"),
         {"riddle 1: missing questionText"}},
        {"missing cost", OneSection(R"({"number": 1, "rightAnswer": "पानी", "questionText": "क?"})"),
         {"riddle 1: missing cost"}},
        {"cost as text", OneSection(Riddle(1, "पानी", "क?", "\"5\"")), {"riddle 1: cost must be an integer"}},
        {"negative cost", OneSection(Riddle(1, "पानी", "क?", "-1")), {"riddle 1: cost is negative (-1)"}},
        {"duplicate answer", OneSection(Riddle(1, "पानी") + "," + Riddle(2, "पानी")),
         {"riddle 2: duplicate answer 'पानी' (same as riddle 1)"}},
        {"Latin letter", OneSection(Riddle(1, "पाA")), {"answer 'पाA' has U+0041, which is not a Devanagari"}},
        {"Devanagari digit", OneSection(Riddle(1, "पा४")), {"has U+096A, which is not a Devanagari letter"}},
        {"danda", OneSection(Riddle(1, "पानी।")), {"has U+0964"}},
        {"double space", OneSection(Riddle(1, "सुई  धागा")), {"has a leading, trailing or double space"}},
        {"leading space", OneSection(Riddle(1, " पानी")), {"has a leading, trailing or double space"}},
        {"trailing space", OneSection(Riddle(1, "पानी ")), {"has a leading, trailing or double space"}},
        {"only a space", OneSection(Riddle(1, " ")), {"leading, trailing or double space", "has no letter units"}},
        {"word starts with a vowel sign", OneSection(Riddle(1, "सुई ाधागा")), {"starts with a vowel sign"}},
        {"word starts with a virama", OneSection(Riddle(1, "\u094Dक")), {"starts with a vowel sign, mark or virama"}},
        {"fifteen units", OneSection(Riddle(1, k14 + "द")),
         {"has 15 letter units, more than the 14 tiles a board can hold"}},
    };
    for (const auto& c : cases) ExpectProblems(c, CheckCatalogueText(c.text, nullptr));
}

TEST(CatalogueCheck, ReportsEveryFaultOfOneRiddle) {
    const auto problems = CheckCatalogueText(
        OneSection(R"({"number": 4, "rightAnswer": "", "questionText": "", "cost": -3})"), nullptr);
    ExpectProblems({"all fields wrong", "",
                    {"riddle 1: number is 4", "riddle 1: empty rightAnswer", "riddle 1: empty questionText",
                     "riddle 1: cost is negative"}},
                   problems);
}

TEST(CatalogueCheck, CountsSectionsAndRiddles) {
    ContentCheck::CatalogueSummary summary;
    const std::string text =
        "{" + Section("a", 1, Riddle(1, "पानी") + "," + Riddle(2, "आग")) + "," + Section("b", 2, Riddle(1, "हवा")) + "}";
    EXPECT_TRUE(CheckCatalogueText(text, nullptr, &summary).empty());
    EXPECT_EQ(summary.sections, 2);
    EXPECT_EQ(summary.riddles, 3);
}

namespace {
// A font without LLA (U+0933), which Hindi words rarely need.
class FontWithoutLla : public ContentCheck::GlyphChecker {
public:
    bool HasGlyph(char32_t cp) const override { return cp != 0x0933; }
};
}  // namespace

TEST(CatalogueCheck, ReportsLettersTheFontCannotDraw) {
    const FontWithoutLla font;
    ExpectProblems({"answer", "", {"riddle 1: answer 'कळा': the game font cannot draw U+0933"}},
                   CheckCatalogueText(OneSection(Riddle(1, "कळा")), &font));
    ExpectProblems({"question", "", {"riddle 1: questionText: the game font cannot draw U+0933"}},
                   CheckCatalogueText(OneSection(Riddle(1, "पानी", "कळा क्या है?")), &font));
    EXPECT_TRUE(CheckCatalogueText(OneSection(Riddle(1, "पानी")), &font).empty());
}

TEST(ConfigCheck, AcceptsWellFormedConfigs) {
    const char* cases[] = {
        "{}",
        R"({"startCoins": 0, "CanShowCrossPromo": false, "interstitialCount": 0, "remoteNotificationsData": []})",
        R"({"hintsCost": [0, 0, 0, 9], "unlockPuzzlesCount": [0, 0, 5], "dialyRewardCoins": [1,1,1,1,1,1,1,1]})",
        R"({"remoteNotificationsData": [{"content": "नमस्ते", "date": [2025, 1, 1]}], "somethingElse": "x"})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CheckConfigText(text), std::vector<std::string>{});
    }
}

TEST(ConfigCheck, NamesEachFault) {
    const BrokenCase cases[] = {
        {"not JSON", "{", {"config: not valid JSON"}},
        {"number too large for the parser", R"({"startCoins": 1e400})", {"config: not valid JSON"}},
        {"array at top", "[1]", {"config: top level must be an object"}},
        {"int as text", R"({"startCoins": "40"})", {"config: startCoins must be an integer"}},
        {"int as fraction", R"({"interstitialCount": 2.5})", {"config: interstitialCount must be an integer"}},
        {"int too large", R"({"prevNextAdCount": 4294967296})", {"config: prevNextAdCount must be an integer"}},
        {"negative start coins", R"({"startCoins": -1})", {"config: startCoins is negative (-1)"}},
        {"bool as number", R"({"CanShowCrossPromo": 1})", {"config: CanShowCrossPromo must be true or false"}},
        {"array as text", R"({"hintsCost": "30"})", {"config: hintsCost must be an array of integers"}},
        {"two hint prices", R"({"hintsCost": [30, 20]})", {"config: hintsCost needs at least 3 entries"}},
        {"negative hint price", R"({"hintsCost": [30, -1, 5]})", {"config: hintsCost[1] is negative (-1)"}},
        {"threshold goes down", R"({"unlockPuzzlesCount": [0, 20, 5, 30]})",
         {"config: unlockPuzzlesCount[2] (5) is smaller than the entry before it (20)"}},
        {"negative threshold", R"({"unlockPuzzlesCount": [-1, 5]})", {"config: unlockPuzzlesCount[0] is negative"}},
        {"threshold as text", R"({"unlockPuzzlesCount": [0, "5"]})", {"config: unlockPuzzlesCount[1] must be an integer"}},
        {"seven prizes", R"({"dialyRewardCoins": [5, 10, 15, 20, 25, 50, 75]})",
         {"config: dialyRewardCoins needs exactly 8 entries"}},
        {"zero prize", R"({"dialyRewardCoins": [5, 10, 0, 20, 25, 50, 75, 100]})",
         {"config: dialyRewardCoins[2] must be positive (0)"}},
        {"notifications not array", R"({"remoteNotificationsData": {}})",
         {"config: remoteNotificationsData must be an array"}},
        {"notification not object", R"({"remoteNotificationsData": [3]})",
         {"config: remoteNotificationsData[0] must be an object"}},
        {"notification content", R"({"remoteNotificationsData": [{"content": 5, "date": [1]}]})",
         {"config: remoteNotificationsData[0].content must be a string"}},
        {"notification date", R"({"remoteNotificationsData": [{"content": "x", "date": "2025"}]})",
         {"config: remoteNotificationsData[0].date must be an array of integers"}},
        {"name in wrong case", R"({"HintsCost": [1, 2, 3]})",
         {"config: member 'HintsCost' differs from 'hintsCost' only in letter case"}},
    };
    for (const auto& c : cases) ExpectProblems(c, CheckConfigText(c.text));
}

// The files the game ships with.
class PackedContent : public ::testing::Test {
protected:
    static std::filesystem::path Assets() { return AKSHAR_SOURCE_ASSETS; }
};

TEST_F(PackedContent, CatalogueAndConfigPass) {
    EXPECT_EQ(CheckCatalogueText(ReadFile(Assets() / "Hindi.json"), nullptr), std::vector<std::string>{});
    EXPECT_EQ(CheckConfigText(ReadFile(Assets() / "RemoteConfig.json")), std::vector<std::string>{});
}

TEST_F(PackedContent, SectionsUnlockInOrderAndFitTheBoard) {
    const auto catalogue = nlohmann::json::parse(ReadFile(Assets() / "Hindi.json"));
    const auto config = nlohmann::json::parse(ReadFile(Assets() / "RemoteConfig.json"));
    const auto thresholds = config.at("unlockPuzzlesCount").get<std::vector<int>>();

    std::set<int> orders;
    for (const auto& [key, section] : catalogue.items()) {
        SCOPED_TRACE(key);
        orders.insert(section.at("orderNumber").get<int>());
        EXPECT_GE(section.at("Levels").size(), 30u);
        for (const auto& riddle : section.at("Levels")) {
            const auto answer = riddle.at("rightAnswer").get<std::string>();
            int units = 0;
            for (const auto& u : StaticBehaviors::SpaceInCharater(answer)) units += u != " ";
            // A board of 12 tiles shows every answer without growing.
            EXPECT_GE(units, 2) << answer;
            EXPECT_LE(units, 12) << answer;
        }
        EXPECT_TRUE(std::filesystem::exists(Assets() / "thumbnails" / (key + ".png"))) << key;
    }
    // Directory positions 0..n-1 each need a threshold; the first opens on a fresh save.
    ASSERT_GE(catalogue.size(), 4u);
    EXPECT_EQ(*orders.begin(), 1);
    EXPECT_EQ(*orders.rbegin(), static_cast<int>(catalogue.size()));
    ASSERT_GE(thresholds.size(), catalogue.size());
    EXPECT_EQ(thresholds.front(), 0);
}

TEST_F(PackedContent, EverySoundTheGamePlaysIsThere) {
    for (const char* name : {"blup", "start", "wrong", "delete", "WrongAns", "reward", "coins", "freeprize", "music"}) {
        EXPECT_TRUE(std::filesystem::exists(Assets() / "sounds" / (std::string(name) + ".wav"))) << name;
    }
}
