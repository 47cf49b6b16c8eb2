// The stored entry of आज की पहेली: beside the other progress, after it, and on its own when damaged.
#include <algorithm>

#include "DataFixture.h"
#include "data/DailyEntry.h"
#include "data/Formats.h"

namespace {

// Runs the daily record through the real store: each test puts files and settings in place, starts
// a DataManager, saves, and then looks at the files, the settings and the order of writes in the
// journal.
class DailyEntry : public DataFixture {
protected:
    // Any number of hints gives the same one yellow square, and the riddle is the same every day,
    // so these entries differ only in date and hint count.
    static daily::DayResult Day(int y, int m, int d, int hints = 0) {
        return {daily::DaysFromCivil(y, m, d), hints, hints ? "gy" : "gg", {"ghar", 1}};
    }
};

TEST_F(DailyEntry, SavedAfterTheOtherProgressAndReadBackAtTheNextStart) {
    PutContent();
    DataManager* dm = MakeStore();
    EXPECT_TRUE(dm->daily.days.empty());
    daily::Record(dm->daily, Day(2027, 1, 1));
    daily::Record(dm->daily, Day(2027, 1, 2, 1));
    dm->SaveDataToJson(dm->savesPath());
    // The solved marks it refers to are written first: a kill in between leaves a riddle solved
    // in its section and the day unrecorded, which the next opening of the day records.
    EXPECT_EQ(journal, (std::vector<std::string>{"set COINS", "set SOLVE_PUZZLES", "settings saved", "write saves.json", "write daily.json"}));
    // Stands for closing the game: the second store has to get its days back from what was
    // written.
    eng::World::Get().Reset();

    DataManager* again = MakeStore();
    ASSERT_EQ(again->daily.days.size(), 2u);
    EXPECT_EQ(again->daily.days[1].hints, 1);
    // 3 January is not played yet, but a streak ending yesterday still counts, and the hint on the
    // 2nd does not break it.
    EXPECT_EQ(daily::CurrentStreak(again->daily, daily::DaysFromCivil(2027, 1, 3)), 2);
}

TEST_F(DailyEntry, OlderSavesLoadUnchangedAndAreNotGivenTheEntry) {
    PutContent();
    Write("saves.json", R"({"ghar_1": {"sectionName": "ghar", "currentLevel": 1, "lettersOppened": 0, "isLettersRemoved": true, "revealedLettersIndex": null}})");
    settings->SetString("SOLVE_PUZZLES", R"({"ghar": {"currentLevel": 1, "solvedLevels": [0]}})");
    DataManager* dm = MakeStore();
    EXPECT_TRUE(dm->daily.days.empty());
    ASSERT_TRUE(dm->levelInfo.contains("ghar_1"));
    EXPECT_EQ((*dm->savedData.find("ghar"))->solvedLevels, std::vector<int>{0});
    dm->SaveDataToJson(dm->savesPath());
    // An empty record creates no file, so a player who never opens the daily riddle keeps the same
    // set of files as before.
    EXPECT_FALSE(realFolder->Exists("daily.json"));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "write daily.json"), 0);
}

TEST_F(DailyEntry, ADamagedEntryIsMovedAsideAndCostsNothingElse) {
    // A text cut off in the middle of a date, valid JSON whose days is a number, and a wrong root
    // that the folder also refuses to move.
    struct Case {
        const char* text;
        bool refuseAside;
    } cases[] = {{"{\"days\": [{\"date\": \"2027-01-0", false}, {"{\"days\": 7}", false}, {"[]", true}};
    for (const auto& c : cases) {
        eng::World::Get().Reset();
        PutContent();
        Write("saves.json", R"({"ghar_2": {"sectionName": "ghar", "currentLevel": 2, "lettersOppened": 1, "isLettersRemoved": false, "revealedLettersIndex": [0]}})");
        Write("daily.json", c.text);
        settings->SetString("SOLVE_PUZZLES", R"({"ghar": {"currentLevel": 2, "solvedLevels": [0, 1]}})");
        settings->SetInt("COINS", 31);
        folder->refuseMoveAside = c.refuseAside;
        DataManager* dm = MakeStore();
        EXPECT_TRUE(dm->daily.days.empty()) << c.text;
        EXPECT_TRUE(dm->levelInfo.contains("ghar_2")) << c.text;
        EXPECT_EQ((*dm->savedData.find("ghar"))->solvedLevels, (std::vector<int>{0, 1})) << c.text;
        EXPECT_EQ(dm->GetCoinsCount(), 31) << c.text;
        daily::Record(dm->daily, Day(2027, 1, 5));
        dm->SaveDataToJson(dm->savesPath());
        if (c.refuseAside) {
            // When the damaged file cannot be moved, keeping it wins over storing the new day: 5
            // January is recorded in memory and the save leaves the file as it was.
            EXPECT_EQ(Read("daily.json"), c.text);  // never written over
        } else {
            EXPECT_EQ(Read("daily.json.corrupt-1"), c.text);
            // Once the old text is out of the way the name is free, and the new file holds just
            // the day recorded after the damage.
            daily::DailyRecord back;
            ASSERT_TRUE(daily::ReadDaily(Read("daily.json"), back, nullptr));
            EXPECT_EQ(back.days.size(), 1u);
            realFolder->Remove("daily.json.corrupt-1");
        }
        EXPECT_EQ(Read("saves.json").find("\"ghar_2\"") != std::string::npos, true);
        // The folder is shared by the cases, so the refusal and the leftover files are cleared
        // before the next one, which expects the suffix 1 again.
        folder->refuseMoveAside = false;
        realFolder->Remove("daily.json");
    }
}

TEST_F(DailyEntry, StreakBonusFromTheConfigurationWithASmallDefault) {
    struct Case {
        const char* config;
        bool reads;
        int bonus;
    } cases[] = {{"{}", true, 5}, {R"({"dailyStreakBonus": 12})", true, 12}, {R"({"dailyStreakBonus": "12"})", false, 5}};
    for (const auto& c : cases) {
        // A new object for each case, so the 12 read before cannot pass for the default. A bonus
        // given as text fails the read and leaves 5 in place.
        RemoteConfig rc;
        EXPECT_EQ(ReadRemoteConfig(c.config, rc, nullptr), c.reads) << c.config;
        EXPECT_EQ(rc.dailyStreakBonus, c.bonus) << c.config;
    }
}

}  // namespace
