// The menus' pure rules, by table.
#include <gtest/gtest.h>

#include "menus/DialogLottery.h"
#include "menus/DirectoryPopup.h"
#include "menus/PuzzleListItem.h"
#include "menus/PuzzlesListViewController.h"
#include "menus/ScreenScripts.h"

TEST(UnlockThreshold, ConfiguredEntriesThenTheLastStepContinues) {
    struct Case {
        std::vector<int> counts;
        int index;
        int expected;
    } cases[] = {
        {{0, 5, 20, 30}, 0, 0},  {{0, 5, 20, 30}, 3, 30}, {{0, 5, 20, 30}, 4, 40}, {{0, 5, 20, 30}, 6, 60},
        {{0, 10}, 2, 20},        {{7}, 0, 7},             {{7}, 3, 7},             {{}, 2, 0},
        {{0, 30, 20}, 4, 20},  // a falling last step never lowers the bar below the last entry
    };
    for (auto& c : cases) EXPECT_EQ(DirectoryPopup::UnlockThreshold(c.counts, c.index), c.expected) << "index " << c.index;
}

TEST(LevelListOrder, SolvedInTheOrderSolvedThenOpenOnesByCatalogueNumber) {
    struct Case {
        const char* what;
        std::vector<int> solved;
        std::vector<int> numbers;  // each riddle's catalogue number, by position
        std::vector<int> expected;
    } cases[] = {
        {"nothing solved", {}, {1, 2, 3, 4}, {0, 1, 2, 3}},
        {"solved first, latest last", {2, 0}, {1, 2, 3, 4}, {2, 0, 1, 3}},
        {"everything solved", {1, 0, 2}, {1, 2, 3}, {1, 0, 2}},
        {"solved indices the section lost", {5, 1, -1}, {1, 2, 3}, {1, 0, 2}},
        {"open ones follow their numbers", {}, {3, 1, 2}, {2, 0, 1}},
        {"a number naming no riddle keeps the row's place", {}, {0, 9, 3}, {0, 1, 2}},
        {"an empty section", {0}, {}, {}},
    };
    for (auto& c : cases) {
        std::vector<PuzzleData> tasks;
        for (int n : c.numbers) tasks.push_back(PuzzleData{n, "उत्तर", std::nullopt, 0});
        EXPECT_EQ(PuzzlesListViewController::DisplayOrder(c.solved, tasks), c.expected) << c.what;
    }
}

TEST(TruncateTextWithEllipsis, CutsToTheFittingLengthAndDropsTrailingWords) {
    struct Case {
        std::string text;
        float rowWidth, preferredWidth;
        std::string expected;
    } cases[] = {
        // Fits: still loses the last character, then the partial word and up to two more.
        {"one two three four five", 600, 200, "one two---"},
        // One word of 10 characters that fits keeps its first 6.
        {"abcdefghij", 600, 100, "abcdef---"},
        // Half the row: n = 2L, the cut starts at L - 1.
        {"abcdefgh", 400, 200, "abcd---"},
        // Needs twice the row: half the characters, then the word rule.
        {"aaaa bbbb cccc dddd eeee ffff", 300, 600, "aaaa---"},
        // Short words left alone once no space remains.
        {"abc", 600, 100, "ab---"},
        {"  ab cd  ", 600, 100, "ab---"},
        // Fewer than three words: stops when no space is left.
        {"ab cd", 600, 100, "ab---"},
        // Nothing to show: the marker alone.
        {"", 600, 0, "---"},
        // Devanagari counts UTF-16 code units, matras included.
        {"नमस्ते", 600, 100, "नम---"},
    };
    for (auto& c : cases) EXPECT_EQ(PuzzleListItem::Truncate(c.text, c.rowWidth, c.preferredWidth), c.expected) << c.text;
}

TEST(DialogLottery, ChanceTableBoundsPickTheSector) {
    DialogLottery lottery;
    std::pair<int, int> cases[] = {{0, 0}, {19, 0}, {20, 1}, {39, 1}, {40, 2}, {59, 2}, {60, 3}, {69, 3},
                                   {70, 4}, {84, 4}, {85, 5}, {90, 6}, {95, 7}, {99, 7}, {100, 0}};
    for (auto [draw, sector] : cases) EXPECT_EQ(lottery.SectorForDraw(draw), sector) << "draw " << draw;
}

TEST(DialogLottery, EndAnglesStopMidSectorAfterFiveTurns) {
    EXPECT_FLOAT_EQ(DialogLottery::EndAngle(0, 8), -1822.5f);
    EXPECT_FLOAT_EQ(DialogLottery::EndAngle(2, 8), -1912.5f);
    EXPECT_FLOAT_EQ(DialogLottery::EndAngle(7, 8), -2137.5f);
    EXPECT_FLOAT_EQ(DialogLottery::EndAngle(0, 6), -1830.f);
}

TEST(Utf16Prefix, CountsCodeUnitsAndNeverSplitsAPair) {
    EXPECT_EQ(menus::Utf16Length("नमस्ते"), 6u);
    EXPECT_EQ(menus::PrefixUtf16("नमस्ते", 2), "नम");
    EXPECT_EQ(menus::PrefixUtf16("abc", 0), "");
    EXPECT_EQ(menus::PrefixUtf16("abc", 9), "abc");
    // U+1F600 is two code units: a cut after the first keeps it out.
    EXPECT_EQ(menus::PrefixUtf16("a\xF0\x9F\x98\x80", 2), "a");
    EXPECT_EQ(menus::PrefixUtf16("a\xF0\x9F\x98\x80", 3), "a\xF0\x9F\x98\x80");
}
