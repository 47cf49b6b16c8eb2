// Writes the menu screenshots of docs/ at the phone's reference size (720x1280) with the real
// software renderer and fonts. Not part of the suite; run it by hand:
//   AKSHAR_DOCS_DIR=docs build/tests/test_menus --gtest_also_run_disabled_tests --gtest_filter='*DocsScreenshots*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/TestDriver.h"
#include "menus/DialogLottery.h"
#include "MenuFixture.h"

TEST(DISABLED_DocsScreenshots, Write) {
    const char* out = std::getenv("AKSHAR_DOCS_DIR");
    ASSERT_NE(out, nullptr) << "set AKSHAR_DOCS_DIR";
    std::string docs = out;
    char tmpl[] = "/tmp/akshar-docs-XXXXXX";
    std::string dir = mkdtemp(tmpl);

    eng::AppConfig cfg;
    cfg.headless = true;
    cfg.dataDir = dir;
    cfg.windowWidth = 720;
    cfg.windowHeight = 1280;
    cfg.seed = 3;
    cfg.options["go-offline"] = "1";
    eng::Log::SetEcho(false);
    ASSERT_TRUE(eng::App::Get().Init(cfg));
    RegisterGameScenes();
    eng::Driver d;

    // A fresh install: consent, then the start menu.
    eng::World::Get().LoadSceneImmediate("PrivacyPolicy");
    d.Frames(5);
    EXPECT_TRUE(d.Screenshot(docs + "/menu-consent.png"));
    ASSERT_TRUE(d.Tap("AcceptBtn"));
    d.Wait(2);
    ASSERT_EQ(d.SceneName(), "StartMenu");
    EXPECT_TRUE(d.Screenshot(docs + "/menu-start.png"));

    // A player of some days: six riddles solved, the second section open, the wheel due.
    eng::World::Get().Reset();
    DialogLottery::isSpinned = false;
    auto& s = eng::Services::Get();
    s.data->WriteText("saves.json", "{}");
    s.settings->SetInt("COINS", 135);
    s.settings->SetInt("DailyReward_Key", 3);
    s.settings->SetString("Daily_Reward_Time", "");  // empty: due now
    s.settings->SetString("SOLVE_PUZZLES", R"({"ghar": {"currentLevel": 3, "solvedLevels": [2, 0, 1, 5, 3, 7]}})");
    s.settings->Save();
    eng::World::Get().LoadSceneImmediate("StartMenu");
    d.Wait(1);
    EXPECT_TRUE(d.Screenshot(docs + "/menu-wheel.png"));
    ASSERT_TRUE(d.Tap("WheelCloseBtn"));
    d.Wait(0.5f);
    ASSERT_TRUE(d.Tap("PlayBtn"));
    d.Wait(1.5f);
    EXPECT_TRUE(d.Screenshot(docs + "/menu-directory.png"));
    ASSERT_TRUE(d.Tap("Section_0"));
    d.Wait(1);
    EXPECT_TRUE(d.Screenshot(docs + "/menu-levels.png"));

    eng::World::Get().Reset();
    eng::App::Get().Shutdown();
}
