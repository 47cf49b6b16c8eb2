// The menus played headless through their real scenes.
#include <algorithm>
#include <sstream>

#include "MenuFixture.h"
#include "ads/Advertising.h"
#include "ads/sdk/MobileAds.h"
#include "menus/DailyRewardManager.h"
#include "menus/DirectoryPopup.h"
#include "menus/PuzzleListItem.h"
#include "menus/PuzzlesListViewController.h"
#include "puzzle/RewardedAd.h"
#include "common/Toast.h"

namespace {

// Matches whole labels only; a label that merely contains the text does not count.
bool HasLabel(const std::vector<std::string>& labels, const std::string& text) {
    return std::find(labels.begin(), labels.end(), text) != labels.end();
}

}  // namespace

// ---- consent ----

TEST_F(MenuFixture, LoaderScreenShowsItsLoadingLineInsideTheWindow) {
    PutPackedContent();
    // Loads the scene without running a frame, unlike Load(), because the loader goes on to the
    // start menu by itself and its line has to be read while it is still there.
    eng::World::Get().LoadSceneImmediate("Loader");
    ASSERT_EQ(driver.SceneName(), "Loader");
    EXPECT_TRUE(HasLabel(driver.VisibleLabels(), "लोड हो रहा है…"));
    auto* line = Find("LoadingText");
    ASSERT_NE(line, nullptr);
    const eng::Rect r = eng::Driver::ScreenRect(line);
    // A line that was never laid out would have no width and would pass the four bounds below, so
    // the width is checked first. The bounds are the 720 x 1280 screen set by the fixture.
    EXPECT_GT(r.width, 0);
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.xMax(), 720);
    EXPECT_LE(r.yMax(), 1280);
}

TEST_F(MenuFixture, FreshInstallShowsConsentAndAcceptLeadsThroughLoaderToStartMenu) {
    PutPackedContent();
    Load("PrivacyPolicy");
    EXPECT_EQ(driver.SceneName(), "PrivacyPolicy");
    ASSERT_TRUE(Visible("AcceptBtn"));
    auto labels = driver.VisibleLabels();
    EXPECT_TRUE(HasLabel(labels, "स्वीकार करें"));
    EXPECT_TRUE(HasLabel(labels, "गोपनीयता नीति पढ़ें"));

    // Each tap opens the page once; the consent screen stays.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver.Tap("ViewPolicyBtn"));
    driver.Frames(2);
    ASSERT_EQ(browser->opened.size(), 3u);
    EXPECT_EQ(browser->opened[0], "https://akshar.games/privacy");
    EXPECT_EQ(driver.SceneName(), "PrivacyPolicy");

    ASSERT_TRUE(driver.Tap("AcceptBtn"));
    driver.Frames(1);
    // 0 means consent was given. The default passed here is 1, so a key that was never written
    // fails the check too.
    EXPECT_EQ(settings->GetInt("PRIVACYPPSKEY", 1), 0);
    // The loader takes a number of frames that the test does not fix. The loop stops at the start
    // menu or after 60 frames, and the check after it reports a loader that got stuck.
    for (int i = 0; i < 60 && driver.SceneName() != "StartMenu"; ++i) driver.Frames(1);
    EXPECT_EQ(driver.SceneName(), "StartMenu");
}

TEST_F(MenuFixture, LaterStartsPassStraightOnAndSettingsBringConsentBack) {
    PutPackedContent();
    settings->SetInt("PRIVACYPPSKEY", 0);
    // Runs a single frame, so the next check sees the consent scene before it has moved on: the
    // button must not flash up even for a returning player.
    Load("PrivacyPolicy", 1);
    EXPECT_FALSE(Visible("AcceptBtn"));
    for (int i = 0; i < 60 && driver.SceneName() != "StartMenu"; ++i) driver.Frames(1);
    ASSERT_EQ(driver.SceneName(), "StartMenu");

    ASSERT_TRUE(driver.Tap("SettingsBtn"));
    driver.Frames(2);
    ASSERT_TRUE(driver.Tap("PrivacyRow"));
    driver.Frames(3);
    // The privacy row withdraws consent by writing 1. With 0 as the default, only a value that was
    // really stored passes.
    EXPECT_EQ(settings->GetInt("PRIVACYPPSKEY", 0), 1);
    EXPECT_EQ(driver.SceneName(), "PrivacyPolicy");
    EXPECT_TRUE(Visible("AcceptBtn"));
}

// ---- sections directory ----

class DirectoryTest : public MenuFixture {
protected:
    // The base SetUp has to come first, because it creates the data folder, settings and services
    // that the lines after it write to. Nothing is loaded here, so each test can still store its
    // own progress before opening the directory.
    void SetUp() override {
        MenuFixture::SetUp();
        // Display order by orderNumber: B (1), A (2), C (3), D (3, after C as stored).
        PutContent(MakeCatalogue({{"A", "अ-खंड", 2, 8}, {"B", "ब-खंड", 1, 12}, {"C", "स-खंड", 3, 6}, {"D", "द-खंड", 3, 5}}),
                   R"({"unlockPuzzlesCount": [0, 10]})");
        settings->SetInt("PRIVACYPPSKEY", 0);
    }
};

