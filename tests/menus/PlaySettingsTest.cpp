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
    bool available() override { return true; }
    eng::VoiceClipRef Speak(const std::string&, float) override { return nullptr; }
    eng::VoiceClipRef Prepare(const std::string&) override { return nullptr; }
    void Stop() override { ++stops; }
    bool speaking() override { return false; }
    int synthesisCount() const override { return 0; }
    int stops = 0;
};

eng::Rect OnScreen(eng::GameObject* go) { return eng::Driver::ScreenRect(go); }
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
        eng::SetSpeech(nullptr);
    }
    void OpenSettings() {
        Load("StartMenu");
        ASSERT_TRUE(driver.Tap("SettingsBtn"));
        driver.Frames(2);
    }
    // The process ends and starts again: what was saved is read back from the data folder.
    void Restart() {
        settings->Save();
        testsupport::StopGame();
        settings.reset();
        settings = eng::MakeJsonSettingsStore(data.get());
        Install();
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
    eng::SetSpeech(nullptr);
    OpenSettings();
    EXPECT_FALSE(Visible("ReadAloudRow"));
    EXPECT_TRUE(Visible("LargeTextRow"));
    EXPECT_TRUE(Visible("KeyboardNote"));
}
