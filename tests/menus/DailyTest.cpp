// आज की पहेली played through the real screens: the start menu's button, today's riddle on the
// puzzle screen, its completion with the streak, the streak screen; a faked clock across local
// midnight and time zones, set back and forward, and restarts in between.
#include <algorithm>
#include <cstdio>

#include "MenuFixture.h"
#include "data/DailyPlay.h"
#include "data/Formats.h"
#include "data/LevelManager.h"
#include "data/StaticBehaviors.h"
#include "puzzle/Letter.h"
#include "puzzle/LetterField.h"
#include "puzzle/UIManager.h"

namespace {

constexpr long long kIndia = 19800;

class DailyTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        PutPackedContent();
        settings->SetInt("PRIVACYPPSKEY", 0);
        SetLocal(2027, 1, 2, 10, 0);
    }
    // The clock at this local time in India.
    void SetLocal(int y, int m, int d, int hh, int mm, int ss = 0) {
        clock.offsetSeconds = kIndia;
        clock.utcTicks = TicksFromDate(y, m, d, hh, mm, ss) - kIndia * eng::kTicksPerSecond;
    }
    // A new start of the game; the prize wheel, due once a day, is closed as a player would.
    void Restart() {
        eng::World::Get().Reset();
        DialogLottery::isSpinned = false;
        Load("StartMenu");
        if (Visible("WheelDialog")) {
            ASSERT_TRUE(driver.Tap("WheelCloseBtn"));
            driver.Frames(2);
        }
    }
    DataManager* dm() { return DataManager::Instance; }
    int Today() { return daily::TodayLocal(); }
    daily::RiddleRef Expected(int day) { return daily::TodaysRiddle(*dm(), day); }
    std::string AnswerOf(const daily::RiddleRef& r) {
        return (*dm()->GetPuzzlesData(r.section))[static_cast<std::size_t>(r.level)].rightAnswer;
    }
    int CostOf(const daily::RiddleRef& r) { return (*dm()->GetPuzzlesData(r.section))[static_cast<std::size_t>(r.level)].cost; }
    bool InView(const std::string& name) {
        for (const auto& line : driver.VisibleObjects(name)) {
            char n[128];
            int x, y, w, h;
            if (std::sscanf(line.c_str(), "%127s %d %d %d %d", n, &x, &y, &w, &h) == 5 && n == name)
                return w > 0 && h > 0 && x >= 0 && y >= 0 && x + w <= 720 && y + h <= 1280;
        }
        return false;
    }
    bool Shows(const std::string& text) {
        auto labels = driver.VisibleLabels();
        return std::find(labels.begin(), labels.end(), text) != labels.end();
    }

    // From the start menu: today's riddle, solved with `reveals` letters revealed by the hint
    // button and the rest tapped in. Ends on the completion panel.
    void SolveToday(int reveals) {
        ASSERT_TRUE(driver.Tap("DailyBtn"));
        driver.Frames(3);
        ASSERT_EQ(driver.SceneName(), "GameScene");
        driver.Wait(1.5f);
        UIManager* ui = UIManager::Instance();
        ASSERT_NE(ui, nullptr);
        for (int i = 0; i < reveals; ++i) {
            ASSERT_TRUE(driver.Tap("RevealBtn"));
            driver.Frames(2);
        }
        std::string letters;
        for (char c : LevelManager::rightAnswer)
            if (c != ' ') letters += c;
        const auto units = StaticBehaviors::HindiSplit(letters);
        for (std::size_t i = 0; i < ui->letterFieldsList.size() && i < units.size(); ++i) {
            if (!ui->letterFieldsList[i]->isEmpty) continue;
            Letter* tile = nullptr;
            for (auto* l : ui->letterList)
                if (l->interactable() && l->textField->text() == units[i]) {
                    tile = l;
                    break;
                }
            ASSERT_NE(tile, nullptr) << units[i];
            ASSERT_TRUE(driver.Tap(tile->gameObject()));
            driver.Frames(1);
        }
        driver.Wait(3.f);
        ASSERT_TRUE(Visible("LevelCompletePanel"));
    }
};