TEST_F(DirectoryTest, FirstSectionOpenOthersLockedWithCounts) {
    // 4 solved in B, 3 in A (A itself is still locked), 2 in C.
    PutProgress(R"({"A": {"currentLevel": 0, "solvedLevels": [0, 1, 2]},
                    "B": {"currentLevel": 0, "solvedLevels": [5, 1, 2, 0]},
                    "C": {"currentLevel": 0, "solvedLevels": [0, 1]}})");
    OpenDirectory();

    // The number in Section_N is the display position, not the place in the catalogue, so
    // Section_0 is B, which has order number 1 although it is listed second.
    EXPECT_EQ(LabelOf("Section_0/Text1"), "ब-खंड");
    EXPECT_EQ(LabelOf("Section_0/solvedText"), "4/12");
    EXPECT_TRUE(Visible("Section_0/MaskImage"));
    EXPECT_FALSE(Visible("Section_0/lockImage"));

    // Position 1 (A): 4 + 3 = 7 of 10.
    EXPECT_EQ(LabelOf("Section_1/Text1"), "स्तर 2");
    EXPECT_EQ(LabelOf("Section_1/lockText"), "3 पहेलियाँ सुलझाएँ");
    EXPECT_TRUE(Visible("Section_1/lockImage"));
    EXPECT_FALSE(Visible("Section_1/MaskImage"));
    EXPECT_FALSE(Visible("Section_1/solvedText"));
    // Position 2 (C) past the configured list: the step of 10 continues to 20; C's own 2 count.
    EXPECT_EQ(LabelOf("Section_2/lockText"), "11 पहेलियाँ सुलझाएँ");
    // Position 3 (D): same order number as C, stored after it.
    EXPECT_EQ(LabelOf("Section_3/Text1"), "स्तर 4");
    // The step of 10 goes on to a threshold of 30. B, A and C have 4 + 3 + 2 = 9 solved and D has
    // no saved progress, so 30 - 9 = 21 are left.
    EXPECT_EQ(LabelOf("Section_3/lockText"), "21 पहेलियाँ सुलझाएँ");

    // A locked tile only shakes, buzzes and plays "wrong".
    ASSERT_TRUE(driver.Tap("Section_1"));
    driver.Frames(2);
    EXPECT_EQ(driver.SceneName(), "StartMenu");
    EXPECT_GE(OneShots("wrong"), 1);
    EXPECT_NE(std::find(haptics->calls.begin(), haptics->calls.end(), "effect 1"), haptics->calls.end());

    // An open tile makes its section current and opens the level list.
    ASSERT_TRUE(driver.Tap("Section_0"));
    driver.Frames(3);
    EXPECT_EQ(driver.SceneName(), "PuzzlesScene");
    ASSERT_NE(DataManager::Instance, nullptr);
    // The current section is kept by its catalogue key, B, not by the title that the tile shows.
    EXPECT_EQ(DataManager::Instance->currentSectionName, "B");
    EXPECT_GE(OneShots("blup"), 1);
}

TEST_F(DirectoryTest, ThresholdReachedOpensTheNextSectionAndMissingThumbnailIsLogged) {
    // 4 solved in A and 6 in B make exactly 10, the threshold of the second tile, so this also
    // proves that reaching the number is enough and it need not be passed.
    PutProgress(R"({"A": {"currentLevel": 0, "solvedLevels": [0, 1, 2, 3]},
                    "B": {"currentLevel": 0, "solvedLevels": [0, 1, 2, 3, 4, 5]}})");
    OpenDirectory();
    EXPECT_EQ(LabelOf("Section_1/Text1"), "अ-खंड");
    EXPECT_EQ(LabelOf("Section_1/solvedText"), "4/8");
    // These made-up sections have no packed thumbnails.
    EXPECT_TRUE(eng::Log::ContainsError("No sprite (0) founded in B"));
}

TEST_F(DirectoryTest, TwoBackPressesWithinHalfASecondQuit) {
    OpenDirectory();
    driver.PressKey(eng::Key::Escape);
    driver.Wait(0.6f);
    EXPECT_FALSE(BackQuits()) << "presses 0.6 s apart";

    // The press made inside BackQuits() above could still begin a new pair. Waiting longer than
    // half a second lets it lapse, so the next two presses are judged alone.
    driver.Wait(0.6f);
    driver.PressKey(eng::Key::Escape);
    driver.Wait(0.3f);
    EXPECT_TRUE(BackQuits()) << "presses 0.3 s apart";
}

