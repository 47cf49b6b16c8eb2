// आज की पहेली rendered for real (the software renderer and the game's fonts): the start menu's
// button, today's completion with its streak and the streak screen, each read back by
// tesseract. With AKSHAR_DOCS_DIR set the pictures are also kept there (docs/daily-*.png).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/DailyEntry.h"
#include "data/DataManager.h"
#include "data/Formats.h"
#include "data/LevelManager.h"
#include "data/StaticBehaviors.h"
#include "engine/App.h"
#include "engine/Services.h"
#include "engine/TestDriver.h"
#include "engine/World.h"
#include "MenuFixture.h"
#include "puzzle/Letter.h"
#include "puzzle/LetterField.h"
#include "puzzle/UIManager.h"
#include "support/GameServices.h"
#include "support/GameStatics.h"

namespace {

// Sets up a headless game on a temporary folder with a hand-driven clock and a seeded play
// history, then walks one player from the start menu through today's riddle to the streak screen.
// The fixture swaps in its own clock and clipboard and writes the data files before the test loads
// its first scene. At each stop a screenshot goes through Keep to Ocr, and the expectations search
// the recognised text for Hindi phrases. The single test is one continuous path, so each screen
// depends on the taps made before it.
bool HaveTesseract() { return std::system("tesseract --version > /dev/null 2>&1") == 0; }

// Reads the recognised text from the command's standard output until end of file. A command that
// cannot start or recognises nothing gives an empty string, so the caller's search fails there.
std::string Ocr(const std::string& png) {
    std::string out;
    if (FILE* p = popen(("tesseract '" + png + "' - -l hin 2>/dev/null").c_str(), "r")) {
        std::array<char, 4096> buf{};
        std::size_t n;
        while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
        pclose(p);
    }
    return out;
}

class DailyScreens : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping here leaves started false; TearDown still runs but then leaves the services
        // alone.
        if (!HaveTesseract()) GTEST_SKIP() << "no tesseract";
        ASSERT_TRUE(tmp.ok());
        testsupport::QuietLog();
        eng::AppConfig cfg;
        cfg.headless = true;
        cfg.dataDir = tmp.path;
        cfg.offline = true;
        cfg.seed = 5;
        cfg.windowWidth = 720;
        cfg.windowHeight = 1280;
        ASSERT_TRUE(eng::App::Get().Init(cfg));
        started = true;
        auto& sv = eng::Services::Get();
        clipboard = eng::MakeRecordingClipboard();
        // Services gets raw pointers to the clipboard and clock, which the fixture owns; TearDown
        // replaces Services before these members are destroyed.
        sv.clipboard = clipboard.get();
        sv.clock = &clock;
        clock.offsetSeconds = 19800;
        // The offset is 5 h 30 min, so 9:30 local on 2 January is stored as 04:00 UTC.
        clock.utcTicks = TicksFromDate(2027, 1, 2, 9, 30, 0) - 19800 * eng::kTicksPerSecond;
        RegisterGameScenes();
        testsupport::ResetGameStatics();
        sv.data->WriteText("Hindi.json", *sv.resources->LoadText("Hindi.json"));
        sv.data->WriteText("LocalRemoteConfig.json", *sv.resources->LoadText("RemoteConfig.json"));
        sv.settings->SetInt("PRIVACYPPSKEY", 0);
        // A player of a few weeks: four days in a row up to yesterday, one with hints, and
        // some days missed before them.
        daily::DailyRecord past;
        const int today = daily::DaysFromCivil(2027, 1, 2);
        // Days 4 to 1 back are the unbroken run up to 1 January; 5, 6 and 10 back are the gaps.
        // The days 2 and 8 back carry one hint and a "y" among their squares.
        for (int back : {12, 11, 9, 8, 7, 4, 3, 2, 1})
            daily::Record(past, {today - back, back == 2 || back == 8 ? 1 : 0, back == 2 || back == 8 ? "ggy" : "ggg", {}});
        sv.data->WriteText(daily::kEntryFile, daily::WriteDaily(past));
    }
    void TearDown() override {
        if (started) {
            testsupport::StopGame();
            eng::Services::Get() = eng::Services{};
        }
        testsupport::ResetGameStatics();
    }
    // A picture of the screen, in the test's folder and, when asked, in docs/.
    std::string Keep(const std::string& name) {
        const std::string png = tmp.path + "/" + name;
        EXPECT_TRUE(driver.Screenshot(png));
        if (const char* docs = std::getenv("AKSHAR_DOCS_DIR")) {
            // The error code keeps a failed copy from throwing or failing the test; the picture in
            // the temporary folder is the one read.
            std::error_code ec;
            std::filesystem::copy_file(png, std::string(docs) + "/" + name, std::filesystem::copy_options::overwrite_existing, ec);
        }
        return png;
    }

    testsupport::TempDataDir tmp{"akshar-daily-screens"};
    eng::ManualClock clock;
    std::unique_ptr<eng::IClipboard> clipboard;
    eng::Driver driver;
    bool started = false;
};

