#pragma once
// The set-up the game's test fixtures share: a temporary data folder, the engine services the
// game reads (settings, data, resources, clock, recording browser/haptics, audio, graphics),
// and the store's statics as a fresh process has them. Engine and data only, so every test
// folder above the engine can link it (akshar_testsupport); the statics of the folders above
// are reset by GameStatics.h.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Graphics.h"
#include "engine/Services.h"

namespace testsupport {

// 2024-03-01 10:00 UTC, and a zone 5 h 30 min ahead of it.
inline constexpr std::int64_t kMarch2024 = 1709287200;
inline constexpr std::int64_t kIndiaOffset = 19800;

// A fresh folder under /tmp, removed with everything in it when this goes.
class TempDataDir {
public:
    explicit TempDataDir(const std::string& prefix);
    ~TempDataDir();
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
    std::unique_ptr<eng::IClipboard> clipboard;  // recording
    std::unique_ptr<eng::INetwork> network;
    std::unique_ptr<eng::IHttp> http;
    std::unique_ptr<eng::IQuit> quit;
    std::unique_ptr<eng::IGraphics> graphics;
    eng::RecordingAudio audio;
    Options madeWith;  // what Make was asked for

    void Make(const std::string& dir, const Options& opts = {}, std::unique_ptr<eng::IGraphics> gfx = nullptr);

    eng::IClock* Clock() { return systemClock ? systemClock.get() : &clock; }

    // A fresh eng::Services holding these pieces; returned for the caller's own additions.
    eng::Services& Install();
    void Uninstall();
};

// Log lines kept, not echoed, and none left from before.
void QuietLog();

// The app as the tests drive it: no window, no audio device, on this data folder.
eng::AppConfig HeadlessConfig(const std::string& dir);

// Every object gone, every tween stopped, no input held, the app shut down.
void StopGame();

// The store's and the level list's statics as a new process has them.
void ResetDataStatics();

}  // namespace testsupport