// Hiding the directory ends its routines; showing it again starts them afresh: one Back press
// before the on-screen back arrow must not count towards a quit later, and the pulse comes back.
TEST_F(DirectoryTest, ShownAgainItCountsBackPressesAfreshAndPulsesAgain) {
    OpenDirectory();
    driver.PressKey(eng::Key::Escape);
    driver.Wait(0.2f);
    ASSERT_TRUE(driver.Tap("DirectoryBackBtn"));
    driver.Frames(2);
    ASSERT_FALSE(Visible("directorys"));
    // Longer than the half-second window, so a press that still counts after this can only come
    // from a state left behind when the directory was hidden.
    driver.Wait(1.0f);
    ASSERT_TRUE(driver.Tap("PlayBtn"));
    driver.Frames(2);
    ASSERT_TRUE(Visible("directorys"));

    auto* tile = Find("Section_0");
    ASSERT_NE(tile, nullptr);
    const float rest = tile->transform()->localScale.x;
    // Keeps the largest scale seen over 60 frames, two seconds of play, so the test does not
    // depend on the frame in which the pulse peaks.
    float largest = rest;
    for (int i = 0; i < 60; ++i) {  // the first pulse comes 1 s after the directory is shown
        driver.Frames(1);
        largest = std::max(largest, tile->transform()->localScale.x);
    }
    EXPECT_GT(largest, rest + 0.02f) << "the tiles pulse again";

    EXPECT_FALSE(BackQuits()) << "a single press in the directory shown again";
    driver.Wait(0.2f);
    EXPECT_TRUE(BackQuits()) << "two presses 0.2 s apart";
}

TEST_F(MenuFixture, EmptyCatalogueBuildsNoTilesAndLogsNothing) {
    // An empty catalogue is valid data, unlike a missing data store. Only the missing store logs
    // the set-up message, as the grid fitting test below shows.
    PutContent("{}");
    settings->SetInt("PRIVACYPPSKEY", 0);
    OpenDirectory();
    auto* grid = Find("Grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->childCount(), 0);
    EXPECT_FALSE(eng::Log::ContainsError("You should set up Tasks Data in Data Manager"));
}

TEST_F(MenuFixture, GridFittingKeepsTwoRowsInAShortPanel) {
    // The panel is built by hand instead of loading a scene, so the fitting works on known sizes:
    // a panel 500 high against a design height of 1000.
    auto* canvas = eng::GameObject::Create("C");
    canvas->AddComponent<eng::Canvas>();
    auto* panel = eng::GameObject::Create("Grid", canvas);
    panel->transform()->sizeDelta = {640, 500};
    auto* grid = panel->AddComponent<eng::GridLayoutGroup>();
    grid->cellSize = {300, 360};
    auto* popup = panel->AddComponent<DirectoryPopup>();  // logs: no store here
    // Set before any frame runs. The spacing is scaled by the panel's height over this height,
    // which is where the 500 / 1000 in the numbers below comes from.
    popup->startGridPanelSize = {640, 1000};
    driver.Frames(2);
    // Padding 15, spacing 500 * 16 / 1000 = 8, cell 300 wide; 2 * 360 > 500 so 250 - 8.
    EXPECT_FLOAT_EQ(grid->padding.left, 15);
    EXPECT_FLOAT_EQ(grid->padding.right, 15);
    EXPECT_FLOAT_EQ(grid->spacing.y, 8);
    EXPECT_FLOAT_EQ(grid->cellSize.x, 300);
    EXPECT_FLOAT_EQ(grid->cellSize.y, 242);
    EXPECT_TRUE(eng::Log::ContainsError("You should set up Tasks Data in Data Manager"));
}

// ---- level list ----

class LevelListTest : public MenuFixture {
protected:
    // Content, consent and progress are stored before the start menu loads, then the section is
    // opened as a player would do it. The helper's fatal checks also count here: if one fails in
    // SetUp, gtest skips the body of the test.
    void SetUp() override {
        MenuFixture::SetUp();
        PutContent(MakeCatalogue({{"X", "एक्स", 1, 5}}));
        settings->SetInt("PRIVACYPPSKEY", 0);
        PutProgress(R"({"X": {"currentLevel": 3, "solvedLevels": [3, 0, 1]}})");
        Load("StartMenu");
        OpenFirstSection(3);
    }
    // Finds a row by its display position, which is not the riddle's index. The result is null
    // when there is no such row or it lacks the component.
    PuzzleListItem* Row(int r) {
        auto* go = Find("Row_" + std::to_string(r));
        return go ? go->GetComponent<PuzzleListItem>() : nullptr;
    }
};

TEST_F(LevelListTest, SolvedFirstThenOpenWithThePlayMarker) {
    auto* dm = DataManager::Instance;
    ASSERT_NE(dm, nullptr);
    // temp maps rows to riddles: first the solved ones in the order they were solved, 3, 0, 1,
    // then the open ones, 2 and 4.
    EXPECT_EQ(dm->temp, (std::vector<int>{3, 0, 1, 2, 4}));

    auto* ctl = eng::World::Get().FindObjectOfType<PuzzlesListViewController>();
    ASSERT_NE(ctl, nullptr);
    for (int r = 0; r < 3; ++r) {
        auto* row = Row(r);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->IndexText->text(), std::to_string(r + 1) + ".") << "row label is the row position";
        EXPECT_TRUE(row->middleText->gameObject()->activeSelf());
        EXPECT_FALSE(row->leftAndMiddleText->gameObject()->activeSelf());
    }
    // Row 0 holds riddle index 3, and the made-up answers are numbered from 1, hence the 4 at the
    // end. A solved row shows its answer, an open one its question.
    EXPECT_EQ(Row(0)->middleText->text(), "उत्तर4");
    EXPECT_EQ(Row(1)->middleText->text(), "उत्तर1");
    EXPECT_EQ(Row(0)->puzzleStatusImage->sprite, ctl->solvedSprite);

    // Open rows: the shortened question, the open sprite; row 3 carries the play marker.
    for (int r : {3, 4}) {
        auto* t = Row(r)->leftAndMiddleText;
        ASSERT_TRUE(t->gameObject()->activeSelf());
        // Checks only the "---" ending, because how much of the question stays depends on the
        // width of the row and of the text.
        EXPECT_TRUE(t->text().size() > 3 && t->text().compare(t->text().size() - 3, 3, "---") == 0) << t->text();
        EXPECT_FALSE(Row(r)->middleText->gameObject()->activeSelf());
    }
    // Row 3 holds riddle index 2, which is question number 3. Calling rfind with position 0 tests
    // only the start of the text.
    EXPECT_EQ(Row(3)->leftAndMiddleText->text().rfind("पहेली 3", 0), 0u);
    // The saved currentLevel is 3, but riddle index 3 is already solved and sits in row 0. The
    // marker is expected on row 3, which holds riddle 2, so the saved number must not be looked up
    // as a riddle index here.
    EXPECT_EQ(Row(3)->puzzleStatusImage->sprite, ctl->playSprite);
    EXPECT_EQ(Row(4)->puzzleStatusImage->sprite, ctl->lockedSprite);
}

