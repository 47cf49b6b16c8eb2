// The settings rows for reading aloud and large text, and the line on typing: they switch,
// stay inside the card, are kept across a restart, and the puzzle screen follows them.
#include "MenuFixture.h"

#include "engine/Render.h"
#include "engine/TestDriver.h"
#include "engine/Speech.h"
#include "puzzle/Letter.h"
#include "puzzle/PlaySettings.h"
#include "puzzle/UIManager.h"

namespace {

// A voice that only counts: enough for the rows, which ask whether one exists and stop it.
class CountingVoice : public eng::ISpeech {
public:
    // Reporting a voice is what lets the reading row and the speaker button appear; with no voice
    // set, the last test expects no such row.
    bool available() override { return true; }
    eng::VoiceClipRef Speak(const std::string&, float) override { return nullptr; }
    eng::VoiceClipRef Prepare(const std::string&) override { return nullptr; }
    void Stop() override { ++stops; }
    bool speaking() override { return false; }
    int synthesisCount() const override { return 0; }
    int stops = 0;
};

eng::Rect OnScreen(eng::GameObject* go) { return eng::Driver::ScreenRect(go); }
// Half a pixel of slack on each edge absorbs rounding: against a right edge of 720, an inner edge
// at 720.4 passes and one at 720.6 fails.
bool Inside(const eng::Rect& in, const eng::Rect& out) {
    return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.xMax() <= out.xMax() + 0.5f && in.yMax() <= out.yMax() + 0.5f;
}

class PlaySettingsTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        eng::SetSpeech(&voice);
        PutPackedContent();
        settings->SetInt("PRIVACYPPSKEY", 0);
    }
    void TearDown() override {
        MenuFixture::TearDown();
        // The registered pointer refers to a member of this fixture, so it must be cleared before
        // the fixture is destroyed.
        eng::SetSpeech(nullptr);
    }
    void OpenSettings() {
        Load("StartMenu");
        // A failed ASSERT here returns from this helper only; the calling test carries on and
        // fails at its own checks.
        ASSERT_TRUE(driver.Tap("SettingsBtn"));
        driver.Frames(2);
    }
    // The process ends and starts again: what was saved is read back from the data folder.
    void Restart() {
        // Saving has to come before the store is dropped, because the new store knows only what it
        // reads back from the same data folder.
        settings->Save();
        testsupport::StopGame();
        settings.reset();
        settings = eng::MakeJsonSettingsStore(data.get());
        Install();
        // The same voice object goes back in, so its stop count carries over the restart.
        eng::SetSpeech(&voice);
        testsupport::ResetGameStatics();
    }
    CountingVoice voice;
};

}  // namespace

TEST_F(PlaySettingsTest, ReadingAndLargeTextRowsSwitchAndAreKeptAcrossARestart) {
    OpenSettings();
    EXPECT_EQ(LabelOf("ReadAloudRow/Caption"), "पढ़कर सुनाएँ चालू");
    EXPECT_EQ(LabelOf("LargeTextRow/Caption"), "बड़े अक्षर बंद");
    ASSERT_TRUE(Visible("KeyboardNote"));
    EXPECT_NE(LabelOf("KeyboardNote").find("कीबोर्ड"), std::string::npos);
    const eng::Rect card = OnScreen(Find("SettingsPanel/Card"));
    EXPECT_TRUE(Inside(card, {0, 0, 720, 1280}));
    for (const char* row : {"SoundRow", "VibrateRow", "ReadAloudRow", "LargeTextRow", "PrivacyRow", "KeyboardNote"})
        EXPECT_TRUE(Inside(OnScreen(Find(row)), card)) << row;
    EXPECT_LE(OnScreen(Find("PrivacyRow")).yMax(), OnScreen(Find("KeyboardNote")).y) << "the note sits under the rows";

    ASSERT_TRUE(driver.Tap("ReadAloudRow"));
    driver.Frames(1);
    EXPECT_EQ(LabelOf("ReadAloudRow/Caption"), "पढ़कर सुनाएँ बंद");
    EXPECT_EQ(settings->GetInt(PlaySettings::READALOUDPPSKEY, 1), 0);
    EXPECT_GE(voice.stops, 1) << "switching reading off stops what is being read";
    ASSERT_TRUE(driver.Tap("LargeTextRow"));
    driver.Frames(1);
    EXPECT_EQ(LabelOf("LargeTextRow/Caption"), "बड़े अक्षर चालू");
    EXPECT_EQ(settings->GetInt(PlaySettings::LARGETEXTPPSKEY, 0), 1);

    Restart();
    OpenSettings();
    EXPECT_EQ(LabelOf("ReadAloudRow/Caption"), "पढ़कर सुनाएँ बंद");
    EXPECT_EQ(LabelOf("LargeTextRow/Caption"), "बड़े अक्षर चालू");

    // The puzzle screen after the restart: large letters, no speaker button.
    auto* dm = DataManager::Instance;
    ASSERT_NE(dm, nullptr);
    dm->currentSectionName = dm->SectionsData->begin()->first;
    dm->temp = {0, 1, 2};
    dm->currentLevelNum = 0;
    Load("GameScene", 30);
    auto* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    // The riddle's own length sets the size its card can fit; large text only ever raises it.
    const int largeQuestion = ui->taskText->fontSize;
    EXPECT_GT(largeQuestion, 40);
    EXPECT_LE(largeQuestion, 50);
    EXPECT_GE(ui->letterList.front()->textField->fontSize, 54);
    EXPECT_FALSE(Visible("SpeakBtn"));

    // Switched back: normal letters again.
    Load("StartMenu");
    ASSERT_TRUE(driver.Tap("SettingsBtn"));
    driver.Frames(2);
    ASSERT_TRUE(driver.Tap("LargeTextRow"));
    ASSERT_TRUE(driver.Tap("ReadAloudRow"));
    driver.Frames(1);
    Load("GameScene", 30);
    ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_LE(ui->taskText->fontSize, 40);
    EXPECT_LT(ui->taskText->fontSize, largeQuestion);
    EXPECT_TRUE(Visible("SpeakBtn"));
}

