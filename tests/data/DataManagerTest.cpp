// The game data store: lookups through the display-order list, saving, coins and flags.
#include <filesystem>
#include <algorithm>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "DataFixture.h"
#include "data/Formats.h"
#include "engine/TestDriver.h"
#include "engine/UI.h"
#include "common/Notice.h"

namespace {

using Journal = std::vector<std::string>;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class Store : public DataFixture {};

TEST_F(Store, FirstStartUsesConfigCoinsAndCreatesRecordsOnLookup) {
    PutContent(SmallCatalogue(), R"({"startCoins": 77})");
    DataManager* dm = MakeStore();
    EXPECT_EQ(dm->GetCoinsCount(), 77);
    // The display order starts as {1}, so row 0 means level 1. That is why the first lookup below
    // creates "ghar_1" and returns the second riddle of the catalogue.
    EXPECT_EQ(dm->temp, std::vector<int>{1});
    EXPECT_EQ(dm->currentLevelNum, 0);
    EXPECT_TRUE(dm->levelInfo.empty());
    EXPECT_TRUE(dm->savedData.empty());
    ASSERT_TRUE(dm->SectionsData);
    EXPECT_EQ(dm->SectionsData->size(), 2u);

    CurrentSection cs = dm->GetData("ghar");
    EXPECT_EQ(dm->currentSectionName, "ghar");
    EXPECT_TRUE(dm->savedData.contains("ghar"));
    ASSERT_TRUE(dm->levelInfo.contains("ghar_1"));
    EXPECT_EQ(dm->levelInfo.size(), 1u);
    // Compares the pointers: the lookup hands out the stored record itself, so a change made
    // through cs is a change in the store.
    EXPECT_EQ(cs.sectionSavedInfo, *dm->levelInfo.find("ghar_1"));
    EXPECT_EQ(cs.sectionSavedInfo->sectionName, "ghar");
    EXPECT_EQ(cs.sectionSavedInfo->currentLevel, 1);
    EXPECT_FALSE(cs.sectionSavedInfo->revealedLettersIndex);
    EXPECT_EQ(cs.puzzleData.rightAnswer, "चाबी");
    EXPECT_EQ(cs.sectionDisplayName, "घर");
    EXPECT_EQ(cs.sectionLength, 6);
    EXPECT_FALSE(eng::Services::Get().data->Exists("saves.json"));  // lookups do not save
}

TEST_F(Store, CurrentRiddleIsTheLevelAtTheRowOfTheDisplayOrder) {
    PutContent();
    DataManager* dm = MakeStore();
    // Each row names a level: row 0 holds 3, so the fourth riddle, "चाँद तारे", is current and its
    // record is "ghar_3".
    dm->temp = {3, 0, 1, 2, 4};
    struct Case {
        int row;
        const char* answer;
        const char* key;
    } cases[] = {{0, "चाँद तारे", "ghar_3"}, {1, "ताला", "ghar_0"}, {4, "विद्यालय", "ghar_4"}};
    // GetData without an argument works on currentSectionName, so the test sets it by hand.
    dm->currentSectionName = "ghar";
    for (const auto& c : cases) {
        dm->currentLevelNum = c.row;
        CurrentSection cs = dm->GetData();
        EXPECT_EQ(cs.puzzleData.rightAnswer, c.answer) << c.row;
        ASSERT_TRUE(dm->levelInfo.contains(c.key)) << c.key;
        EXPECT_EQ(cs.sectionSavedInfo, *dm->levelInfo.find(c.key));
        EXPECT_EQ(cs.sectionSavedInfo->currentLevel, dm->temp[c.row]);
    }
    // The argument names the record's section, the key always comes from currentSectionName.
    dm->currentLevelNum = 1;
    // Row 1 holds level 0, whose record the loop has already made. The existing record is
    // returned, whatever section the argument names.
    auto rec = dm->GetSectionState("ignored");
    EXPECT_EQ(rec, *dm->levelInfo.find("ghar_0"));
}

TEST_F(Store, SetSectionStateOnlyReplacesTheCurrentLevelsRecord) {
    PutContent();
    DataManager* dm = MakeStore();
    // Row 0 is current, so the current key is "ghar_2"; level 5 is in the list but not current.
    dm->temp = {2, 5};
    dm->GetData("ghar");  // creates ghar_2
    auto original = *dm->levelInfo.find("ghar_2");

    // A record for level 5 does not match the current level 2, so it must neither replace "ghar_2"
    // nor be stored under its own key.
    auto otherLevel = std::make_shared<SectionInfo>("ghar", 5);
    dm->SetSectionState(otherLevel);
    EXPECT_EQ(*dm->levelInfo.find("ghar_2"), original);
    EXPECT_FALSE(dm->levelInfo.contains("ghar_5"));

    auto same = std::make_shared<SectionInfo>("ghar", 2);
    same->lettersOppened = 4;
    dm->SetSectionState(same);
    EXPECT_EQ(*dm->levelInfo.find("ghar_2"), same);

    // No record under the current key yet: nothing is added.
    dm->currentLevelNum = 1;
    // This record does match the current row, so the only reason left for ignoring it is that
    // "ghar_5" has no entry to replace.
    dm->SetSectionState(std::make_shared<SectionInfo>("ghar", 5));
    EXPECT_FALSE(dm->levelInfo.contains("ghar_5"));
    EXPECT_EQ(dm->levelInfo.size(), 1u);
}

TEST_F(Store, SavedRecordsAreReadBackAsNewObjectsUntilPutBack) {
    PutContent();
    DataManager* dm = MakeStore();
    CurrentSection cs = dm->GetData("ghar");
    auto rec = cs.sectionSavedInfo;
    rec->revealedLettersIndex = std::vector<int>{1};
    // A successful save reads the file back and refills levelInfo with new objects. The pointer
    // the caller holds is then no longer the stored one, though its values were written.
    dm->SaveGameState(rec);

    auto stored = *dm->levelInfo.find("ghar_1");
    EXPECT_NE(stored, rec);  // stale after the read-back
    ASSERT_TRUE(stored->revealedLettersIndex);
    EXPECT_EQ(*stored->revealedLettersIndex, std::vector<int>{1});

    // A change to the old object stays invisible to the store until SetSectionState puts that
    // object back. Code that keeps a record across a save has to do the same, or its later changes
    // are not saved.
    rec->lettersOppened = 3;
    EXPECT_EQ(stored->lettersOppened, 0);
    dm->SetSectionState(rec);
    EXPECT_EQ(*dm->levelInfo.find("ghar_1"), rec);
}

TEST_F(Store, SaveWritesSettingsBeforeTheRiddleFileAndAtomically) {
    PutContent();
    DataManager* dm = MakeStore();
    dm->GetData("खेल");
    dm->EarnCoins(5);
    // EarnCoins has already written COINS, so the journal is emptied to leave just the entries of
    // the save.
    journal.clear();
    dm->SaveGameState(nullptr);

    // Comparing the whole list checks the order and also that nothing is written twice. Coins and
    // section progress are saved before the riddle file is touched, so a failure there cannot cost
    // them.
    Journal expected{"set COINS", "set SOLVE_PUZZLES", "settings saved", "write saves.json"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(dm->savesPath(), realFolder->PathOf("saves.json"));

    const std::string saves = Read("saves.json");
    EXPECT_NE(saves.find("\"खेल_1\": {"), std::string::npos) << saves;
    // The 40 coins of an empty config plus the 5 earned.
    EXPECT_EQ(settings->GetInt("COINS", 0), 45);
    const std::string progress = settings->GetString("SOLVE_PUZZLES", "");
    // The section's own currentLevel is still 0 although the record just saved is "खेल_1": a
    // lookup creates the progress entry without copying the level into it.
    EXPECT_EQ(progress, "{\n  \"खेल\": {\n    \"currentLevel\": 0,\n    \"solvedLevels\": []\n  }\n}");
    // No partly written temporary file is left behind.
    for (auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(Store, FailedWriteKeepsTheOldFileAndThisSessionsProgress) {
    PutContent();
    DataManager* dm = MakeStore();
    dm->GetData("ghar");
    dm->SaveGameState(nullptr);
    const std::string before = Read("saves.json");

    folder->failWritesOf = "saves.json";
    dm->currentLevelNum = 0;
    // Row 0 now means level 4, so the next lookup makes a record that the file on disk does not
    // have.
    dm->temp = {4};
    dm->GetData("ghar");  // new record ghar_4, only in memory
    dm->SaveGameState(nullptr);
    EXPECT_EQ(Read("saves.json"), before);
    // Reading the file back after a failed write would load the older contents and drop "ghar_4".
    // The read-back must therefore depend on the write having succeeded.
    EXPECT_TRUE(dm->levelInfo.contains("ghar_4"));  // not replaced by the older file's contents
    EXPECT_TRUE(eng::Log::ContainsError("Could not write " + realFolder->PathOf("saves.json")));

    folder->failWritesOf.clear();
    dm->SaveGameState(nullptr);
    EXPECT_NE(Read("saves.json").find("ghar_4"), std::string::npos);
}

// A full disk: a riddle played on while nothing can be written. The player is told once per
// failure streak, the log says it once, and the save after space comes back writes everything.
TEST_F(Store, AFullDiskIsToldOncePerStreakAndTheNextChangeSavesAgain) {
    PutContent();
    DataManager* dm = MakeStore();
    dm->GetData("ghar");
    dm->SaveGameState(nullptr);
    eng::Driver driver;
    // Each line holds a name followed by position and size. The space in the prefix keeps out
    // objects whose names merely begin with "Notice".
    auto notices = [&] {
        std::vector<std::string> shown;
        for (auto& line : driver.VisibleObjects("Notice"))
            if (line.rfind("Notice ", 0) == 0) shown.push_back(line);
        return shown;
    };
    auto couldNotWrite = [&] { return eng::Log::Count("Could not write " + realFolder->PathOf("saves.json")); };
    ASSERT_TRUE(notices().empty());

    // The second round shows that a successful save ends the streak: without that, the next
    // failure would be neither shown nor logged.
    for (int streak = 1; streak <= 2; ++streak) {
        SCOPED_TRACE("streak " + std::to_string(streak));
        folder->failWritesOf = "saves.json";
        for (int change = 0; change < 15; ++change) {  // every tap of a riddle saves
            dm->EarnCoins(1);
            dm->SaveGameState(nullptr);
            Frames(1);
        }
        // The log is not cleared between rounds, so one line per streak makes the total equal to
        // the streak number, despite 15 failed saves in each.
        EXPECT_EQ(couldNotWrite(), streak);
        auto shown = notices();
        ASSERT_EQ(shown.size(), 1u);
        // Splits the line into name, x, y, width and height, to check that the whole strip lies
        // inside the screen.
        std::istringstream in(shown[0]);
        std::string name;
        float x, y, w, h;
        in >> name >> x >> y >> w >> h;
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
        EXPECT_LE(x + w, eng::Screen::width());
        EXPECT_LE(y + h, eng::Screen::height());
        auto* label = eng::Driver::Find("Notice")->Find("Text")->GetComponent<eng::Text>();
        EXPECT_EQ(label->text(), common::kSaveFailedNotice);
        // Lets 150 frames pass without a save, so the notice has to go by itself and not because a
        // write succeeded.
        for (int i = 0; i < 5 * 30; ++i) Frames(1);
        EXPECT_TRUE(notices().empty()) << "the message goes after a few seconds";

        folder->failWritesOf.clear();
        // Streak 1 creates "ghar_2" and streak 2 "ghar_3". A key that was never saved before
        // proves that this very save reached the file.
        dm->temp = {streak + 1};
        dm->GetData("ghar");
        dm->SaveGameState(nullptr);  // the next change after space came back
        EXPECT_NE(Read("saves.json").find("ghar_" + std::to_string(streak + 1)), std::string::npos);
        EXPECT_TRUE(notices().empty());
    }
}

// What the notice strip tells the player: its text while it is shown inside the view and
// among the visible labels, "" while it is hidden.
std::string NoticeOnScreen() {
    // The two failure cases return a marker text instead of failing here, so the caller's
    // comparison prints what was wrong with the notice.
    eng::Driver driver;
    eng::GameObject* strip = nullptr;
    for (auto& line : driver.VisibleObjects("Notice"))
        if (line.rfind("Notice ", 0) == 0) strip = eng::Driver::Find("Notice");
    if (!strip) return "";
    const eng::Rect r = eng::Driver::ScreenRect(strip);
    if (r.x < 0 || r.y < 0 || r.xMax() > eng::Screen::width() || r.yMax() > eng::Screen::height())
        return "<shown outside the view>";
    const std::string text = strip->Find("Text")->GetComponent<eng::Text>()->text();
    auto labels = driver.VisibleLabels();
    // Having the right text is not enough: the label must also be listed as visible, which an
    // active strip alone does not prove.
    if (std::find(labels.begin(), labels.end(), text) == labels.end()) return "<text not visible>";
    return text;
}

// Coins and section progress live in the settings file, written at the end of the frame they
// changed in. On a full disk the player who keeps earning coins (the wheel, a rewarded ad, a
// solved riddle) is told once per failure streak, as for the riddle file, and the first change
// after space came back writes the coins.
class StoreOnSettingsFile : public DataFixture {
protected:
    std::unique_ptr<eng::ISettingsStore> fileSettings;
    void SetUp() override {
        DataFixture::SetUp();
        // Built on realFolder, so failWritesOf does not affect it and its writes are not
        // journalled. It must be in place before MakeStore, so that the store loads its coins from
        // it.
        fileSettings = eng::MakeJsonSettingsStore(realFolder.get(), "settings.json");
        eng::Services::Get().settings = fileSettings.get();
    }
    int FileCoins() {
        // Parsed without exceptions: a missing or damaged file gives a value that is not an
        // object, which ends as -1, a count that no test expects.
        auto j = nlohmann::json::parse(Read("settings.json"), nullptr, false);
        return j.is_object() && j.contains("COINS") && j["COINS"].is_number_integer() ? j["COINS"].get<int>() : -1;
    }
};

TEST_F(StoreOnSettingsFile, AFullDiskIsToldOncePerStreakAndTheNextChangeWritesTheCoins) {
    const std::string settingsPath = realFolder->PathOf("settings.json");
    struct Case {
        const char* name;
        bool playsRiddles;  // every change also saves the riddle file, which fails as well
    } cases[] = {{"coins only", false}, {"riddles played", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Destroys the store of the previous case; otherwise MakeStore would only create a second
        // copy that removes itself.
        eng::World::Get().Reset();
        eng::Log::Clear();
        PutContent();
        DataManager* dm = MakeStore();
        dm->GetData("ghar");
        dm->SaveGameState(nullptr);
        // Settings reach the file at the end of a frame, so these frames let the first, working
        // write finish before the disk "fills up".
        Frames(2);
        ASSERT_EQ(NoticeOnScreen(), "");
        auto cannotWrite = [&] {
            int n = 0;
            for (auto& l : eng::Log::Lines())
                n += l.level == eng::Log::Level::Error && l.text.rfind("Cannot write " + settingsPath + ":", 0) == 0;
            return n;
        };
        const int logsBefore = cannotWrite();

        for (int streak = 1; streak <= 2; ++streak) {
            SCOPED_TRACE("streak " + std::to_string(streak));
            std::filesystem::remove(settingsPath);
            // A directory with something in it can neither be opened as a file nor replaced by a
            // rename, so the failure needs no full disk and no special permissions.
            std::filesystem::create_directories(settingsPath + "/in-the-way");  // every write fails
            if (c.playsRiddles) folder->failWritesOf = "saves.json";
            // The frame belongs to the change: without it the coins would change only in memory
            // and no settings write would be tried.
            auto change = [&] {
                dm->EarnCoins(1);
                if (c.playsRiddles) dm->SaveGameState(nullptr);
                Frames(1);
            };
            for (int i = 0; i < 15; ++i) change();
            // In the second case both files fail at once, and the player still gets the same
            // single message.
            EXPECT_EQ(NoticeOnScreen(), common::kSaveFailedNotice);
            EXPECT_EQ(cannotWrite(), logsBefore + streak);
            // Still failing at every change: the message still goes after its few seconds.
            for (int i = 0; i < 5 * 30; ++i) change();
            // The 150 changes before this all failed too. None of them may show the notice again
            // or add a log line while the streak lasts.
            EXPECT_EQ(NoticeOnScreen(), "");
            EXPECT_EQ(cannotWrite(), logsBefore + streak);

            std::filesystem::remove_all(settingsPath);
            folder->failWritesOf.clear();
            change();
            Frames(1);
            // In the first case, streak 1 adds 15, 150 and 1 coins to the initial 40, so the file
            // holds 206. Coins earned while writes failed are not lost.
            EXPECT_EQ(FileCoins(), dm->GetCoinsCount());
            EXPECT_EQ(eng::MakeJsonSettingsStore(realFolder.get(), "settings.json")->GetInt("COINS", -1),
                      dm->GetCoinsCount());  // what the next start reads
            EXPECT_EQ(NoticeOnScreen(), "");
        }
    }
}

TEST_F(Store, ProgressSurvivesARestart) {
    PutContent();
    DataManager* dm = MakeStore();
    // Row 0 means level 2, so the record to look for after the restart is "खेल_2", not the "खेल_1"
    // of a fresh store.
    dm->temp = {2, 0};
    CurrentSection cs = dm->GetData("खेल");
    cs.sectionSavedInfo->isLettersRemoved = true;
    (*dm->savedData.find("खेल"))->solvedLevels.push_back(2);
    dm->EarnCoins(3);
    dm->SaveGameState(cs.sectionSavedInfo);
    // Ends the store but not the services: the next one finds the same folder and settings, as a
    // new start of the game would.
    eng::World::Get().Reset();
    ASSERT_EQ(DataManager::Instance, nullptr);

    DataManager* again = MakeStore();
    ASSERT_TRUE(again->levelInfo.contains("खेल_2"));
    EXPECT_TRUE((*again->levelInfo.find("खेल_2"))->isLettersRemoved);
    ASSERT_TRUE(again->savedData.contains("खेल"));
    EXPECT_EQ((*again->savedData.find("खेल"))->solvedLevels, std::vector<int>{2});
    // 40 + 3: the saved count is used, not the config's start coins.
    EXPECT_EQ(again->GetCoinsCount(), 43);
}

// A damaged saves.json costs the riddle states in it, never the section progress: over the
// start that finds the damage and two more, each saving as play goes on.
TEST_F(Store, UnreadableSavesAreMovedAsideAndSectionProgressSurvivesLaterStarts) {
    PutContent();
    // Riddle records come from this file and section progress from the settings, so damage here
    // must not affect what the next lines store.
    Write("saves.json", "{\"ghar_1\": {broken");
    settings->SetString("SOLVE_PUZZLES", R"({"ghar": {"currentLevel": 3, "solvedLevels": [1]}})");
    settings->SetInt("COINS", 12);
    DataManager* dm = MakeStore();
    EXPECT_TRUE(dm->levelInfo.empty());
    ASSERT_TRUE(dm->savedData.contains("ghar"));  // the progress itself was fine
    EXPECT_EQ(dm->GetCoinsCount(), 12);
    // The damaged text is kept byte for byte under the new name, so it can still be recovered.
    EXPECT_EQ(Read("saves.json.corrupt-1"), "{\"ghar_1\": {broken");
    EXPECT_TRUE(std::any_of(eng::Log::Lines().begin(), eng::Log::Lines().end(), [](const eng::Log::Line& l) {
        return l.level == eng::Log::Level::Error && l.text.find("saves.json is not readable") == 0;
    }));

    // Each pass loads what the one before it saved. A store that saved empty progress after
    // finding the damage would pass the checks above and fail only here.
    for (int start = 2; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        eng::World::Get().Reset();
        ASSERT_EQ(DataManager::Instance, nullptr);
        eng::Log::Clear();
        dm = MakeStore();
        EXPECT_FALSE(eng::Log::ContainsError("SOLVE_PUZZLES is empty although saves.json exists; starting without section progress"));
        ASSERT_TRUE(dm->savedData.contains("ghar"));
        EXPECT_EQ((*dm->savedData.find("ghar"))->solvedLevels, std::vector<int>{1});
        EXPECT_EQ((*dm->savedData.find("ghar"))->currentLevel, 3);
        dm->GetData("ghar");
        dm->SaveGameState(nullptr);  // the first save of this start
        OrderedMap<std::string, std::shared_ptr<SectionInfo>> back;
        // Reads the file with the game's own reader, which shows that the new file is whole and
        // not merely present.
        EXPECT_TRUE(ReadSaves(Read("saves.json"), back, nullptr));
        EXPECT_TRUE(back.contains("ghar_1"));
    }
    EXPECT_EQ(Read("saves.json.corrupt-1"), "{\"ghar_1\": {broken");  // still kept
}

TEST_F(Store, UnreadableSavesThatCannotBeMovedAreNeverOverwritten) {
    PutContent();
    Write("saves.json", "{broken");
    // Set before MakeStore, because the damaged file is moved aside while the store loads.
    folder->refuseMoveAside = true;
    DataManager* dm = MakeStore();
    EXPECT_TRUE(dm->levelInfo.empty());
    dm->GetData("ghar");
    dm->SaveGameState(nullptr);
    // With no copy elsewhere, this file is the only trace of the player's records, so saving has
    // to leave it alone for the session.
    EXPECT_EQ(Read("saves.json"), "{broken");
    EXPECT_TRUE(dm->levelInfo.contains("ghar_1"));  // this session's records stay in memory
}

TEST_F(Store, UnreadableProgressIsKeptUnderAnotherKey) {
    PutContent();
    // The riddle file is good and only the progress is damaged, so the records must load even
    // though the progress starts empty.
    Write("saves.json", R"({"ghar_0": {"sectionName": "ghar", "currentLevel": 0}})");
    settings->SetString("SOLVE_PUZZLES", "{not json");
    DataManager* dm = MakeStore();
    EXPECT_TRUE(dm->levelInfo.contains("ghar_0"));
    EXPECT_TRUE(dm->savedData.empty());
    // The unreadable text is copied to a second key because the next save writes SOLVE_PUZZLES
    // anew.
    EXPECT_EQ(settings->GetString("SOLVE_PUZZLES.unreadable", ""), "{not json");
}

TEST_F(Store, BrokenCatalogueOrConfigIsRestoredFromThePackedCopy) {
    const std::string packedCatalogue = *resources->LoadText("Hindi.json");
    const std::string packedConfig = *resources->LoadText("RemoteConfig.json");
    // Read through the game's reader to learn the start coins that the restored config must give.
    RemoteConfig packed;
    ASSERT_TRUE(ReadRemoteConfig(packedConfig, packed, nullptr));
    const std::string good = R"({"startCoins": 5})";
    using Text = std::optional<std::string>;  // nullopt: no file at all
    // The flags say which file should be replaced by the packed copy. Being valid JSON is not
    // enough: "[1, 2]" is not an object and "lots" is not a number.
    struct Case {
        Text catalogue, config;
        bool catalogueBroken, configBroken;
    } cases[] = {
        {SmallCatalogue(), good, false, false},
        {"", good, true, false},
        {"{\"ghar\": ", good, true, false},
        {"[1, 2]", good, true, false},
        {std::nullopt, good, true, false},
        {SmallCatalogue(), "", false, true},
        {SmallCatalogue(), "{oops", false, true},
        {SmallCatalogue(), R"({"startCoins": "lots"})", false, true},
        {SmallCatalogue(), std::nullopt, false, true},
        {std::nullopt, std::nullopt, true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("case " + std::to_string(n++));
        eng::World::Get().Reset();
        eng::Log::Clear();
        // Removed first because the case before left its files, possibly restored ones, and an
        // absent text must mean an absent file.
        realFolder->Remove("Hindi.json");
        realFolder->Remove("LocalRemoteConfig.json");
        if (c.catalogue) Write("Hindi.json", *c.catalogue);
        if (c.config) Write("LocalRemoteConfig.json", *c.config);

        DataManager* dm = MakeStore();
        ASSERT_TRUE(dm->SectionsData);
        ASSERT_TRUE(dm->remoteConfig);
        if (c.catalogueBroken) {
            EXPECT_EQ(Read("Hindi.json"), packedCatalogue);
            // The small catalogue has exactly two sections, so a larger number shows that the
            // packed one is in use and not just written to disk.
            EXPECT_GT(dm->SectionsData->size(), 2u);
        } else {
            EXPECT_EQ(dm->SectionsData->size(), 2u);
        }
        if (c.configBroken) {
            EXPECT_EQ(Read("LocalRemoteConfig.json"), packedConfig);
            // No case earns or saves coins, so the count comes from the config each time: 5 from
            // the good one, or the packed value.
            EXPECT_EQ(dm->GetCoinsCount(), packed.startCoins);
        } else {
            EXPECT_EQ(dm->GetCoinsCount(), 5);
        }
        int errors = 0;
        for (auto& l : eng::Log::Lines()) errors += l.level == eng::Log::Level::Error;
        // One error for each restored file and none for a good one: 0 in the first case, 2 in the
        // last.
        EXPECT_EQ(errors, int(c.catalogueBroken) + int(c.configBroken));
    }
}

TEST_F(Store, BadLookupsLogInsteadOfCrashing) {
    PutContent();
    DataManager* dm = MakeStore();

    CurrentSection none = dm->GetData("no-such-section");
    // The name is taken over even though the lookup fails, so later calls without an argument
    // refer to the unknown section until another is named.
    EXPECT_EQ(dm->currentSectionName, "no-such-section");
    EXPECT_EQ(none.sectionSavedInfo, nullptr);
    EXPECT_TRUE(eng::Log::ContainsError("GetData: the catalogue has no section 'no-such-section'"));
    EXPECT_EQ(dm->GetPuzzlesData("no-such-section"), nullptr);
    ASSERT_NE(dm->GetPuzzlesData("ghar"), nullptr);
    EXPECT_EQ(dm->GetPuzzlesData("ghar")->size(), 6u);

    // Row past the display-order list: row 0 is used.
    dm->temp = {2, 0};
    dm->currentLevelNum = 7;
    CurrentSection cs = dm->GetData("ghar");
    // Row 0 holds level 2, the third riddle.
    EXPECT_EQ(cs.puzzleData.rightAnswer, "किताब");
    EXPECT_TRUE(eng::Log::ContainsError("Row 7 is outside the display-order list of 2; using row 0"));

    // A section shortened under the saved position: the lookup fails softly, keeping the riddle
    // of the previous lookup.
    eng::Log::Clear();
    dm->temp = {5};
    dm->currentLevelNum = 0;
    cs = dm->GetData("खेल");
    // The section itself was found, so its length is filled in although level 5 does not exist in
    // it.
    EXPECT_EQ(cs.sectionLength, 3);
    EXPECT_EQ(cs.puzzleData.rightAnswer, "किताब");
    EXPECT_TRUE(eng::Log::ContainsError("GetData: saved level 5 is outside section 'खेल' of 3 riddles"));

    // No display-order list at all: level 0.
    dm->temp.clear();
    cs = dm->GetData("ghar");
    EXPECT_TRUE(eng::Log::ContainsError("The display-order list is empty; using level 0"));
    // Level 0 is the first riddle. A record is made for it too, so the caller can play on.
    EXPECT_EQ(cs.puzzleData.rightAnswer, "ताला");
    ASSERT_NE(cs.sectionSavedInfo, nullptr);
    EXPECT_EQ(cs.sectionSavedInfo->currentLevel, 0);
}

TEST_F(Store, SecondCopyRemovesItselfWithoutLoadingOrSubscribing) {
    PutContent();
    DataManager* dm = MakeStore();
    // Counted before the copy is made: a second subscriber would mean a second save for each
    // event.
    const auto subscribers = LevelManager::OnDataSave.Count();
    realFolder->Remove("Hindi.json");  // a copy that loaded would restore it
    eng::GameObject* second = CreateDataManager();
    EXPECT_EQ(DataManager::Instance, dm);
    // Destruction may wait until the end of the frame, so being switched off is enough at this
    // point. After the two frames below, one store must be left.
    EXPECT_TRUE(second->destroyed() || !second->activeSelf());
    EXPECT_EQ(LevelManager::OnDataSave.Count(), subscribers);
    EXPECT_FALSE(realFolder->Exists("Hindi.json"));
    Frames(2);
    EXPECT_EQ(eng::World::Get().FindObjectsOfType<DataManager>(true).size(), 1u);
    EXPECT_EQ(DataManager::Instance, dm);
    // The store survives scene loads.
    EXPECT_EQ(dm->gameObject()->parent(), nullptr);
    // Being a root object is not proof by itself, so the store is also looked for among the roots
    // that are kept between scenes.
    bool persistent = false;
    for (auto& r : eng::World::Get().persistentRoots()) persistent |= r.get() == dm->gameObject();
    EXPECT_TRUE(persistent);
}

TEST_F(Store, SettingsFlagsToggleWithFeedbackOnlyWhenSwitchedOn) {
    PutContent();
    DataManager* dm = MakeStore();
    // Nothing is stored yet, so the flag reads as on. SetVibrate takes no value: it flips the
    // flag, stores it and returns the new state.
    EXPECT_EQ(dm->IsVibrate(), 1);
    EXPECT_EQ(dm->SetVibrate(), 0);
    EXPECT_EQ(settings->GetInt("VIBRATEPPSKEY", -1), 0);
    EXPECT_TRUE(haptics->calls.empty());
    EXPECT_EQ(dm->SetVibrate(), 1);
    EXPECT_EQ(settings->GetInt("VIBRATEPPSKEY", -1), 1);
    // Only the switch from 0 to 1 gives an effect, so the player feels what was turned on and
    // turning it off stays silent.
    EXPECT_EQ(haptics->calls, std::vector<std::string>{"effect 3"});

    haptics->calls.clear();
    // Still 1 after the vibration toggles: the two flags are independent, and each has its own
    // kind of feedback.
    EXPECT_EQ(dm->IsTaptic(), 1);
    EXPECT_EQ(dm->SetTaptic(), 0);
    EXPECT_TRUE(haptics->calls.empty());
    EXPECT_EQ(dm->SetTaptic(), 1);
    EXPECT_EQ(haptics->calls, std::vector<std::string>{"heavy"});

    EXPECT_TRUE(dm->ShowPrivacy());
    // Unlike the two toggles, this sets the given value, so repeating a call does not flip it
    // back.
    dm->SetPrivacy(false);
    EXPECT_EQ(settings->GetInt("PRIVACYPPSKEY", -1), 0);
    EXPECT_FALSE(dm->ShowPrivacy());
    dm->SetPrivacy(true);
    EXPECT_TRUE(dm->ShowPrivacy());
}

class Coins : public DataFixture {
protected:
    DataManager* dm = nullptr;
    eng::Text* label = nullptr;
    int updates = 0;

    void SetUp() override {
        DataFixture::SetUp();
        // Just below 1000, so that one earning of 10 takes the label past the point where it is
        // shortened.
        PutContent(SmallCatalogue(), R"({"startCoins": 998})");
        dm = MakeStore();
        CreateMusicManager();
        auto* counter = eng::GameObject::Create("CoinCounter");
        // The store is never handed this label; the tag is what links them.
        counter->SetTag("coinText");
        label = counter->AddComponent<eng::Text>();
        Frames(1);  // the player registers its clips when it first runs
        // Drops sounds from the start-up, so the lists below hold only what spending or earning
        // played.
        audio.oneShots.clear();
        // The argument of SpendCoins is an index into this list: hint 0 costs 30, hint 1 costs 20
        // and hint 2 costs 5.
        LevelManager::hintsCost = {30, 20, 5};
        DataManager::coinsUpdated.Subscribe([this] { ++updates; });
    }
};

TEST_F(Coins, SpendingPlaysCoinsAndRefreshesTheLabelWithoutTheEarnEvent) {
    dm->SpendCoins(2, nullptr);
    // 998 - 5 = 993.
    EXPECT_EQ(dm->GetCoinsCount(), 993);
    EXPECT_EQ(settings->GetInt("COINS", 0), 993);
    EXPECT_EQ(audio.oneShots, std::vector<std::string>{"coins.wav"});
    EXPECT_EQ(label->text(), "993");
    // The label has changed although the event was not raised, so spending refreshes it directly.
    // Code that listens to coinsUpdated does not hear of spending.
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(eng::Tweens::ActiveCount(), 0);  // no object, no pulse

    auto* group = eng::GameObject::Create("Group");
    // Takes 30 from 993. The object passed in is what gets the pulse, hence the active tween.
    dm->SpendCoins(0, group);
    EXPECT_EQ(dm->GetCoinsCount(), 963);
    EXPECT_GT(eng::Tweens::ActiveCount(), 0);

    // The list has three costs, so index 3 is past its end and must not be read.
    dm->SpendCoins(3, nullptr);  // no such hint: nothing charged
    EXPECT_EQ(dm->GetCoinsCount(), 963);
}

TEST_F(Coins, EarningRaisesTheEventOnceAndPlaysNothing) {
    dm->EarnCoins(10);
    EXPECT_EQ(dm->GetCoinsCount(), 1008);
    EXPECT_EQ(settings->GetInt("COINS", 0), 1008);
    // One event for each call, not one for each coin.
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(audio.oneShots.empty());
    // Counts from a thousand up are shortened, so 1008 shows as "1K" while 993 above was shown in
    // full. The exact number is kept in the settings.
    EXPECT_EQ(label->text(), "1K");
}

}  // namespace

// A balance near the top of the counter stays there: no amount earned or price charged wraps it
// round, and the next start reads what was stored.
TEST_F(StoreOnSettingsFile, CoinsSaturateInsteadOfWrappingAndTheNextStartReadsThem) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        int start;
        int earn;   // EarnCoins(earn) when not 0
        int price;  // else SpendCoins at this price (a hint's price taken from the configuration)
        int expected;
    } cases[] = {
        {"earning past the top", kMax - 5, 10, 0, kMax},
        {"earning the largest amount at once", 40, kMax, 0, kMax},
        {"earning at the top", kMax, 1, 0, kMax},
        {"a negative price at the top", kMax - 1, 0, -10, kMax},
        {"a price larger than the balance", 5, 0, kMax, 0},
        {"a negative amount earned below nothing", 3, -kMax, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::World::Get().Reset();
        fileSettings.reset();
        std::filesystem::remove(realFolder->PathOf("settings.json"));
        fileSettings = eng::MakeJsonSettingsStore(realFolder.get(), "settings.json");
        eng::Services::Get().settings = fileSettings.get();
        PutContent(SmallCatalogue(), "{\"startCoins\": " + std::to_string(c.start) + "}");
        DataManager* dm = MakeStore();
        if (c.earn != 0) {
            dm->EarnCoins(c.earn);
        } else {
            LevelManager::hintsCost = {c.price};
            dm->SpendCoins(0, nullptr);
        }
        EXPECT_EQ(dm->GetCoinsCount(), c.expected);
        dm->SaveGameState(nullptr);
        eng::World::Get().Reset();
        fileSettings.reset();
        fileSettings = eng::MakeJsonSettingsStore(realFolder.get(), "settings.json");
        eng::Services::Get().settings = fileSettings.get();
        EXPECT_EQ(FileCoins(), c.expected);
        EXPECT_EQ(MakeStore()->GetCoinsCount(), c.expected) << "after a restart";
    }
}

// Damaged records are checked against their keys when read: a solved riddle counts once toward
// the unlocks and only when it is one of its section's (one solved past the end of the section is
// not counted but stays on disk, for a longer catalogue to count again); a riddle state is kept
// only under its own key with a level index of 0 or more. What is left is what the next save
// writes and the next start reads.
TEST_F(Store, DamagedRecordsAreCheckedAgainstTheirKeysOnRead) {
    struct Case {
        const char* name;
        const char* progress;  // SOLVE_PUZZLES
        const char* saves;     // saves.json
        std::vector<int> solved;   // "ghar" as counted
        int row;                   // "ghar" currentLevel
        std::vector<std::string> records;
        std::vector<int> stored;   // "ghar" solvedLevels written back by a save
    } cases[] = {
        {"sound", R"({"ghar": {"currentLevel": 2, "solvedLevels": [0, 3]}})", R"({"ghar_0": {"sectionName": "ghar", "currentLevel": 0}})",
         {0, 3}, 2, {"ghar_0"}, {0, 3}},
        {"a riddle solved twice", R"({"ghar": {"currentLevel": 0, "solvedLevels": [1, 1, 2, 1]}})", "{}", {1, 2}, 0, {}, {1, 2}},
        {"negative and past the end", R"({"ghar": {"currentLevel": 0, "solvedLevels": [-1, 0, 6, 5, 99]}})", "{}", {0, 5}, 0, {}, {0, 5, 6, 99}},
        {"a negative row", R"({"ghar": {"currentLevel": -3, "solvedLevels": [0]}})", "{}", {0}, 0, {}, {0}},
        {"a record under another key", "{}",
         R"({"ghar_0": {"sectionName": "ghar", "currentLevel": 4}, "ghar_1": {"sectionName": "ghar", "currentLevel": 1}})", {}, 0,
         {"ghar_1"}, {}},
        {"a negative level", "{}", R"({"ghar_-1": {"sectionName": "ghar", "currentLevel": -1}, "x_2": {"sectionName": "ghar", "currentLevel": 2}})",
         {}, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::World::Get().Reset();
        PutContent();
        Write("saves.json", c.saves);
        settings->SetString("SOLVE_PUZZLES", c.progress);
        DataManager* dm = MakeStore();
        std::vector<int> solved;
        int row = 0;
        if (auto* g = dm->savedData.find("ghar"); g && *g) {
            solved = (*g)->solvedLevels;
            row = (*g)->currentLevel;
        }
        EXPECT_EQ(solved, c.solved);
        EXPECT_EQ(row, c.row);
        std::vector<std::string> records;
        for (auto& [key, r] : dm->levelInfo) records.push_back(key);
        EXPECT_EQ(records, c.records);

        dm->SaveGameState(nullptr);
        OrderedMap<std::string, std::shared_ptr<DataToSave>> written;
        ASSERT_TRUE(ReadProgress(settings->GetString("SOLVE_PUZZLES", ""), written, nullptr));
        std::vector<int> stored;
        if (auto* g = written.find("ghar"); g && *g) stored = (*g)->solvedLevels;
        EXPECT_EQ(stored, c.stored);
        eng::World::Get().Reset();
        DataManager* again = MakeStore();
        auto* g = again->savedData.find("ghar");
        EXPECT_EQ(g && *g ? (*g)->solvedLevels : std::vector<int>{}, c.solved) << "after a restart";
    }
}

// A configuration that raises the thresholds later never locks a section the player has had
// open; the raise still applies to the sections not reached yet. Over restarts, as downloads
// replace the local configuration between them.
TEST_F(Store, RaisedThresholdsLeaveOpenedSectionsOpen) {
    struct Case {
        const char* name;
        std::vector<int> solvedInGhar;
        std::vector<int> raised;    // the thresholds of the next start's configuration
        std::vector<int> expected;  // what the store hands the directory
    } cases[] = {
        {"the second section was open", {0, 1, 2}, {0, 10}, {0, 0}},
        {"the second section was never reached", {0}, {0, 10}, {0, 10}},
        {"a raise of a section further on applies", {0, 1, 2}, {0, 10, 40}, {0, 0, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::World::Get().Reset();
        settings->DeleteKey(DataManager::kOpenedSectionsKey);
        settings->DeleteKey("SOLVE_PUZZLES");
        Write("saves.json", "{}");
        PutContent(SmallCatalogue(), R"({"unlockPuzzlesCount": [0, 3]})");
        DataManager* dm = MakeStore();
        dm->GetData("ghar");
        (*dm->savedData.find("ghar"))->solvedLevels = c.solvedInGhar;
        dm->SaveGameState(nullptr);

        eng::World::Get().Reset();
        std::string raised;
        for (int t : c.raised) raised += (raised.empty() ? "" : ", ") + std::to_string(t);
        Write("LocalRemoteConfig.json", "{\"unlockPuzzlesCount\": [" + raised + "]}");
        DataManager* again = MakeStore();
        std::vector<int> handed = again->remoteConfig->unlockPuzzlesCount;
        handed.resize(c.expected.size());
        EXPECT_EQ(handed, c.expected);
    }
}
