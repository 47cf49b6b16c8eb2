// akshar: the game's entry point. Parses the command line, brings up the platform and runs the
// frame loop from the consent screen, which every start passes through.
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "engine/App.h"
#include "contentcheck/ContentCheck.h"
#include "data/DataManager.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "net/Firebase_Storage.h"
#include "screens/Screens.h"

namespace {

const std::vector<eng::OptionSpec> kGameOptions = {
    {"catalogue-url", true, "download address of the riddle catalogue (https)"},
    {"config-url", true, "download address of the tuning configuration (https)"},
    {"go-offline", false, "never download; start from the local copies"},
    {"no-ads", false, "no ad network: every ad load fails"},
    {"privacy-url", true, "address of the privacy policy page"},
    {"promo-url", true, "address opened by the cross-promotion pop-up"},
};

// Headless and script runs never start the system browser: the address is recorded (a script's
// print-opened lists it) and logged.
class HeadlessBrowser : public eng::IBrowser {
public:
    bool Open(const std::string& url) override {
        if (!recorder_->Open(url)) return false;
        opened.push_back(url);
        eng::Log::Info("Browser: not opened in a headless run: " + url);
        return true;
    }

private:
    std::unique_ptr<eng::IBrowser> recorder_ = eng::MakeRecordingBrowser();
};

}  // namespace

int main(int argc, char** argv) {
    eng::AppConfig config;
    std::string error;
    if (!eng::ParseCommandLine(argc, argv, kGameOptions, config, error)) {
        std::fprintf(stderr, "akshar: %s\n", error.c_str());
        std::fputs(eng::Usage(kGameOptions).c_str(), stderr);
        return 2;
    }
    if (config.help) {
        std::fputs(eng::Usage(kGameOptions).c_str(), stdout);
        return 0;
    }
    // One copy of the game per save folder, taken before anything in it is read: a second copy
    // would play on its own view of the saves and write it over the first one's.
    std::error_code ec;
    std::string dataDir = config.dataDir.empty() ? eng::DefaultDataFolderPath() : config.dataDir;
    dataDir = std::filesystem::absolute(dataDir, ec).lexically_normal().string();
    std::string why;
    std::unique_ptr<eng::FolderLock> folderLock = eng::LockDataFolder(dataDir, &why);
    if (!folderLock) {
        std::fprintf(stderr, "akshar: not started: %s; close that copy first (the saves were left as they are)\n", why.c_str());
        return 3;
    }
    auto& app = eng::App::Get();
    if (!app.Init(config)) {
        std::fprintf(stderr, "akshar: could not start (see the log above)\n");
        return 1;
    }
    HeadlessBrowser headlessBrowser;
    if (config.headless) eng::Services::Get().browser = &headlessBrowser;
    // A download replaces the local catalogue or configuration only when the content checker
    // finds nothing wrong with it, and a catalogue only when it keeps the local copy's riddles in place.
    Firebase_Storage::contentValidator = ContentCheck::DeviceDownloadCheck();
    // The local configuration gets the same checks whenever the store reads it.
    DataManager::configChecker = [](const std::string& text) { return ContentCheck::CheckConfigText(text); };
    RegisterScenes();
    int rc = app.Run("PrivacyPolicy");
    app.Shutdown();
    if (eng::Services::Get().browser == &headlessBrowser) eng::Services::Get().browser = nullptr;
    return rc;
}