TEST_F(LevelListTest, TappingARowOpensThatRiddle) {
    ASSERT_TRUE(driver.Tap("Row_4"));
    driver.Frames(3);
    // Row 4 holds riddle 4, the last entry of the order 3, 0, 1, 2, 4, so the row number and the
    // riddle index agree in this case.
    EXPECT_EQ(DataManager::Instance->currentLevelNum, 4);
    EXPECT_EQ(driver.SceneName(), "GameScene");
}

TEST_F(LevelListTest, BackButtonPlaysBlupBackKeyDoesNot) {
    // Opening the section has already played sounds, so the test compares with a count taken just
    // before the press. The count is taken again below, after the section is opened a second time.
    int before = OneShots("blup");
    ASSERT_TRUE(driver.Tap("BackBtn"));
    driver.Frames(3);
    EXPECT_EQ(driver.SceneName(), "StartMenu");
    EXPECT_EQ(OneShots("blup"), before + 1);

    // A fatal check inside a helper only leaves the helper. This wrapper ends the test as well, so
    // the lines after it do not run on the wrong scene.
    ASSERT_NO_FATAL_FAILURE(OpenFirstSection(3));
    before = OneShots("blup");
    driver.PressKey(eng::Key::Escape);
    driver.Frames(3);
    EXPECT_EQ(driver.SceneName(), "StartMenu");
    EXPECT_EQ(OneShots("blup"), before);
}

