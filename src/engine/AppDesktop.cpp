// App::Init lives apart from the frame loop so programs that never start the desktop platform
// (unit tests) do not need the SDL backend linked in.
#include <filesystem>

#include "engine/App.h"
#include "engine/AppState.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Render.h"
#include "engine/Time.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/WebServices.h"
#endif

namespace eng {

// Resets the frame state of an earlier run, starts the platform, then creates each service in
// AppState and publishes its raw pointer through Services. AppState keeps the ownership, so its
// objects must outlive their use through Services. Running is set last, so neither failure return
// sets it.
bool App::Init(const AppConfig& config) {
    auto& st = State();
    st.config = config;
    st.quit = false;
    st.rendered = false;
    st.lastNow = -1;
    st.wakeAt = -1;
    st.nextStepIn = 0;
    st.lastStepDrew = false;
    ForgetShownFrame();
    Time::UseVirtualClock(config.headless);
    Time::SetTargetFrameRate(config.fps);
    Time::Reset();
    SeedRandom(config);
    if (!InitDesktopPlatform(config)) {
        Log::Error("Cannot start the desktop platform");
        return false;
    }
    // Recorded before the data folder is checked, so the shutdown function is already known if
    // that check fails.
    st.platform = Platform();
    st.shutdownPlatform = &ShutdownDesktopPlatform;

    std::error_code ec;
    std::string dir = config.dataDir.empty() ? DefaultDataFolderPath() : config.dataDir;
    // With the error code, a failure gives an empty path instead of an exception, and the
    // directory check below refuses it. Run from /home, saves/../data becomes /home/data.
    dir = std::filesystem::absolute(dir, ec).lexically_normal().string();
#ifdef __EMSCRIPTEN__
    st.data = web::MakePageDataFolder(dir);
#else
    st.data = MakeDataFolder(dir);
#endif
    if (!std::filesystem::is_directory(dir, ec)) {
        Log::Error("Cannot use the data folder " + dir);
        return false;
    }
    auto& sv = Services::Get();
    sv.data = st.data.get();
    // The store is built on the data folder, so the folder must be made first.
    st.settings = MakeJsonSettingsStore(sv.data, "settings.json");
    sv.settings = st.settings.get();
    st.resources = MakeResources();
    sv.resources = st.resources.get();
    st.clock = MakeSystemClock();
    sv.clock = st.clock.get();
#ifdef __EMSCRIPTEN__
    st.network = web::MakePageNetwork(config.offline);
#else
    st.network = MakeDesktopNetwork(config.offline);
#endif
    sv.network = st.network.get();
    st.quitService = MakeQuit();
    sv.quit = st.quitService.get();
    st.running = true;
    return true;
}

}  // namespace eng
