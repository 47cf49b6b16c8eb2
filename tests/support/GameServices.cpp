/*
 * Builds the engine services one test run needs, lends them to the engine as plain pointers, and
 * resets the globals a game leaves behind. Make fills the struct's own members, Install copies
 * their addresses into the one shared eng::Services object, and Uninstall clears them again, so it
 * has to run before the struct is destroyed. StopGame and ResetDataStatics empty the world,
 * tweens, input, app and store statics that would otherwise carry over into the next test.
 */
#include "support/GameServices.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "common/StaticBehaviorsFeedback.h"
#include "data/DailyRiddle.h"
#include "data/DataManager.h"
#include "data/LevelManager.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/World.h"

namespace testsupport {

TempDataDir::TempDataDir(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable,
    // null-terminated copy. On failure path stays empty and ok() is false.
    if (mkdtemp(buf.data())) path = buf.data();
}

TempDataDir::~TempDataDir() {
    if (path.empty()) return;
    // With an error_code a failed removal is reported here instead of thrown, and a throw from a
    // destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

void GameServices::Make(const std::string& dir, const Options& opts, std::unique_ptr<eng::IGraphics> gfx) {
    madeWith = opts;
    settings.reset();  // a JSON store may still write into the old folder
    data = eng::MakeDataFolder(dir);
    settings = opts.jsonSettings ? eng::MakeJsonSettingsStore(data.get()) : eng::MakeMemorySettingsStore();
    resources = eng::MakeResources();
    // A null system clock makes Clock() fall back to the manual one, which is set below.
    systemClock = opts.manualClock ? nullptr : eng::MakeSystemClock();
    browser = opts.browser ? eng::MakeRecordingBrowser() : nullptr;
    haptics = opts.haptics ? eng::MakeRecordingHaptics(true) : nullptr;
    clipboard = eng::MakeRecordingClipboard();
    network = opts.network ? eng::MakeDesktopNetwork(true) : nullptr;
    http = opts.http ? eng::MakeCurlHttp() : nullptr;
    quit = opts.quit ? eng::MakeQuit() : nullptr;
    // A gfx passed in while opts.graphics is false is not kept.
    graphics = !opts.graphics ? nullptr : gfx ? std::move(gfx) : eng::MakeNullGraphics();
    clock.utcTicks = eng::kUnixEpochTicks + opts.utcSeconds * eng::kTicksPerSecond;
    clock.offsetSeconds = opts.offsetSeconds;
}

eng::Services& GameServices::Install() {
    auto& s = eng::Services::Get();
    s = eng::Services{};
    s.settings = settings.get();
    s.data = data.get();
    s.resources = resources.get();
    s.clock = Clock();
    s.browser = browser.get();
    s.haptics = haptics.get();
    s.clipboard = clipboard.get();
    s.network = network.get();
    s.http = http.get();
    s.quit = quit.get();
    if (madeWith.graphics) {
        eng::SetGraphics(graphics.get());
        eng::SetAudio(&audio);
    }
    return s;
}

void GameServices::Uninstall() {
    // A run made without graphics leaves the engine's graphics and audio as they were, just as
    // Install did.
    if (madeWith.graphics) {
        eng::SetAudio(nullptr);
        eng::SetGraphics(nullptr);
    }
    eng::Services::Get() = eng::Services{};
}

void QuietLog() {
    eng::Log::SetEcho(false);
    eng::Log::Clear();
}

eng::AppConfig HeadlessConfig(const std::string& dir) {
    eng::AppConfig cfg;
    cfg.headless = true;
    cfg.dataDir = dir;
    return cfg;
}

void StopGame() {
    eng::World::Get().Reset();
    eng::KillAllTweens();
    eng::Input::Reset();
    eng::App::Get().Shutdown();
}

void ResetDataStatics() {
    DataManager::Instance = nullptr;
    StaticBehaviors::SetCoinsSource(nullptr);
    DataManager::gameCount = 0;
    DataManager::currentNotificationAnswer.clear();
    DataManager::coinsUpdated.Clear();
    LevelManager::infoTosave.reset();
    LevelManager::revealedLetterIndex.clear();
    LevelManager::hintsCost.clear();
    LevelManager::rightAnswer.clear();
    LevelManager::rightAnswerList.clear();
    LevelManager::OnLevelStart.Clear();
    daily::playingDay = daily::kNotPlaying;
}

}  // namespace testsupport