TEST_F(MenuFixture, LongListShowsOnlyRowsNearTheViewAndScrollsToThePlayRow) {
    PutContent(MakeCatalogue({{"L", "लंबा", 1, 1000}}));
    settings->SetInt("PRIVACYPPSKEY", 0);
    PutProgress(R"({"L": {"currentLevel": 600, "solvedLevels": []}})");
    Load("StartMenu");
    ASSERT_TRUE(driver.Tap("PlayBtn"));
    driver.Frames(2);
    // The section is opened step by step here, without OpenFirstSection(), so that the count of
    // shaped texts can be read between the directory and the list.
    long shapesBefore = graphics->textShapeCount();
    ASSERT_TRUE(driver.Tap("Section_0"));
    driver.Frames(3);
    ASSERT_EQ(driver.SceneName(), "PuzzlesScene");
    auto* ctl = eng::World::Get().FindObjectOfType<PuzzlesListViewController>();
    ASSERT_NE(ctl, nullptr);
    ASSERT_EQ(ctl->newContainer->childCount(), 1000);
    // All 1000 row objects exist, but only those near the view may be active. The two limits are
    // loose: they allow for some margin around the view, yet catch a list that activates or shapes
    // the text of every row.
    EXPECT_LT(ctl->activeRowCount(), 60);
    EXPECT_LT(graphics->textShapeCount() - shapesBefore, 400);

    // The play row sits in view, half the view's height below the top, to the nearest row.
    auto* row = Find("Row_600");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->activeSelf());
    auto* item = row->GetComponent<PuzzleListItem>();
    EXPECT_EQ(item->puzzleStatusImage->sprite, ctl->playSprite);
    // Adding the container's scroll offset to the row's own offset gives the row's place relative
    // to the view. Heights grow upwards here, so half a view below the top is -h / 2.
    float inView = ctl->newContainer->transform()->localPosition().y + row->transform()->localPosition().y;
    float h = ctl->ScrollView->rectTransform()->rect().height;
    // The list stops at whole rows, so the play row may be off by up to half a row with its
    // spacing; the extra unit absorbs rounding.
    EXPECT_NEAR(inView, -h / 2, (ctl->rowHeight + ctl->rowSpacing) / 2 + 1.0f);
}

// The list opens with every row it shows wholly below the title bar, wherever the play row is.
TEST_F(MenuFixture, ListOpensWithItsTopRowBelowTheTitleBar) {
    PutContent(MakeCatalogue({{"L", "लंबा", 1, 40}}));
    settings->SetInt("PRIVACYPPSKEY", 0);
    // Reads the name and the four rectangle numbers from the front of a listed line and ignores
    // the rest. In these rectangles y grows downwards, so y + height is the bottom edge.
    auto rectOf = [](const std::string& line) {
        std::istringstream in(line);
        std::string name;
        eng::Rect r;
        in >> name >> r.x >> r.y >> r.width >> r.height;
        return r;
    };
    // Includes both ends of the 40 rows, where there are no rows above or below to centre the play
    // row with, besides several places between them.
    for (int play : {0, 3, 7, 12, 25, 39}) {
        SCOPED_TRACE("play row " + std::to_string(play));
        Load("StartMenu");
        auto* dm = DataManager::Instance;
        ASSERT_NE(dm, nullptr);
        // Called for its effect, as the result is dropped: the section's entry has to be in
        // savedData before the find below is dereferenced.
        dm->GetData("L");
        (*dm->savedData.find("L"))->currentLevel = play;  // the riddle last started
        ASSERT_NO_FATAL_FAILURE(OpenFirstSection(10));
        auto bars = driver.VisibleObjects("TitleBar");
        auto views = driver.VisibleObjects("Viewport");
        ASSERT_EQ(bars.size(), 1u);
        ASSERT_EQ(views.size(), 1u);
        const eng::Rect bar = rectOf(bars[0]), view = rectOf(views[0]);
        bool playShown = false;
        float top = 1e9f;
        for (const auto& line : driver.VisibleObjects("Row_")) {
            eng::Rect r = rectOf(line);
            if (r.y + r.height <= view.y || r.y >= view.y + view.height) continue;  // scrolled out of the view
            // Rows that are only partly in view are kept, so a row cut by the upper edge gives a
            // top above view.y and fails the last check.
            top = std::min(top, r.y);
            // The space after the number keeps Row_3 from matching Row_39.
            playShown |= line.rfind("Row_" + std::to_string(play) + " ", 0) == 0;
        }
        EXPECT_TRUE(playShown);
        EXPECT_GE(top, bar.y + bar.height) << "the top row reaches under the title bar";
        EXPECT_GE(top, view.y) << "the top row is cut by the top of the list";
    }
}

TEST_F(MenuFixture, AutoScrollHandlesOneRiddle) {
    // Both thresholds are 0, so no section is locked. The first one holds a single riddle, the
    // smallest list that can be scrolled to a row.
    PutContent(MakeCatalogue({{"S", "एक", 1, 1}, {"T", "पाँच", 2, 5}}), R"({"unlockPuzzlesCount": [0, 0]})");
    settings->SetInt("PRIVACYPPSKEY", 0);
    Load("StartMenu");
    ASSERT_NO_FATAL_FAILURE(OpenFirstSection(3));
    auto* ctl = eng::World::Get().FindObjectOfType<PuzzlesListViewController>();
    ASSERT_NE(ctl, nullptr);
    ctl->AutoScroll(0);
    // The comparison also fails for NaN, which dividing zero by a row count less one would give
    // for a single row.
    EXPECT_FLOAT_EQ(ctl->ScrollView->verticalNormalizedPosition(), 1.f);
}

// ---- settings ----

