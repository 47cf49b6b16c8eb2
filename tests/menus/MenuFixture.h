#pragma once
// A headless game on a fresh data folder: the real scenes, the packed resources, recording
// services and a clock that only moves when told.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/TestDriver.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "menus/DialogLottery.h"
#include "menus/MenuScenes.h"
#include "puzzle/GameScene.h"
#include "support/GameStatics.h"

// Every scene, as the game registers them (this folder links nothing above menus).
inline void RegisterGameScenes() {
    RegisterMenuScenes();
    eng::World::Get().RegisterScene("GameScene", BuildGameScene);
}

class MenuFixture : public ::testing::Test, protected testsupport::GameServices {
protected:
    testsupport::TempDataDir tmp{"akshar-menus"};
    const std::string& dir = tmp.path;
    eng::Driver driver;

    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        Options opts;
        opts.jsonSettings = true;
        Make(dir, opts);
        Install();
        testsupport::QuietLog();
        eng::Random::Seed(1234);
        eng::AppConfig cfg = testsupport::HeadlessConfig(dir);
        cfg.windowWidth = 720;
        cfg.windowHeight = 1280;
        ASSERT_TRUE(eng::App::Get().InitForTests(cfg));
        eng::Screen::SetSize(720, 1280);
        eng::Screen::SetSafeArea({0, 0, 720, 1280});
        RegisterGameScenes();
        testsupport::ResetGameStatics();
    }


    void TearDown() override {
        testsupport::StopGame();
        Uninstall();
        testsupport::ResetGameStatics();
    }

    // What the start-up scene leaves behind: the catalogue and configuration in the data folder.
    void PutPackedContent() {
        auto cat = resources->LoadText("Hindi.json");
        auto cfg = resources->LoadText("RemoteConfig.json");
        ASSERT_TRUE(cat && cfg);
        data->WriteText("Hindi.json", *cat);
        data->WriteText("LocalRemoteConfig.json", *cfg);
    }
    void PutContent(const std::string& catalogue, const std::string& config = "{}") {
        data->WriteText("Hindi.json", catalogue);
        data->WriteText("LocalRemoteConfig.json", config);
    }
    // Saved progress as the store writes it: riddle states in saves.json, sections in settings.
    void PutProgress(const std::string& solvePuzzlesJson) {
        data->WriteText("saves.json", "{}");
        settings->SetString("SOLVE_PUZZLES", solvePuzzlesJson);
        settings->Save();
    }

    void Load(const std::string& scene, int frames = 3) {
        eng::World::Get().LoadSceneImmediate(scene);
        driver.Frames(frames);
    }
    // The start menu, then its play button: the sections directory.
    void OpenDirectory() {
        Load("StartMenu");
        ASSERT_TRUE(driver.Tap("PlayBtn"));
        driver.Frames(3);
        ASSERT_TRUE(Visible("directorys"));
    }
    // From the start menu on screen, the first section's level list, `frames` after the tap.
    void OpenFirstSection(int frames) {
        ASSERT_TRUE(driver.Tap("PlayBtn"));
        driver.Frames(2);
        ASSERT_TRUE(driver.Tap("Section_0"));
        driver.Frames(frames);
        ASSERT_EQ(driver.SceneName(), "PuzzlesScene");
    }
    // Back pressed and its frame run: whether the game asked to quit.
    bool BackQuits() {
        driver.PressKey(eng::Key::Escape);
        driver.Frames(1);
        return quit->requested;
    }

    // A name, a full path, or "Object/child/..." starting at the first object of that name.
    static eng::GameObject* Find(const std::string& name) {
        if (auto* go = eng::Driver::Find(name)) return go;
        auto slash = name.find('/');
        if (slash == std::string::npos) return nullptr;
        auto* head = eng::Driver::Find(name.substr(0, slash));
        return head ? head->Find(name.substr(slash + 1)) : nullptr;
    }
    static bool Visible(const std::string& name) {
        auto* go = Find(name);
        return go && go->activeInHierarchy();
    }
    static std::string LabelOf(const std::string& path) {
        auto* go = Find(path);
        auto* t = go ? go->GetComponent<eng::Text>() : nullptr;
        return t ? t->text() : std::string("<no label " + path + ">");
    }
    int OneShots(const std::string& clip) const {
        int n = 0;
        for (auto& s : audio.oneShots)
            if (s.rfind(clip + ".", 0) == 0 || s == clip) ++n;
        return n;
    }
};

// A catalogue of sections with riddles numbered 1..n; questions and answers are made up.
std::string MakeCatalogue(const std::vector<std::tuple<std::string, std::string, int, int>>& sections);
