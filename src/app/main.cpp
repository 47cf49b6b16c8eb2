// akshar: the game's entry point. Parses the command line, brings up the platform and runs the
// frame loop from the consent screen, which every start passes through.
#include <cstdio>
#include <iostream>

#include "engine/App.h"
#include "ContentCheck.h"
#include "engine/Log.h"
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
    auto& app = eng::App::Get();
    if (!app.Init(config)) {
        std::fprintf(stderr, "akshar: could not start (see the log above)\n");
        return 1;
    }
    // A download replaces the local catalogue or configuration only when the content checker
    // finds nothing wrong with it.
    Firebase_Storage::contentValidator = [](const std::string& text, bool catalogue) {
        return catalogue ? ContentCheck::CheckCatalogueText(text, nullptr) : ContentCheck::CheckConfigText(text);
    };
    RegisterScenes();
    int rc = app.Run("PrivacyPolicy");
    app.Shutdown();
    return rc;
}