TEST_F(MenuFixture, SoundAndVibrationSwitchesChangeTheStoredFlags) {
    PutPackedContent();
    settings->SetInt("PRIVACYPPSKEY", 0);
    Load("StartMenu");
    ASSERT_TRUE(driver.Tap("SettingsBtn"));
    driver.Frames(2);
    EXPECT_EQ(LabelOf("SoundRow/Caption"), "ध्वनि चालू");
    EXPECT_FALSE(Visible("TapticRow"));

    ASSERT_TRUE(driver.Tap("SoundRow"));
    driver.Frames(1);
    // One switch drives both the sound and the music flag. Each default is the opposite of the
    // expected value, so a missing key cannot pass.
    EXPECT_EQ(settings->GetInt("Sounds", 1), 0);
    EXPECT_EQ(settings->GetInt("Music", 1), 0);
    EXPECT_EQ(LabelOf("SoundRow/Caption"), "ध्वनि बंद");
    ASSERT_TRUE(driver.Tap("SoundRow"));
    driver.Frames(1);
    EXPECT_EQ(settings->GetInt("Sounds", 0), 1);
    EXPECT_EQ(settings->GetInt("Music", 0), 1);

    // Forgets the buzzes of the earlier taps. Switching vibration off must then stay silent, and
    // switching it on must give exactly one buzz, as the comparison of the whole list at the end
    // requires.
    haptics->calls.clear();
    ASSERT_TRUE(driver.Tap("VibrateRow"));
    driver.Frames(1);
    EXPECT_EQ(settings->GetInt("VIBRATEPPSKEY", 1), 0);
    EXPECT_EQ(LabelOf("VibrateRow/Caption"), "वाइब्रेट बंद");
    EXPECT_TRUE(haptics->calls.empty());
    ASSERT_TRUE(driver.Tap("VibrateRow"));
    driver.Frames(1);
    EXPECT_EQ(settings->GetInt("VIBRATEPPSKEY", 0), 1);
    EXPECT_EQ(haptics->calls, (std::vector<std::string>{"effect 3"}));
}

// ---- daily wheel ----

class WheelTest : public MenuFixture {
protected:
    // Only stores data and loads no scene, so each test decides the day and the clock before the
    // wheel is considered.
    void SetUp() override {
        MenuFixture::SetUp();
        PutPackedContent();
        settings->SetInt("PRIVACYPPSKEY", 0);
    }
    // Plays a new start of the game within one process. The static isSpinned outlives the scenes
    // and has to be cleared by hand, while settings, data folder and clock carry over as they
    // would on a phone.
    void Restart() {
        eng::World::Get().Reset();
        DialogLottery::isSpinned = false;
        Load("StartMenu");
    }
    // Gives -1 when there is no data manager, so that case cannot be mistaken for an empty purse.
    int Coins() { return DataManager::Instance ? DataManager::Instance->GetCoinsCount() : -1; }
};

TEST_F(WheelTest, FirstStartSetsTheClockThenTheWheelComesAfter24Hours) {
    Load("StartMenu");
    EXPECT_FALSE(Visible("WheelDialog"));
    EXPECT_EQ(settings->GetInt("DailyReward_Key", 0), 1);
    ASSERT_TRUE(settings->HasKey("Daily_Reward_Time"));
    ASSERT_NE(DailyRewardManager::Instance, nullptr);
    constexpr std::int64_t day = 24LL * 3600 * eng::kTicksPerSecond;
    EXPECT_EQ(DailyRewardManager::Instance->TimeUntilNextReward(), day);

    clock.AdvanceSeconds(23 * 3600 + 59 * 60);
    Restart();
    EXPECT_FALSE(Visible("WheelDialog"));

    clock.AdvanceSeconds(60);
    Restart();
    ASSERT_TRUE(Visible("WheelDialog"));
    EXPECT_TRUE(Visible("SpinBtn"));
    EXPECT_TRUE(Visible("WheelCloseBtn"));
    EXPECT_FALSE(Visible("AdSpinBtn"));
    EXPECT_TRUE(DailyRewardManager::Instance->CanRewardNow()) << "shown is not spun";
    ASSERT_TRUE(driver.Tap("SpinBtn"));
    driver.Frames(1);
    EXPECT_EQ(DailyRewardManager::Instance->TimeUntilNextReward(), day) << "moved on when the prize was paid";
    driver.Wait(8.f);

    // Once per period, however long ago it was.
    Restart();
    EXPECT_FALSE(Visible("WheelDialog"));
}