TEST_F(DailyTest, TodaysRiddleIsPlayedOnThePuzzleScreenAndCountsInItsSection) {
    Load("StartMenu");
    EXPECT_TRUE(InView("DailyBtn"));
    EXPECT_TRUE(Visible("DailyMark"));
    EXPECT_EQ(LabelOf("DailyBtn/Text"), "आज की पहेली");
    const int today = Today();
    const daily::RiddleRef riddle = Expected(today);
    ASSERT_TRUE(riddle.valid());
    const std::string answer = AnswerOf(riddle);
    const int cost = CostOf(riddle);
    // The player left that section's list at row 3 (or would, were it open).
    PutProgress("{\"" + riddle.section + "\": {\"currentLevel\": 3, \"solvedLevels\": []}}");
    Restart();
    const int coinsBefore = dm()->GetCoinsCount();
    auto resumeRow = [&] {
        auto* p = dm()->savedData.find(riddle.section);
        return p && *p ? (*p)->currentLevel : -1;
    };
    const int rowBefore = resumeRow();
    ASSERT_EQ(rowBefore, 3);

    // Back from it before solving: the start menu, not the section's list.
    ASSERT_TRUE(driver.Tap("DailyBtn"));
    driver.Frames(3);
    ASSERT_EQ(driver.SceneName(), "GameScene");
    driver.Wait(1.f);
    EXPECT_EQ(LevelManager::rightAnswer, answer);
    EXPECT_EQ(LabelOf("TopBar/Title"), "आज की पहेली");
    EXPECT_FALSE(Visible("PrevBtn"));
    EXPECT_FALSE(Visible("NextBtn"));
    EXPECT_TRUE(Visible("HintReveal"));
    EXPECT_TRUE(Visible("SpeakBtn") || !Find("SpeakBtn"));
    ASSERT_TRUE(driver.Tap("BackBtn"));
    driver.Frames(3);
    ASSERT_EQ(driver.SceneName(), "StartMenu");
    EXPECT_TRUE(Visible("DailyMark"));

    SolveToday(1);
    EXPECT_EQ(LabelOf("DailyStreakLine"), "लगातार 1 दिन");
    EXPECT_EQ(LabelOf("DailyBonusLine"), "बोनस +5 सिक्के");
    EXPECT_TRUE(InView("DailyStreakLine"));
    EXPECT_TRUE(InView("DailyShareBtn"));
    EXPECT_FALSE(Visible("LevelCompletePanel/Card/ShareBtn"));  // the picture would show the answer
    // Solved in its section too, its resume row untouched.
    EXPECT_TRUE(daily::SolvedInSection(*dm(), riddle));
    EXPECT_EQ(resumeRow(), rowBefore);
    const daily::DayResult* result = daily::Find(dm()->daily, today);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->riddle, riddle);
    EXPECT_EQ(std::count(result->squares.begin(), result->squares.end(), 'y'), 1);
    EXPECT_EQ(result->hints, 1);

    ASSERT_TRUE(driver.Tap("DailyShareBtn"));
    driver.Frames(2);
    ASSERT_FALSE(clipboard->copied.empty());
    const std::string line = clipboard->copied.back();
    EXPECT_EQ(line, daily::ShareLine(*result, 1));
    EXPECT_EQ(line.rfind("अक्षर · आज की पहेली · 2 जनवरी 2027 · ", 0), 0u) << line;
    EXPECT_NE(line.find("🟨"), std::string::npos);
    EXPECT_NE(line.find(" · 1 संकेत · लगातार 1 दिन"), std::string::npos) << line;
    EXPECT_EQ(line.find(answer), std::string::npos);
    EXPECT_EQ(line.find(dm()->SectionsData->find(riddle.section)->name), std::string::npos);

    driver.Wait(2.f);
    const int hintPrice = dm()->remoteConfig->hintsCost[2];
    EXPECT_EQ(dm()->GetCoinsCount(), coinsBefore - hintPrice + cost + 5);

    ASSERT_TRUE(driver.Tap("ContinueBtn"));
    driver.Frames(3);
    ASSERT_EQ(driver.SceneName(), "DailyStreak");
    EXPECT_TRUE(Shows("लगातार 1 दिन"));
    EXPECT_TRUE(Shows("सबसे लंबा सिलसिला: 1 दिन"));
    EXPECT_TRUE(InView("StreakShareBtn"));
    EXPECT_TRUE(InView("Day_2027-01-02"));
    EXPECT_TRUE(InView("Day_2026-12-04"));  // the oldest of the thirty
    ASSERT_TRUE(driver.Tap("StreakBackBtn"));
    driver.Frames(3);
    ASSERT_EQ(driver.SceneName(), "StartMenu");
    EXPECT_FALSE(Visible("DailyMark"));
    EXPECT_EQ(LabelOf("DailyStreakText"), "लगातार 1 दिन");
}

