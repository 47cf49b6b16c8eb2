#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/Advertising.h"
#include "ads/CrossPromo.h"
#include "ads/sdk/MobileAds.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "support/AdStatics.h"
#include "support/GameServices.h"

namespace Tamarind {
// Reads the wrappers' inner state for the tests.
struct AdTestAccess {
    static Rewarded& R() { return *Advertising::_rewarded; }
    static Interstitial& I() { return *Advertising::_interstitial; }
    static RewardedInterstitial& RI() { return *Advertising::_rewardedInterstitial; }
    static Banner& B() { return *Advertising::_banner; }
    template <class W> static auto Held(W& w) { return w.ad_; }
    static bool Rewarded_(Rewarded& w) { return w._rewarded; }
    static std::shared_ptr<MobileAdsSdk::BannerView> View(Banner& b) { return b._bannerView; }
    static bool Loaded(Banner& b) { return b._loaded; }
    template <class W> static void RemoveListeners(W& w) { w.RemoveListeners(); }
    static bool RIRewarded(RewardedInterstitial& w) { return w._rewarded; }
    template <class W> static bool Shown(W& w) { return w.Shown(); }
    template <class W> static bool Ready(W& w) { return w.IsReady(); }
    // Which stored callbacks of a full-screen wrapper are set, by name, in declaration order.
    template <class W>
    static std::vector<std::string> Callbacks(W& w) {
        std::vector<std::string> out;
        auto add = [&out](bool set, const char* name) {
            if (set) out.push_back(name);
        };
        add(bool(w._adPaidEvent), "paid");
        add(bool(w._adImpressionRecordedEvent), "impression");
        add(bool(w._adClickedEvent), "clicked");
        add(bool(w._adFullScreenContentOpenedEvent), "opened");
        add(bool(w._adFullScreenContentClosedEvent), "closed");
        add(bool(w._adFullScreenContentFailedEvent), "failed");
        if constexpr (requires { w._adCompletedEvent; w._adSkippedEvent; }) {
            add(bool(w._adCompletedEvent), "completed");
            add(bool(w._adSkippedEvent), "skipped");
        }
        add(bool(w._adLoadedEvent), "loaded");
        add(bool(w._adLoadFailedEvent), "loadFailed");
        return out;
    }
};
}  // namespace Tamarind

namespace adstest {

inline std::shared_ptr<Tamarind::TamarindSettings> TestSettings() {
    auto s = std::make_shared<Tamarind::TamarindSettings>();
    s->defaultBannerAdId = {"ca-app-pub-3940256099942544/2934735716", "ca-app-pub-3940256099942544/6300978111"};
    s->defaultInterstitialAdId = {"ca-app-pub-3940256099942544/4411468910", "ca-app-pub-3940256099942544/1033173712"};
    s->defaultRewardedAdId = {"ca-app-pub-3940256099942544/1712485313", "ca-app-pub-3940256099942544/5224354917"};
    s->defaultRewardedInterstitialAdId = {"ca-app-pub-3940256099942544/6978759866", "ca-app-pub-3940256099942544/5354046379"};
    return s;
}

// The test settings without loads of their own: each test loads an ad when it means to.
inline std::shared_ptr<Tamarind::TamarindSettings> ManualLoadSettings() {
    auto s = TestSettings();
    s->_autoLoadAds = false;
    return s;
}

// The test settings with the ad network never started: nothing ever loads.
inline std::shared_ptr<Tamarind::TamarindSettings> NoStartSettings() {
    auto s = TestSettings();
    s->autoInit = false;
    return s;
}

// A headless app (virtual clock, 30 frames a second) with the ad package reset.
class AdsWorld {
public:
    testsupport::TempDataDir tmp{"akshar-ads"};
    testsupport::GameServices services;
    const std::string& dir = tmp.path;
    std::unique_ptr<eng::IDataFolder>& data = services.data;
    std::unique_ptr<eng::ISettingsStore>& settings = services.settings;
    std::unique_ptr<eng::IResources>& resources = services.resources;
    eng::ManualClock* clock = &services.clock;
    std::unique_ptr<eng::IBrowser>& browser = services.browser;
    std::shared_ptr<Tamarind::TamarindSettings> adSettings;

    explicit AdsWorld(std::shared_ptr<Tamarind::TamarindSettings> s = TestSettings()) : adSettings(s) {
        // Only what the ad package reads: no haptics, network, quit, graphics or audio.
        testsupport::GameServices::Options opts;
        opts.utcSeconds = 1'700'000'000LL;
        opts.offsetSeconds = 0;
        opts.haptics = false;
        opts.network = false;
        opts.quit = false;
        opts.graphics = false;
        services.Make(dir, opts);
        services.Install();
        eng::Random::Seed(11);
        testsupport::QuietLog();
        eng::World::Get().Reset();
        testsupport::ResetAdStatics();
        MobileAdsSdk::MobileAds::SetNetwork(MobileAdsSdk::Network::Test);
        Tamarind::TamarindSettings::SetInstanceForTests(adSettings);
        eng::App::Get().InitForTests(testsupport::HeadlessConfig(dir));
    }
    ~AdsWorld() {
        CrossPromo::SetClosedCallback(nullptr);  // tests hand it their own locals
        eng::World::Get().Reset();
        testsupport::ResetAdStatics();
        eng::App::Get().Shutdown();
        services.Uninstall();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::App::Get().Step();
    }
    // Runs frames until this many more seconds of the virtual clock have passed.
    void RunFor(float seconds) {
        double end = eng::Time::realtimeSinceStartup() + seconds;
        while (eng::Time::realtimeSinceStartup() < end) eng::App::Get().Step();
    }
    bool RunUntil(const std::function<bool()>& cond, float maxSeconds) {
        double end = eng::Time::realtimeSinceStartup() + maxSeconds;
        while (!cond() && eng::Time::realtimeSinceStartup() < end) eng::App::Get().Step();
        return cond();
    }
    void StartFacade() {
        CreateAdvertising();
        Step();
    }
    // The facade started and the ad network's start-up over; false if it never ends.
    bool StartInitialized() {
        StartFacade();
        return RunUntil([] { return Tamarind::Advertising::initialized(); }, 1);
    }
};

// Log lines that start with prefix.
inline int CountPrefix(const std::string& prefix) {
    int n = 0;
    for (auto& l : eng::Log::Lines())
        if (l.text.rfind(prefix, 0) == 0) ++n;
    return n;
}

}  // namespace adstest