TEST_F(DailyScreens, TheButtonTheCompletionWithItsStreakAndTheStreakScreenRead) {
    eng::World::Get().LoadSceneImmediate("StartMenu");
    driver.Wait(1.5f);
    ASSERT_EQ(driver.SceneName(), "StartMenu");
    std::string text = Ocr(Keep("daily-button.png"));
    EXPECT_NE(text.find("आज की पहेली"), std::string::npos) << text;
    // Today is still unplayed, yet the run ending yesterday counts: 4.
    EXPECT_NE(text.find("लगातार 4 दिन"), std::string::npos) << text;

    ASSERT_TRUE(driver.Tap("DailyBtn"));
    driver.Wait(1.5f);
    ASSERT_EQ(driver.SceneName(), "GameScene");
    UIManager* ui = UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_TRUE(driver.Tap("RevealBtn"));
    driver.Frames(2);
    // Spaces are dropped so that unit i lines up with letter field i.
    std::string letters;
    for (char c : LevelManager::rightAnswer)
        if (c != ' ') letters += c;
    const auto units = StaticBehaviors::HindiSplit(letters);
    for (std::size_t i = 0; i < ui->letterFieldsList.size() && i < units.size(); ++i) {
        // The revealed letter already fills a field, which must not get a second tile.
        if (!ui->letterFieldsList[i]->isEmpty) continue;
        for (auto* l : ui->letterList)
            if (l->interactable() && l->textField->text() == units[i]) {
                ASSERT_TRUE(driver.Tap(l->gameObject()));
                // One tile per field: without this, a repeated letter would have all its tiles
                // tapped at once.
                break;
            }
        driver.Frames(1);
    }
    driver.Wait(4.f);
    ASSERT_TRUE(eng::Driver::Find("DailyStreakLine") && eng::Driver::Find("DailyStreakLine")->activeInHierarchy());
    text = Ocr(Keep("daily-complete.png"));
    EXPECT_NE(text.find("लगातार 5 दिन"), std::string::npos) << text;
    // The 5 here is not the streak: DailyTest expects the same bonus at a streak of 1.
    EXPECT_NE(text.find("बोनस +5"), std::string::npos) << text;

    ASSERT_TRUE(driver.Tap("ContinueBtn"));
    driver.Wait(1.f);
    ASSERT_EQ(driver.SceneName(), "DailyStreak");
    text = Ocr(Keep("daily-streak.png"));
    EXPECT_NE(text.find("लगातार 5 दिन"), std::string::npos) << text;
    EXPECT_NE(text.find("सबसे लंबा"), std::string::npos) << text;
    EXPECT_NE(text.find("पिछले 30 दिन"), std::string::npos) << text;
}

}  // namespace
