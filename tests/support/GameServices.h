#pragma once
// The set-up the game's test fixtures share: a temporary data folder, the engine services the
// game reads (settings, data, resources, clock, recording browser/haptics, audio, graphics),
// and the statics a fresh process would start with. Header-only: a .cpp here would become a
// test executable of its own.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/Advertising.h"
#include "ads/TamarindSettings.h"
#include "ads/sdk/MobileAds.h"
#include "data/DataManager.h"
#include "data/LevelManager.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "menus/DialogLottery.h"
#include "net/Firebase_Storage.h"
#include "puzzle/UIManager.h"

namespace testsupport {

// 2024-03-01 10:00 UTC, and a zone 5 h 30 min ahead of it.
inline constexpr std::int64_t kMarch2024 = 1709287200;
inline constexpr std::int64_t kIndiaOffset = 19800;

// A fresh folder under /tmp, removed with everything in it when this goes.
class TempDataDir {
public:
    explicit TempDataDir(const std::string& prefix) {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data())) path = buf.data();
    }
    ~TempDataDir() {
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    bool ok() const { return !path.empty(); }
    std::string path;  // empty when the folder could not be made
};

// Which pieces a run gets; the defaults are what most screens need.
struct ServiceOptions {
    bool jsonSettings = false;  // settings.json in the data folder; in memory otherwise
    bool manualClock = true;    // a clock that only moves when told; the system clock otherwise
    std::int64_t utcSeconds = kMarch2024;
    std::int64_t offsetSeconds = kIndiaOffset;
    bool browser = true;   // recording: accepts http(s), opens nothing
    bool haptics = true;   // recording, with effects
    bool network = true;   // the desktop one, offline
    bool http = false;     // the real curl layer
    bool quit = true;
    bool graphics = true;  // null graphics (unless one is given) and recording audio
};

// The services one run of the game gets. Make builds the pieces, Install hands them to the
// engine, Uninstall takes them back (so nothing dangles once the owner is gone).
struct GameServices {
    using Options = ServiceOptions;

    // Declared in this order so the data folder outlives the settings store written into it.
    std::unique_ptr<eng::IDataFolder> data;
    std::unique_ptr<eng::ISettingsStore> settings;
    std::unique_ptr<eng::IResources> resources;
    eng::ManualClock clock;
    std::unique_ptr<eng::IClock> systemClock;
    std::unique_ptr<eng::IBrowser> browser;
    std::unique_ptr<eng::IHaptics> haptics;
    std::unique_ptr<eng::INetwork> network;
    std::unique_ptr<eng::IHttp> http;
    std::unique_ptr<eng::IQuit> quit;
    std::unique_ptr<eng::IGraphics> graphics;
    eng::RecordingAudio audio;
    Options madeWith;  // what Make was asked for

    void Make(const std::string& dir, const Options& opts = {}, std::unique_ptr<eng::IGraphics> gfx = nullptr) {
        madeWith = opts;
        settings.reset();  // a JSON store may still write into the old folder
        data = eng::MakeDataFolder(dir);
        settings = opts.jsonSettings ? eng::MakeJsonSettingsStore(data.get()) : eng::MakeMemorySettingsStore();
        resources = eng::MakeResources();
        systemClock = opts.manualClock ? nullptr : eng::MakeSystemClock();
        browser = opts.browser ? eng::MakeRecordingBrowser() : nullptr;
        haptics = opts.haptics ? eng::MakeRecordingHaptics(true) : nullptr;
        network = opts.network ? eng::MakeDesktopNetwork(true) : nullptr;
        http = opts.http ? eng::MakeCurlHttp() : nullptr;
        quit = opts.quit ? eng::MakeQuit() : nullptr;
        graphics = !opts.graphics ? nullptr : gfx ? std::move(gfx) : eng::MakeNullGraphics();
        clock.utcTicks = eng::kUnixEpochTicks + opts.utcSeconds * eng::kTicksPerSecond;
        clock.offsetSeconds = opts.offsetSeconds;
    }

    eng::IClock* Clock() { return systemClock ? systemClock.get() : &clock; }

    // A fresh eng::Services holding these pieces; returned for the caller's own additions.
    eng::Services& Install() {
        auto& s = eng::Services::Get();
        s = eng::Services{};
        s.settings = settings.get();
        s.data = data.get();
        s.resources = resources.get();
        s.clock = Clock();
        s.browser = browser.get();
        s.haptics = haptics.get();
        s.network = network.get();
        s.http = http.get();
        s.quit = quit.get();
        if (madeWith.graphics) {
            eng::SetGraphics(graphics.get());
            eng::SetAudio(&audio);
        }
        return s;
    }

    void Uninstall() {
        if (madeWith.graphics) {
            eng::SetAudio(nullptr);
            eng::SetGraphics(nullptr);
        }
        eng::Services::Get() = eng::Services{};
    }
};

// Log lines kept, not echoed, and none left from before.
inline void QuietLog() {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
}

// The app as the tests drive it: no window, no audio device, on this data folder.
inline eng::AppConfig HeadlessConfig(const std::string& dir) {
    eng::AppConfig cfg;
    cfg.headless = true;
    cfg.dataDir = dir;
    return cfg;
}

// Every object gone, every tween stopped, no input held, the app shut down.
inline void StopGame() {
    eng::World::Get().Reset();
    eng::KillAllTweens();
    eng::Input::Reset();
    eng::App::Get().Shutdown();
}

// The game's statics as a new process has them, so one test cannot leak into the next.
inline void ResetGameStatics() {
    DataManager::Instance = nullptr;
    DataManager::gameCount = 0;
    DataManager::currentNotificationAnswer.clear();
    DataManager::coinsUpdated.Clear();
    LevelManager::infoTosave.reset();
    LevelManager::revealedLetterIndex.clear();
    LevelManager::hintsCost.clear();
    LevelManager::rightAnswer.clear();
    LevelManager::rightAnswerList.clear();
    LevelManager::OnLevelStart.Clear();
    DialogLottery::isSpinned = false;
    UIManager::prevNextBtnCount = 0;
    Firebase_Storage::contentValidator = nullptr;
}

// The ad package as a new process has it: no wrappers, the SDK reset, the packed settings.
inline void ResetAdStatics() {
    Tamarind::Advertising::ResetForTests();
    MobileAdsSdk::MobileAds::ResetForTests();
    Tamarind::TamarindSettings::SetInstanceForTests(nullptr);
}

}  // namespace testsupport
