#pragma once
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "engine/Object.h"

// The loader screen's content sync: put the packed catalogue and configuration in place on the
// first start, refresh both from the network one after the other, then open the start menu.
class Firebase_Storage : public eng::Component {
public:
    bool goOffline = false;
    std::string HINDI_JSON_URl;
    std::string REMOTE_CONFIG_JSON_URL;

    // Download limits, so a stalled or hostile server cannot hold the loader for ever.
    long downloadTimeoutSeconds = 8;  // both downloads: at most ~16 s on the loading screen
    long long maxDownloadBytes = 8LL * 1024 * 1024;

    void Start() override;
    void Update() override;
    void DownloadJsonFile();
    void DownloadRemoteConfigFile();
    void SaveDataToJson(const std::string& path, const std::string& saveData);
    void GoToStartMenu();

    // Reads goOffline and the two addresses: command line (--catalogue-url, --config-url,
    // --go-offline) over the packed "net.json", empty otherwise.
    void LoadSettings();

    // A downloaded body replaces the local file only when it reads as its format.
    static bool IsValidCatalogue(const std::string& text, std::string* why);
    static bool IsValidConfig(const std::string& text, std::string* why);

    // Further checks of a downloaded body that already reads as its format (the content
    // checker, installed by whoever links it): the problems found, none to accept.
    using ContentValidator = std::function<std::vector<std::string>(const std::string& text, bool catalogue)>;
    inline static ContentValidator contentValidator;

    bool checking() const { return check_.valid(); }  // a download's check still running

private:
    // A downloaded body is checked off the main thread, so the loading screen keeps drawing
    // however large the catalogue; it is stored, and the sync goes on, once the check is done.
    struct CheckResult {
        bool valid = false;
        std::string why;
    };
    std::string checkedBody_, checkedFile_;
    std::future<CheckResult> check_;  // after the body it reads: it goes (and waits) first
    void (Firebase_Storage::*afterCheck_)() = nullptr;
    void CheckInBackground(std::string body, const std::string& fileName, bool catalogue);
    void FinishCheck();

    static bool PassesExtraChecks(const std::string& text, bool catalogue, std::string* why);
    void Fetch(const std::string& url, const std::string& fileName, bool catalogue, void (Firebase_Storage::*next)());
};
