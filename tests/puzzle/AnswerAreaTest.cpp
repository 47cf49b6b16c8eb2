// Where the answer slots land on screen: every slot of every row wholly inside the view, clear
// of the letter board and of the buttons above the answer, on the phone shapes the game meets.
#include "PuzzleFixture.h"
#include "ScreenRects.h"

#include <nlohmann/json.hpp>

#include "engine/Render.h"
#include "engine/TestDriver.h"

using namespace puzzletest;

namespace {

// One letter unit each, so an answer's unit count is its letter count.
const char* const kUnits[] = {"क", "म", "ल", "न", "य", "स", "र", "प", "त", "ब", "ज", "ह", "द", "ग"};

std::string Letters(int from, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += kUnits[(from + i) % 14];
    return s;
}

// Answers the largest board takes: up to 14 units, at most 9 slots a row, with word gaps.
const std::vector<std::pair<std::string, const char*>>& Answers() {
    static const std::vector<std::pair<std::string, const char*>> answers = {
        {Letters(0, 1), "1 unit"},
        {Letters(0, 9), "9 units: one full row"},
        {Letters(0, 10), "10 units: 9 and 1"},
        {Letters(0, 12), "12 units: 9 and 3"},
        {Letters(0, 14), "14 units: 9 and 5"},
        {"कमलनय सरलप", "5 + 5 with a gap"},
        {Letters(0, 7) + " " + Letters(7, 7), "7 + 7: the gap inside the first row"},
        {Letters(0, 9) + " " + Letters(9, 5), "9 + 5: the gap ends the full first row"},
        {"क म ल न य स र प त", "nine one-letter words: eight gaps in a row"},
        {Letters(0, 3) + " " + Letters(3, 3) + " " + Letters(6, 3) + " " + Letters(9, 3), "four words of 3"},
    };
    return answers;
}

struct Window {
    int w, h;
};
const Window kWindows[] = {{450, 800}, {720, 1280}, {450, 1000}};


class AnswerFitTest : public PuzzleScreenTest {
protected:
    // Every slot inside the view, none on another, none on a tile or a button near the answer.
    void ExpectAnswerFits(const Window& win) {
        const std::string answer = LevelManager::rightAnswer;
        SCOPED_TRACE(answer + " at " + std::to_string(win.w) + "x" + std::to_string(win.h));
        ASSERT_FALSE(ui_->letterFieldsList.empty());
        std::vector<eng::Rect> slots;
        for (auto* f : ui_->letterFieldsList) {
            const eng::Rect r = OnScreen(f->gameObject());
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= win.w + 0.5f && r.yMax() <= win.h + 0.5f)
                << f->gameObject()->name() << " " << Show(r) << " is not wholly on screen";
            EXPECT_GT(r.width, 20.f) << "a slot too small to tap";
            for (const auto& other : slots) EXPECT_FALSE(Overlap(r, other)) << f->gameObject()->name() << " " << Show(r);
            for (auto* tile : ui_->letterList)
                EXPECT_FALSE(Overlap(r, OnScreen(tile->gameObject())))
                    << f->gameObject()->name() << " " << Show(r) << " lies on a tile";
            for (auto* b : {ui_->revealBtn, ui_->prevBtn, ui_->nextBtn})
                EXPECT_FALSE(Overlap(r, OnScreen(b->gameObject())))
                    << f->gameObject()->name() << " " << Show(r) << " lies on " << b->gameObject()->name();
            slots.push_back(r);
        }
    }
};

class AnswerAreaTest : public AnswerFitTest {
protected:
    std::string Catalogue() const override {
        nlohmann::ordered_json levels = nlohmann::ordered_json::array();
        int n = 1;
        for (const auto& [answer, what] : Answers())
            levels.push_back({{"number", n++}, {"rightAnswer", answer}, {"questionText", what}, {"cost", 5}});
        nlohmann::ordered_json cat;
        cat["test"] = {{"name", "परीक्षा"}, {"orderNumber", 1}, {"Levels", levels}};
        return cat.dump();
    }
};

// The packed catalogue, as the game ships it.
class PackedAnswerAreaTest : public AnswerFitTest {
protected:
    std::string Catalogue() const override { return resources_->LoadText("Hindi.json").value_or(""); }
};

}  // namespace

TEST_F(AnswerAreaTest, EverySlotOfEveryRowIsOnScreenClearOfTheBoardAtEveryWindowSize) {
    store_->howMuchLettersOnBoard = 18;  // the largest board: room for 14 letters and a few more
    for (const Window& win : kWindows) {
        eng::Screen::SetSize(win.w, win.h);
        for (int row = 0; row < static_cast<int>(Answers().size()); ++row) {
            Open(row);
            ExpectAnswerFits(win);
        }
    }
}

TEST_F(AnswerAreaTest, RowsAreCentredUnderEachOther) {
    eng::Screen::SetSize(450, 800);
    Open(4);  // 14 units: a row of 9 over a row of 5
    const auto& f = ui_->letterFieldsList;
    ASSERT_EQ(f.size(), 14u);
    const eng::Rect first = OnScreen(f[0]->gameObject()), ninth = OnScreen(f[8]->gameObject());
    const eng::Rect tenth = OnScreen(f[9]->gameObject()), last = OnScreen(f[13]->gameObject());
    EXPECT_NEAR((first.x + ninth.xMax()) / 2, 225.f, 1.f) << "the full row sits in the middle of the view";
    EXPECT_NEAR((tenth.x + last.xMax()) / 2, 225.f, 1.f) << "the short row too";
    EXPECT_GT(tenth.y, first.yMax() - 0.5f) << "the second row is below the first";
}

TEST_F(PackedAnswerAreaTest, EveryRiddleOfThePackedCatalogueFitsOnScreen) {
    ASSERT_TRUE(store_->SectionsData.has_value());
    int riddles = 0;
    for (const Window& win : kWindows) {
        eng::Screen::SetSize(win.w, win.h);
        for (const auto& [key, section] : *store_->SectionsData) {
            store_->currentSectionName = key;
            for (int row = 0; row < static_cast<int>(section.Levels.size()); ++row) {
                Open(row);
                SCOPED_TRACE(key + " " + std::to_string(row));
                ExpectAnswerFits(win);
                if (HasFailure()) return;  // one riddle's report is enough
                ++riddles;
            }
        }
    }
    EXPECT_GT(riddles, 3 * 100);
}
