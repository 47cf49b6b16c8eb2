#pragma once
#include <memory>

#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Graphics.h"
#include "engine/Platform.h"
#include "engine/Services.h"

namespace eng {

// What App owns and remembers between frames (shared by App.cpp and AppDesktop.cpp).
struct AppState {
    AppConfig config;
    IPlatform* platform = nullptr;
    void (*shutdownPlatform)() = nullptr;
    bool running = false;
    bool quit = false;
    bool rendered = false;  // a frame was drawn since start-up
    double lastNow = -1;
    double lastUpdateMs = 0, lastRenderMs = 0;
    double stepStart = 0;   // platform seconds at the start of the last Step
    double nextStepIn = 0;  // seconds after stepStart the next Step is needed
    double wakeAt = -1;     // realtime of the earliest WakeIn; negative: none
    bool lastStepDrew = false;

    std::unique_ptr<IGraphics> graphics;
    std::unique_ptr<IAudio> audio;
    std::unique_ptr<IDataFolder> data;
    std::unique_ptr<ISettingsStore> settings;
    std::unique_ptr<IResources> resources;
    std::unique_ptr<IClock> clock;
    std::unique_ptr<IBrowser> browser;
    std::unique_ptr<IHaptics> haptics;
    std::unique_ptr<INetwork> network;
    std::unique_ptr<IQuit> quitService;
};
AppState& State();
void SeedRandom(const AppConfig& config);

}  // namespace eng