// The day's spin is lost by no way of leaving the wheel before its prize is paid: its close
// button, Back, or the game closed while the wheel turns (the prize, paid as the wheel starts,
// is kept, and the wheel is not offered again for it). A time stored years ahead by a clock
// that was wrong once is brought back to one period from now.
TEST_F(WheelTest, TheDaysSpinIsKeptUntilItsPrizeIsPaid) {
    constexpr std::int64_t day = 24LL * 3600 * eng::kTicksPerSecond;
    Load("StartMenu");
    settings->SetInt("DailyReward_Key", 2);
    clock.AdvanceSeconds(24 * 3600);
    struct Leave {
        const char* how;
        std::function<void()> act;
    } leaves[] = {
        {"close button", [&] { ASSERT_TRUE(driver.Tap("WheelCloseBtn")); }},
        {"Back", [&] { driver.PressKey(eng::Key::Escape); }},
    };
    for (const auto& l : leaves) {
        SCOPED_TRACE(l.how);
        Restart();
        ASSERT_TRUE(Visible("WheelDialog"));
        l.act();
        driver.Frames(2);
        EXPECT_FALSE(Visible("WheelDialog"));
        EXPECT_TRUE(DailyRewardManager::Instance->CanRewardNow());
    }
    // Back on the start menu later in the run, and after a restart: the wheel is there again.
    Load("StartMenu");
    ASSERT_TRUE(Visible("WheelDialog"));
    Restart();
    ASSERT_TRUE(Visible("WheelDialog"));

    // Spun, and the game closed while the wheel turns: the day's prize (10) is the player's.
    const int before = Coins();
    ASSERT_TRUE(driver.Tap("SpinBtn"));
    driver.Wait(1.f);
    EXPECT_EQ(Coins(), before + 10);
    EXPECT_EQ(LabelOf("MoneyText"), std::to_string(before)) << "the counter waits for the coins to land";
    Restart();
    EXPECT_FALSE(Visible("WheelDialog")) << "paid: not offered again until tomorrow";
    EXPECT_EQ(Coins(), before + 10);
    EXPECT_EQ(settings->GetInt("DailyReward_Key", 0), 3);
    EXPECT_EQ(DailyRewardManager::Instance->TimeUntilNextReward(), day);

    // A clock that once ran years ahead left its time there: one period from now instead.
    DailyRewardManager::Instance->SaveNextRewardTime(DailyRewardManager::NowLocalTicks() + 400 * day);
    Restart();
    EXPECT_FALSE(Visible("WheelDialog"));
    EXPECT_EQ(DailyRewardManager::Instance->TimeUntilNextReward(), day);
    clock.AdvanceSeconds(24 * 3600);
    Restart();
    EXPECT_TRUE(Visible("WheelDialog"));
}

