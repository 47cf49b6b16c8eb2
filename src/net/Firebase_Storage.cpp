/*
 * Gets the riddle catalogue and the configuration into the data folder, then opens the start menu.
 * Start puts packed copies in place of missing files and either leaves at once or begins a chain
 * of catalogue, configuration and menu, in which each Fetch is told its successor as a member
 * pointer. A downloaded body is checked through a future that Update polls, and FinishCheck stores
 * or drops it. A failed step is passed over, not retried, so the menu opens with the files already
 * on disk. The chain shares one set of check fields, so steps must not overlap.
 */
#include "net/Firebase_Storage.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "net/APIManager.h"

#include "data/Formats.h"
#include "common/StaticBehaviorsFeedback.h"

namespace {

constexpr const char* kCatalogueFile = "Hindi.json";
// The stored name differs from the packed one: the resource RemoteConfig.json is saved under this
// name.
constexpr const char* kConfigFile = "LocalRemoteConfig.json";

// Exact, case-sensitive match: "TRUE" or an empty option counts as false.
bool Truthy(const std::string& v) { return v == "1" || v == "true" || v == "yes" || v == "on"; }

}  // namespace

void Firebase_Storage::LoadSettings() {
    // Packed defaults first (a build can carry its deployment addresses), the command line over them.
    auto* res = eng::Services::Get().resources;
    if (res && res->Exists("net.json")) {
        if (auto text = res->LoadText("net.json")) {
            // Parsing with exceptions turned off: malformed text gives a discarded value, which is
            // not an object and so ends in the error branch below.
            auto j = nlohmann::json::parse(*text, nullptr, false);
            if (j.is_object()) {
                // An empty packed address means "not deployed": it keeps whatever the component holds.
                auto address = [&](const char* key, std::string& field) {
                    if (j.contains(key) && j[key].is_string() && !j[key].get<std::string>().empty()) field = j[key];
                };
                address("HINDI_JSON_URl", HINDI_JSON_URl);
                address("REMOTE_CONFIG_JSON_URL", REMOTE_CONFIG_JSON_URL);
                if (j.contains("goOffline") && j["goOffline"].is_boolean()) goOffline = j["goOffline"];
            } else {
                eng::Log::Error("net.json is not a JSON object; no download addresses from it");
            }
        }
    }
    auto& app = eng::App::Get();
    std::string catalogue = app.Option("catalogue-url");
    std::string config = app.Option("config-url");
    if (!catalogue.empty()) HINDI_JSON_URl = catalogue;
    if (!config.empty()) REMOTE_CONFIG_JSON_URL = config;
    // The option can only turn offline mode on. If net.json has set goOffline to true, passing
    // "false" here does not undo it.
    if (Truthy(app.Option("go-offline"))) goOffline = true;
}

void Firebase_Storage::Start() {
    LoadSettings();
    auto& services = eng::Services::Get();
    auto* data = services.data;
    if (data) {
        // Seeds only when the file is absent; otherwise each start would put the packed copy over
        // a newer downloaded one.
        if (!data->Exists(kCatalogueFile)) {
            if (auto packed = services.resources ? services.resources->LoadText("Hindi.json") : std::nullopt)
                SaveDataToJson(data->PathOf(kCatalogueFile), *packed);
        }
        if (!data->Exists(kConfigFile)) {
            if (auto packed = services.resources ? services.resources->LoadText("RemoteConfig.json") : std::nullopt)
                SaveDataToJson(data->PathOf(kConfigFile), *packed);
        }
    }
    // No addresses means a build without a content server: same as offline.
    if (goOffline || (HINDI_JSON_URl.empty() && REMOTE_CONFIG_JSON_URL.empty())) {
        eng::Log::Info("Navigated to StartMenu Scene without Downloading data file from Firebase");
        GoToStartMenu();
        return;
    }
    DownloadJsonFile();
}

void Firebase_Storage::DownloadJsonFile() {
    Fetch(HINDI_JSON_URl, kCatalogueFile, true, &Firebase_Storage::DownloadRemoteConfigFile);
}

void Firebase_Storage::DownloadRemoteConfigFile() {
    Fetch(REMOTE_CONFIG_JSON_URL, kConfigFile, false, &Firebase_Storage::GoToStartMenu);
}

// Runs one step of the chain and sees to it that next follows, whether the download succeeds,
// fails or is not tried. With an empty address next is called directly, so a build with only a
// configuration address goes straight on to that.
void Firebase_Storage::Fetch(const std::string& url, const std::string& fileName, bool catalogue,
                             void (Firebase_Storage::*next)()) {
    auto* network = eng::Services::Get().network;
    if (url.empty() || !network || !network->IsReachable()) {
        (this->*next)();
        return;
    }
    auto* api = HttpAPI::APIManager::Instance();
    if (!api) {
        eng::Log::Error("No APIManager on this screen; " + fileName + " was not downloaded");
        (this->*next)();
        return;
    }
    // The request belongs to APIManager and can outlive this scene, so the callbacks hold a weak
    // reference and do nothing once the loader is gone.
    eng::Weak<Firebase_Storage> self(this);
    long timeout = downloadTimeoutSeconds;
    long long maxBytes = maxDownloadBytes;
    api->GET(
        url,
        [timeout, maxBytes](eng::HttpRequest& r) {
            r.SetTimeoutSeconds(timeout);
            r.SetMaxBodyBytes(maxBytes);
        },
        [self, fileName, catalogue](const std::string& body) {
            if (auto* me = self.get()) me->CheckInBackground(body, fileName, catalogue);
        },
        nullptr,
        [self, next]() {
            auto* me = self.get();
            if (!me) return;
            // A check still pending takes over next, to be called by FinishCheck. After a failed
            // download, or when the check has already finished, nothing is pending and the chain
            // goes on from here.
            if (me->checking()) me->afterCheck_ = next;
            else (me->*next)();
        });
}