TEST_F(PlaySettingsTest, WithoutAHindiVoiceThereIsNoReadingRow) {
    // Removes the voice that SetUp registered, and does so before the menu loads, so that the
    // settings are built without one.
    eng::SetSpeech(nullptr);
    OpenSettings();
    EXPECT_FALSE(Visible("ReadAloudRow"));
    EXPECT_TRUE(Visible("LargeTextRow"));
    EXPECT_TRUE(Visible("KeyboardNote"));
}

namespace {
// The browser's offer to add the game to the home screen, while it lasts.
class OfferedInstall : public eng::IInstall {
public:
    bool offered() override { return offer; }
    void Prompt() override {
        ++prompts;
        offer = false;  // a browser's offer is used up by its question
    }
    bool offer = true;
    int prompts = 0;
};
}  // namespace

TEST_F(PlaySettingsTest, TheHomeScreenRowShowsOnlyWhereTheBrowserOffersItAndAsksWithTheOffer) {
    // The desktop: nothing to install into, no row.
    OpenSettings();
    EXPECT_FALSE(Visible("InstallRow"));
    EXPECT_TRUE(Visible("PrivacyRow"));

    OfferedInstall install;
    struct Uninstall {
        ~Uninstall() { eng::Services::Get().install = nullptr; }
    } uninstall;
    eng::Services::Get().install = &install;
    OpenSettings();
    ASSERT_TRUE(Visible("InstallRow"));
    EXPECT_EQ(LabelOf("InstallRow/Caption"), "होम स्क्रीन पर जोड़ें");
    // Six rows and the note still fit the card, none over another.
    const eng::Rect card = OnScreen(Find("SettingsPanel/Card"));
    std::vector<eng::Rect> shown;
    for (const char* row : {"SoundRow", "VibrateRow", "ReadAloudRow", "LargeTextRow", "InstallRow", "PrivacyRow"}) {
        ASSERT_TRUE(Visible(row)) << row;
        const eng::Rect r = OnScreen(Find(row));
        EXPECT_TRUE(Inside(r, card)) << row;
        for (const auto& o : shown) EXPECT_TRUE(r.yMax() <= o.y + 0.5f || r.y >= o.yMax() - 0.5f) << row << " covers another row";
        shown.push_back(r);
    }
    EXPECT_LE(OnScreen(Find("PrivacyRow")).yMax(), OnScreen(Find("KeyboardNote")).y + 0.5f) << "the note sits under the rows";

    ASSERT_TRUE(driver.Tap("InstallRow"));
    driver.Frames(1);
    EXPECT_EQ(install.prompts, 1) << "the tap asks with the browser's offer";
    EXPECT_FALSE(Visible("InstallRow")) << "the offer is used up";
}