TEST_F(WheelTest, FirstSpinOfTheRunPaysTheDaysPrizeCoinByCoin) {
    Load("StartMenu");
    settings->SetInt("DailyReward_Key", 3);
    clock.AdvanceSeconds(24 * 3600);
    Restart();
    ASSERT_TRUE(Visible("WheelDialog"));
    int before = Coins();
    EXPECT_EQ(LabelOf("MoneyText"), std::to_string(before));

    ASSERT_TRUE(driver.Tap("SpinBtn"));
    driver.Frames(1);
    EXPECT_EQ(Coins(), before + 15) << "the prize is paid as the wheel starts";
    EXPECT_FALSE(Visible("SpinBtn"));
    EXPECT_FALSE(Visible("WheelCloseBtn")) << "no way out while the wheel turns";
    EXPECT_TRUE(eng::Log::Contains("-1912.5"));
    EXPECT_EQ(OneShots("freeprize"), 1);

    driver.Wait(5.2f);
    auto* wheel = Find("Wheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_NEAR(wheel->transform()->localRotationZ, -1912.5f, 0.01f);
    EXPECT_EQ(settings->GetInt("DailyReward_Key", 0), 4);
    EXPECT_TRUE(Visible("AdSpinBtn"));
    EXPECT_TRUE(Visible("WheelCloseBtn"));

    EXPECT_EQ(LabelOf("MoneyText"), std::to_string(before)) << "the coins fly once the wheel has stopped";

    // The counter counts the coins in as they land.
    std::vector<std::string> shown{LabelOf("MoneyText")};
    for (int f = 0; f < 30 * 3; ++f) {
        driver.Frames(1);
        if (shown.back() != LabelOf("MoneyText")) shown.push_back(LabelOf("MoneyText"));
    }
    EXPECT_EQ(Coins(), before + 15);
    ASSERT_GE(shown.size(), 6u) << "the counter jumped instead of counting";
    EXPECT_EQ(shown.back(), std::to_string(before + 15));
    for (std::size_t k = 1; k < shown.size(); ++k) EXPECT_GT(std::stoi(shown[k]), std::stoi(shown[k - 1]));

    ASSERT_TRUE(driver.Tap("WheelCloseBtn"));
    driver.Frames(2);
    EXPECT_FALSE(Visible("WheelDialog"));
}

// Back closes the settings, and the wheel whenever its close button is there (not while it
// turns), without leaving or quitting the game.
TEST_F(WheelTest, BackClosesTheSettingsAndTheWheelOnceItHasStopped) {
    Load("StartMenu");
    ASSERT_TRUE(driver.Tap("SettingsBtn"));
    driver.Frames(2);
    ASSERT_TRUE(Visible("SettingsPanel"));
    driver.PressKey(eng::Key::Escape);
    driver.Frames(2);
    EXPECT_FALSE(Visible("SettingsPanel"));
    EXPECT_TRUE(Visible("PlayBtn"));

    clock.AdvanceSeconds(24 * 3600);
    Restart();
    ASSERT_TRUE(Visible("WheelDialog"));
    const int before = Coins();
    ASSERT_TRUE(driver.Tap("SpinBtn"));
    // One second in, the wheel is still turning, so the Back press has to be ignored.
    driver.Wait(1.f);
    driver.PressKey(eng::Key::Escape);
    driver.Frames(2);
    EXPECT_TRUE(Visible("WheelDialog")) << "no way out while the wheel turns";
    // Covers the rest of the turn and the flight of the coins, after which the close button is
    // back and Back works again.
    driver.Wait(7.f);
    EXPECT_GT(Coins(), before);
    ASSERT_TRUE(Visible("WheelCloseBtn"));
    driver.PressKey(eng::Key::Escape);
    driver.Frames(2);
    EXPECT_FALSE(Visible("WheelDialog"));
    EXPECT_EQ(eng::World::Get().activeSceneName(), "StartMenu");
    // The press that closes the wheel must be used up by it, and not also reach the start menu as
    // a request to quit.
    EXPECT_FALSE(quit->requested);
}

// "One more spin" after the day's spin: with no ad loaded it says so and nothing turns; with one,
// the watched ad turns the wheel once more by the chance table. The day's counter and the next
// wheel's time move only with the day's spin, so tomorrow's wheel is still tomorrow's sector.
TEST_F(WheelTest, OneMoreSpinAfterAWatchedAdPaysAgainAndLeavesTheDayCounter) {
    Load("StartMenu");
    settings->SetInt("DailyReward_Key", 3);
    clock.AdvanceSeconds(24 * 3600);
    // A new process: the ad package starts afresh, at first without an ad network.
    testsupport::ResetAdStatics();
    MobileAdsSdk::MobileAds::SetNetwork(MobileAdsSdk::Network::None);
    Restart();
    ASSERT_TRUE(Visible("WheelDialog"));
    ASSERT_TRUE(driver.Tap("SpinBtn"));
    const std::int64_t nextWheel = DailyRewardManager::Instance->GetNextRewardTime();
    driver.Wait(8.f);  // the turn and its coin flight
    ASSERT_EQ(settings->GetInt("DailyReward_Key", 0), 4);
    ASSERT_TRUE(Visible("AdSpinBtn"));

    // No ad, and the press says so instead of doing nothing.
    ASSERT_FALSE(Tamarind::Advertising::IsRewardedAdReady());
    int before = Coins();
    ASSERT_TRUE(driver.Tap("AdSpinBtn"));
    driver.Frames(2);
    ASSERT_NE(Toast::Current(), nullptr);
    EXPECT_EQ(Toast::Current()->text(), puzzle::kNoRewardedAdNow);
    const auto labels = driver.VisibleLabels();
    EXPECT_NE(std::find(labels.begin(), labels.end(), puzzle::kNoRewardedAdNow), labels.end());
    EXPECT_TRUE(Visible("AdSpinBtn"));
    driver.Wait(6.f);
    EXPECT_EQ(Coins(), before);

    // The network back: the loader's next try brings an ad; watched to the end, the wheel turns
    // once more.
    MobileAdsSdk::MobileAds::SetNetwork(MobileAdsSdk::Network::Test);
    for (int i = 0; i < 40 && !Tamarind::Advertising::IsRewardedAdReady(); ++i) driver.Wait(1.f);
    ASSERT_TRUE(Tamarind::Advertising::IsRewardedAdReady()) << "no rewarded ad loaded";
    ASSERT_TRUE(driver.Tap("AdSpinBtn"));
    driver.Frames(2);
    ASSERT_TRUE(Visible("TestAdCanvas"));
    driver.Wait(5.3f);
    ASSERT_TRUE(driver.Tap("CloseAdBtn"));
    driver.Frames(2);
    EXPECT_FALSE(Visible("TestAdCanvas"));
    EXPECT_FALSE(Visible("AdSpinBtn")) << "the wheel turns";
    EXPECT_FALSE(Visible("WheelCloseBtn"));
    EXPECT_EQ(OneShots("freeprize"), 2);
    driver.Wait(8.f);
    EXPECT_GT(Coins(), before);
    EXPECT_TRUE(Visible("WheelCloseBtn"));
    EXPECT_EQ(settings->GetInt("DailyReward_Key", 0), 4) << "an extra spin is not another day";
    EXPECT_EQ(DailyRewardManager::Instance->GetNextRewardTime(), nextWheel) << "the next wheel is not moved";
}