void Firebase_Storage::CheckInBackground(std::string body, const std::string& fileName, bool catalogue) {
    // A captive-portal page or a cut-off body must not replace a good local copy.
    auto check = [catalogue](const std::string* text) {
        CheckResult r;
        r.valid = catalogue ? IsValidCatalogue(*text, &r.why) : IsValidConfig(*text, &r.why);
        return r;
    };
    // The check reads the body through a pointer to this member, so neither it nor checkedFile_
    // may change until FinishCheck has collected the result.
    checkedBody_ = std::move(body);
    checkedFile_ = fileName;
#if defined(__EMSCRIPTEN__)
    // A deferred task runs inside check_.get(), so in the browser the check takes place on the
    // main thread during FinishCheck. Its wait_for would never report ready, which is why Update
    // leaves out the wait in that build.
    check_ = std::async(std::launch::deferred, check, &checkedBody_);  // no threads in the page
#else
    check_ = std::async(std::launch::async, check, &checkedBody_);
#endif
}

void Firebase_Storage::Update() {
    if (!check_.valid()) return;
#if !defined(__EMSCRIPTEN__)
    if (check_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        eng::App::Get().WakeIn(0);  // look again next frame
        return;
    }
#endif
    FinishCheck();
}

void Firebase_Storage::FinishCheck() {
    // get() also empties the future, so checking() is false again before the next step begins.
    CheckResult r = check_.get();
    auto* data = eng::Services::Get().data;
    if (!r.valid)
        eng::Log::Error("Downloaded " + checkedFile_ + " was not stored (" + r.why + "); the local copy is kept");
    else if (data)
        SaveDataToJson(data->PathOf(checkedFile_), checkedBody_);
    checkedBody_.clear();
    if (auto next = afterCheck_) {
        // Cleared before the call because next may start a download that parks its own successor
        // here. It is null when the check ended before the request's done callback, which then
        // continues the chain itself.
        afterCheck_ = nullptr;
        (this->*next)();
    }
}

void Firebase_Storage::SaveDataToJson(const std::string& path, const std::string& saveData) {
    // Written through the data folder when the path is in it: a temporary file renamed over the
    // old one, so a crash mid-write never leaves a half file.
    auto* data = eng::Services::Get().data;
    namespace fs = std::filesystem;
    if (data) {
        fs::path p(path), folder(data->Path());
        // Compares the paths as text, without looking at the disk. A bare file name counts as
        // lying in the data folder.
        if (p.parent_path().lexically_normal() == folder.lexically_normal() || !p.has_parent_path()) {
            if (!data->WriteText(p.filename().string(), saveData)) eng::Log::Error("Could not write " + path);
            return;
        }
    }
    std::error_code ec;
    // Kept beside the target so that the rename stays within one file system.
    fs::path tmp = fs::path(path).concat(".tmp");
    {
        // The inner scope closes the stream before the rename, as Windows does not let an open
        // file be renamed this way.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(saveData.data(), static_cast<std::streamsize>(saveData.size()));
        // Pushes out buffered data so that a full disk shows up in the test below and not after
        // the old file has been replaced.
        out.flush();
        if (!out) {
            eng::Log::Error("Could not write " + path);
            fs::remove(tmp, ec);
            return;
        }
    }
    fs::rename(tmp, path, ec);
    if (ec) eng::Log::Error("Could not write " + path + ": " + ec.message());
}

void Firebase_Storage::GoToStartMenu() { StaticBehaviors::LoadScene("StartMenu"); }

bool Firebase_Storage::IsValidCatalogue(const std::string& text, std::string* why) {
    OrderedMap<std::string, SectionData> sections;
    std::string error;
    if (!ReadCatalogue(text, sections, &error)) {
        if (why) *why = "not a riddle catalogue: " + error;
        return false;
    }
    // A catalogue can be well formed and still hold nothing to play; one section with a level is
    // enough to pass.
    bool anyRiddles = false;
    for (auto& [key, section] : sections)
        if (!section.Levels.empty()) anyRiddles = true;
    if (!anyRiddles) {
        if (why) *why = "the catalogue has no section with riddles";
        return false;
    }
    return PassesExtraChecks(text, true, why);
}

bool Firebase_Storage::IsValidConfig(const std::string& text, std::string* why) {
    RemoteConfig config;
    std::string error;
    if (!ReadRemoteConfig(text, config, &error)) {
        if (why) *why = "not a configuration: " + error;
        return false;
    }
    return PassesExtraChecks(text, false, why);
}

// Called from the check task, which outside the browser is another thread: the validator must not
// touch scene objects, nor be replaced while a check runs.
bool Firebase_Storage::PassesExtraChecks(const std::string& text, bool catalogue, std::string* why) {
    if (!contentValidator) return true;
    std::vector<std::string> problems = contentValidator(text, catalogue);
    if (problems.empty()) return true;
    if (why) {
        *why = problems.front();
        // Reports the first problem and counts the rest: three problems give the first one
        // followed by "(and 2 more)".
        if (problems.size() > 1) *why += " (and " + std::to_string(problems.size() - 1) + " more)";
    }
    return false;
}