TEST_F(DailyTest, MidnightARestartAndAClockSetBackOrForward) {
    Load("StartMenu");
    const int day1 = Today();
    const daily::RiddleRef first = Expected(day1);
    SolveToday(0);
    ASSERT_TRUE(driver.Tap("ContinueBtn"));
    driver.Frames(3);

    // A restart late the same evening: no second riddle, the day's result instead.
    SetLocal(2027, 1, 2, 23, 59, 50);
    Restart();
    EXPECT_FALSE(Visible("DailyMark"));
    ASSERT_TRUE(driver.Tap("DailyBtn"));
    driver.Frames(3);
    EXPECT_EQ(driver.SceneName(), "DailyStreak");
    ASSERT_TRUE(driver.Tap("StreakBackBtn"));
    driver.Frames(3);

    // Midnight passes on the open menu: the mark comes back, and the new day's riddle is another.
    clock.AdvanceSeconds(15);
    driver.Frames(2);
    EXPECT_TRUE(Visible("DailyMark"));
    EXPECT_EQ(Today(), day1 + 1);
    const daily::RiddleRef second = Expected(day1 + 1);
    EXPECT_FALSE(second == first);
    const int coins = dm()->GetCoinsCount();
    SolveToday(0);
    EXPECT_EQ(LabelOf("DailyStreakLine"), "लगातार 2 दिन");
    EXPECT_EQ(LevelManager::rightAnswer, AnswerOf(second));
    driver.Wait(2.f);
    const int paid = dm()->GetCoinsCount() - coins;

    // The clock set back to the first day: played already, nothing to play or pay.
    SetLocal(2027, 1, 2, 12, 0);
    Restart();
    EXPECT_FALSE(Visible("DailyMark"));
    ASSERT_TRUE(driver.Tap("DailyBtn"));
    driver.Frames(3);
    EXPECT_EQ(driver.SceneName(), "DailyStreak");
    EXPECT_EQ(dm()->daily.days.size(), 2u);

    // Set forward a week: that day's riddle is given, and played.
    SetLocal(2027, 1, 10, 9, 0);
    Restart();
    EXPECT_EQ(LabelOf("DailyStreakText"), "");  // seen from the 10th the streak has ended
    SolveToday(0);
    EXPECT_EQ(LabelOf("DailyStreakLine"), "लगातार 1 दिन");

    // Back to the real days: the streak of 2 and 3 January stands, and the 4th goes on with it.
    SetLocal(2027, 1, 4, 8, 0);
    Restart();
    EXPECT_TRUE(Visible("DailyMark"));
    EXPECT_EQ(LabelOf("DailyStreakText"), "लगातार 2 दिन");
    const int before = dm()->GetCoinsCount();
    SolveToday(0);
    EXPECT_EQ(LabelOf("DailyStreakLine"), "लगातार 3 दिन");
    EXPECT_EQ(LabelOf("DailyBonusLine"), "");  // a date behind the latest played pays no bonus
    driver.Wait(2.f);
    EXPECT_EQ(dm()->GetCoinsCount() - before, CostOf(Expected(day1 + 2)));
    EXPECT_EQ(paid, CostOf(second) + 5);

    // All of it is on disk: a restart reads back the four days.
    Restart();
    ASSERT_EQ(dm()->daily.days.size(), 4u);
    EXPECT_EQ(daily::CurrentStreak(dm()->daily, Today()), 3);
    EXPECT_EQ(daily::BestStreak(dm()->daily), 3);
}

TEST_F(DailyTest, TheDateIsTheLocalOneInEachTimeZone) {
    // One moment, 2027-01-02 20:00 UTC: already the 3rd in India and Tokyo, still the 2nd in New York.
    struct Case {
        long long offset;
        int y, m, d;
    } cases[] = {{kIndia, 2027, 1, 3}, {9 * 3600, 2027, 1, 3}, {-5 * 3600, 2027, 1, 2}, {0, 2027, 1, 2}};
    for (const auto& c : cases) {
        clock.offsetSeconds = c.offset;
        clock.utcTicks = TicksFromDate(2027, 1, 2, 20, 0, 0);
        Restart();
        const int day = daily::DaysFromCivil(c.y, c.m, c.d);
        ASSERT_TRUE(driver.Tap("DailyBtn"));
        driver.Frames(3);
        ASSERT_EQ(driver.SceneName(), "GameScene") << c.offset;
        driver.Frames(3);
        EXPECT_EQ(daily::playingDay, day) << c.offset;
        EXPECT_EQ(LevelManager::rightAnswer, AnswerOf(Expected(day))) << c.offset;
    }
}

TEST_F(DailyTest, ARiddleSolvedBeforeInItsSectionCountsTheDayAndPaysNothingMore) {
    Load("StartMenu");
    const daily::RiddleRef riddle = Expected(Today());
    PutProgress("{\"" + riddle.section + "\": {\"currentLevel\": 0, \"solvedLevels\": [" + std::to_string(riddle.level) + "]}}");
    Restart();
    const int coins = dm()->GetCoinsCount();
    ASSERT_TRUE(driver.Tap("DailyBtn"));
    driver.Frames(3);
    EXPECT_EQ(driver.SceneName(), "DailyStreak");
    EXPECT_TRUE(Shows("लगातार 1 दिन"));
    EXPECT_EQ(dm()->GetCoinsCount(), coins);
    Restart();
    EXPECT_FALSE(Visible("DailyMark"));
}

}  // namespace
