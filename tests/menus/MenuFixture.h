#pragma once
// A headless game on a fresh data folder: the real scenes, the packed resources, recording
// services and a clock that only moves when told.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/TestDriver.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "menus/DialogLottery.h"
#include "screens/Screens.h"

class MenuFixture : public ::testing::Test {
protected:
    std::string dir;
    std::unique_ptr<eng::IDataFolder> data;
    std::unique_ptr<eng::ISettingsStore> settings;
    std::unique_ptr<eng::IResources> resources;
    eng::ManualClock clock;
    std::unique_ptr<eng::IBrowser> browser;
    std::unique_ptr<eng::IHaptics> haptics;
    std::unique_ptr<eng::INetwork> network;
    std::unique_ptr<eng::IQuit> quit;
    std::unique_ptr<eng::IGraphics> graphics;
    eng::RecordingAudio audio;
    eng::Driver driver;

    void SetUp() override {
        char tmpl[] = "/tmp/akshar-menus-XXXXXX";
        dir = mkdtemp(tmpl);
        data = eng::MakeDataFolder(dir);
        settings = eng::MakeJsonSettingsStore(data.get());
        resources = eng::MakeResources();
        browser = eng::MakeRecordingBrowser();
        haptics = eng::MakeRecordingHaptics(true);
        network = eng::MakeDesktopNetwork(true);
        quit = eng::MakeQuit();
        graphics = eng::MakeNullGraphics();
        // 2024-03-01 10:00 UTC, in a zone 5 h 30 min ahead.
        clock.utcTicks = eng::kUnixEpochTicks + 1709287200LL * eng::kTicksPerSecond;
        clock.offsetSeconds = 19800;

        auto& s = eng::Services::Get();
        s = eng::Services{};
        s.settings = settings.get();
        s.data = data.get();
        s.resources = resources.get();
        s.clock = &clock;
        s.browser = browser.get();
        s.haptics = haptics.get();
        s.network = network.get();
        s.quit = quit.get();
        eng::SetGraphics(graphics.get());
        eng::SetAudio(&audio);
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        eng::Random::Seed(1234);
        eng::AppConfig cfg;
        cfg.headless = true;
        cfg.dataDir = dir;
        cfg.windowWidth = 720;
        cfg.windowHeight = 1280;
        ASSERT_TRUE(eng::App::Get().InitForTests(cfg));
        eng::Screen::SetSize(720, 1280);
        eng::Screen::SetSafeArea({0, 0, 720, 1280});
        RegisterScenes();
        DialogLottery::isSpinned = false;
        DataManager::gameCount = 0;
    }

    void TearDown() override {
        eng::World::Get().Reset();
        eng::KillAllTweens();
        eng::Input::Reset();
        eng::App::Get().Shutdown();
        eng::SetAudio(nullptr);
        eng::Services::Get() = eng::Services{};
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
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
