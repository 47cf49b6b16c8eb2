/*
 * Fronts the ad formats with calls the game can make at any time, and keeps the full-screen
 * formats stocked. Start creates one wrapper per format and configures the SDK; until then the
 * load and show calls do nothing. Once the SDK reports that it is initialized, Update follows the
 * auto-load setting and starts or stops a coroutine that reloads whatever is neither ready nor on
 * screen. The wrappers, flags and load times are shared by the whole class, so only the current
 * instance acts, and ResetForTests puts them back when it goes away.
 */
#include "ads/Advertising.h"

#include "engine/Log.h"
#include "engine/Time.h"

namespace Tamarind {

// ---- banner ------------------------------------------------------------------------------

void Advertising::LoadBannerAd() {
    // The wrapper is null before Start and after ResetForTests, and the call is then dropped. The
    // same test guards the other entry points.
    if (_banner) _banner->Load();
}

void Advertising::LoadBannerAd(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent, AdPaidCallback adPaidEvent,
                               AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
                               AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent) {
    // The banner takes its event callbacks at load time, unlike the full-screen formats, because
    // it shows itself as soon as it has loaded.
    if (_banner)
        _banner->Load(std::move(adLoadedEvent), std::move(adLoadFailedEvent), std::move(adPaidEvent),
                      std::move(adImpressionRecordedEvent), std::move(adClickedEvent),
                      std::move(adFullScreenContentOpenedEvent), std::move(adFullScreenContentClosedEvent));
}

void Advertising::ShowBannerAd() {
    if (!_banner) return;
    // Load only sends the request, so the Show below acts on a view that may still be empty; the
    // loaded event shows it again. Load also discards a view already held, together with its
    // callbacks.
    if (!_banner->IsReady()) _banner->Load();
    _banner->Show();
}

// ---- interstitial ------------------------------------------------------------------------

void Advertising::LoadInterstitialAd() {
    if (_interstitial) _interstitial->Load();
}

void Advertising::LoadInterstitialAd(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent) {
    if (_interstitial) _interstitial->Load(std::move(adLoadedEvent), std::move(adLoadFailedEvent));
}

// False when no ad is held, when the held one was already shown, and when the SDK says it cannot
// be shown.
bool Advertising::IsInterstitialAdReady() { return _interstitial && _interstitial->IsReady(); }

void Advertising::ShowInterstitialAd() {
    // Readiness is not checked here, so callers that need to know whether an ad will appear should
    // ask IsInterstitialAdReady first.
    if (_interstitial) _interstitial->Show();
}

void Advertising::ShowInterstitialAd(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent,
                                     AdCallback adClickedEvent, AdCallback adFullScreenContentOpenedEvent,
                                     AdCallback adFullScreenContentClosedEvent, AdCallback adFullScreenContentFailedEvent) {
    if (_interstitial)
        _interstitial->Show(std::move(adPaidEvent), std::move(adImpressionRecordedEvent), std::move(adClickedEvent),
                            std::move(adFullScreenContentOpenedEvent), std::move(adFullScreenContentClosedEvent),
                            std::move(adFullScreenContentFailedEvent));
}

void Advertising::ShowInterstitialAd(AdPaidCallback adPaidEvent) {
    // The nulls are stored too, so callbacks from an earlier show are cleared, not reused.
    if (_interstitial) _interstitial->Show(std::move(adPaidEvent), nullptr, nullptr, nullptr, nullptr, nullptr);
}

// ---- rewarded ----------------------------------------------------------------------------

void Advertising::LoadRewardedAd() {
    if (_rewarded) _rewarded->Load();
}

void Advertising::LoadRewardedAd(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent) {
    if (_rewarded) _rewarded->Load(std::move(adLoadedEvent), std::move(adLoadFailedEvent));
}

bool Advertising::IsRewardedAdReady() { return _rewarded && _rewarded->IsReady(); }

void Advertising::ShowRewardedAd() {
    if (_rewarded) _rewarded->Show();
}

void Advertising::ShowRewardedAd(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
                                 AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent,
                                 AdCallback adFullScreenContentFailedEvent, AdCallback adCompletedEvent, AdCallback adSkippedEvent) {
    if (_rewarded)
        _rewarded->Show(std::move(adPaidEvent), std::move(adImpressionRecordedEvent), std::move(adClickedEvent),
                        std::move(adFullScreenContentOpenedEvent), std::move(adFullScreenContentClosedEvent),
                        std::move(adFullScreenContentFailedEvent), std::move(adCompletedEvent), std::move(adSkippedEvent));
}

// For callers that care only about the outcome: completed runs when the reward is earned, skipped
// when the ad closes without one.
void Advertising::ShowRewardedAd(AdCallback adCompletedEvent, AdCallback adSkippedEvent) {
    if (_rewarded)
        _rewarded->Show(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, std::move(adCompletedEvent), std::move(adSkippedEvent));
}

// ---- rewarded interstitial ---------------------------------------------------------------

void Advertising::LoadRewardedInterstitialAd() {
    if (_rewardedInterstitial) _rewardedInterstitial->Load();
}

void Advertising::LoadRewardedInterstitialAd(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent) {
    if (_rewardedInterstitial) _rewardedInterstitial->Load(std::move(adLoadedEvent), std::move(adLoadFailedEvent));
}

bool Advertising::IsRewardedInterstitialAdReady() { return _rewardedInterstitial && _rewardedInterstitial->IsReady(); }

void Advertising::ShowRewardedInterstitialAd() {
    if (_rewardedInterstitial) _rewardedInterstitial->Show();
}

// Covers the time from a show until its close or failure event. The flag drops before the caller's
// closed callback runs, so asking from inside that callback already gives false for that ad. The
// banner does not count.
bool Advertising::IsFullScreenAdShowing() {
    return (_interstitial && _interstitial->IsShowing()) || (_rewarded && _rewarded->IsShowing()) ||
           (_rewardedInterstitial && _rewardedInterstitial->IsShowing());
}

// ---- life --------------------------------------------------------------------------------

void Advertising::Start() {
    // A second facade object, or a repeated Start, must not replace wrappers that may hold ads.
    if (instance != this || _started) return;
    _started = true;
    TamarindSettings* settings = TamarindSettings::Instance();
    _banner = std::make_unique<Banner>(settings);
    _interstitial = std::make_unique<Interstitial>(settings);
    _rewarded = std::make_unique<Rewarded>(settings);
    // The player may want another reward straight away: the next ad is asked for as soon as
    // this one is gone, not on the loader's next beat.
    _rewarded->onDropped = [] {
        // Nothing is captured because the state belongs to the class. With auto-loading off, the
        // game decides when to load, so a drop asks for nothing; a new ad already held or on
        // screen is left alone.
        if (!_currentAutoLoadEnabled || !_rewarded || _rewarded->IsReady() || _rewarded->IsShowing()) return;
        _rewarded->Load();
        // Counts as the loader's own load, so its next pass does not send a second request while
        // this one is pending.
        _lastDefaultRewardedAdLoadTimestamp = eng::Time::realtimeSinceStartup();
    };
    _rewardedInterstitial = std::make_unique<RewardedInterstitial>(settings);

    // The configuration is in place before initialize is called, so test devices are known from
    // the first request.
    MobileAdsSdk::RequestConfiguration config;
    for (const auto& id : settings->testDeviceIds) config.TestDeviceIds.push_back(id);
    MobileAdsSdk::MobileAds::SetRequestConfiguration(config);
    // The wrappers change their fields without locks, so their events have to arrive on the game's
    // thread.
    MobileAdsSdk::MobileAds::RaiseAdEventsOnMainThread(true);
    // With auto-init off, initialize has to be called from elsewhere; until then Update returns
    // early and no automatic loading begins.
    if (settings->isAutoInit()) initialize();
}

void Advertising::initialize() {
    if (_initialized) return;
    // The flag turns true in the SDK's answer, not when this call returns. Update waits for it.
    MobileAdsSdk::MobileAds::Initialize([](MobileAdsSdk::InitializationStatus) { _initialized = true; });
}

void Advertising::Update() {
    if (instance != this || !_initialized) return;
    bool wanted = TamarindSettings::Instance()->autoLoadAds();
    // Compared every frame, but acted on only when the setting changes. With auto-loading off and
    // the setting switched on, one Update starts the loader and the following ones find both
    // values equal.
    if (_currentAutoLoadEnabled != wanted) _autoLoadAd(wanted);
}

void Advertising::_autoLoadAd(bool value) {
    _currentAutoLoadEnabled = value;
    // Written back so that the next Update sees the same value. Otherwise a direct call would be
    // reversed a frame later.
    TamarindSettings::Instance()->autoLoadAds(value);
    // The old loader is stopped before another starts, so two never run side by side. A routine is
    // stopped through the component that started it, which is why the owner is remembered beside
    // the id.
    if (_autoLoadRoutine && _routineOwner) _routineOwner->StopRoutine(_autoLoadRoutine);
    _autoLoadRoutine = 0;
    _routineOwner = nullptr;
    if (value) {
        // A delay of zero skips the initial wait, so the first pass is not held back.
        _autoLoadRoutine = StartRoutine(CRAutoLoadDefaultAds(0));
        _routineOwner = this;
    }
}

bool Advertising::autoLoadRunning() {
    return _autoLoadRoutine && _routineOwner && _routineOwner->IsRoutineRunning(_autoLoadRoutine);
}

// Two intervals are at work: the checking interval sets how often the loop wakes, the loading
// interval sets the least time between two requests for the same format.
eng::Routine Advertising::CRAutoLoadDefaultAds(float delay) {
    if (delay > 0) co_await eng::Seconds{delay};
    for (;;) {
        // Read again on each pass, so changed intervals take effect without restarting the loader.
        TamarindSettings* settings = TamarindSettings::Instance();
        const float interval = static_cast<float>(settings->AdLoadingInterval());
        for (AdType type : {AdType::Banner, AdType::Interstitial, AdType::Rewarded, AdType::RewardedInterstitial}) {
            // Fetched anew in each pass and not kept across the wait below, since ResetForTests
            // may free the wrappers in between.
            AdInstance* ad = nullptr;
            float* stamp = nullptr;
            switch (type) {
                case AdType::Banner: continue;  // the banner reloads itself on show
                case AdType::Interstitial: ad = _interstitial.get(); stamp = &_lastDefaultInterstitialAdLoadTimestamp; break;
                case AdType::Rewarded: ad = _rewarded.get(); stamp = &_lastDefaultRewardedAdLoadTimestamp; break;
                case AdType::RewardedInterstitial: ad = _rewardedInterstitial.get(); stamp = &_lastDefaultRewardedInterstitialAdLoadTimestamp; break;
            }
            // An ad on screen is neither ready nor to be replaced: a load would destroy it and
            // the reward the player is watching for.
            if (!ad || ad->IsReady() || ad->IsShowing()) continue;
            float now = eng::Time::realtimeSinceStartup();
            // Say the loading interval is 30 s, the checking interval 10 s, and the last load was
            // at 100 s. Passes at 110 and 120 see gaps of 10 and 20 and skip; the one at 130 sees
            // 30 and loads. The gap gives a pending request time to answer and spaces out retries
            // after failures.
            if (now - *stamp >= interval) {
                // The virtual Load without arguments. It first destroys an ad that was shown and
                // is still held, which is how a closed interstitial gets replaced.
                ad->Load();
                *stamp = now;
            }
        }
        co_await eng::Seconds{static_cast<float>(settings->AdCheckingInterval())};
    }
}

void Advertising::OnDestroy() {
    // Only a torn-down world ends the facade (shutdown, tests); a later facade starts afresh.
    if (instance == this) ResetForTests();
}

void Advertising::ResetForTests() {
    // The owner may already be torn down when this runs, so it is asked before being told to stop
    // the routine.
    if (_autoLoadRoutine && _routineOwner && !_routineOwner->destroyed()) _routineOwner->StopRoutine(_autoLoadRoutine);
    _autoLoadRoutine = 0;
    _routineOwner = nullptr;
    // Makes the next facade go through Start and the SDK's initialization answer again before it
    // loads on its own.
    _initialized = false;
    _started = false;
    _currentAutoLoadEnabled = false;
    // Releasing the wrappers removes their event listeners, and load answers still on their way
    // are ignored because the alive token is gone with them.
    _banner.reset();
    _interstitial.reset();
    _rewarded.reset();
    _rewardedInterstitial.reset();
    // Load times of this run must not delay the first loads of the next one.
    _lastDefaultInterstitialAdLoadTimestamp = DEFAULT_TIMESTAMP;
    _lastDefaultRewardedAdLoadTimestamp = DEFAULT_TIMESTAMP;
    _lastDefaultRewardedInterstitialAdLoadTimestamp = DEFAULT_TIMESTAMP;
    instance = nullptr;
}

// ---- sample screen -----------------------------------------------------------------------

namespace {
// These match the callback types, so they can be passed as plain functions; the error and paid
// value are accepted but not logged.
void LogLoaded() { eng::Log::Info("arrow func se call ho raha hai bidu"); }
void LogLoadFailed(std::shared_ptr<MobileAdsSdk::LoadAdError>) { eng::Log::Info("Test ad load failed error"); }
void LogPaid(MobileAdsSdk::AdValue) { eng::Log::Info("Test arrow ad paid event"); }
void LogImpression() { eng::Log::Info("Test ad impression recorded event"); }
void LogClicked() { eng::Log::Info("Test ad clicked event"); }
void LogOpened() { eng::Log::Info("Test ad full screen content opened event"); }
void LogClosed() { eng::Log::Info("Test ad full screen content closed event"); }
}  // namespace

void Test::LoadBannerAd() { Advertising::LoadBannerAd(LogLoaded, LogLoadFailed, LogPaid, LogImpression, LogClicked, LogOpened, LogClosed); }
void Test::ShowBannerAd() { Advertising::ShowBannerAd(); }
void Test::LoadInterstitialAd() { Advertising::LoadInterstitialAd(LogLoaded, LogLoadFailed); }
// No callbacks are passed at show time, so for the full-screen formats this sample logs only the
// load results.
void Test::ShowInterstitialAd() { Advertising::ShowInterstitialAd(); }
void Test::LoadRewardedAd() { Advertising::LoadRewardedAd(LogLoaded, LogLoadFailed); }
void Test::ShowRewardedAd() { Advertising::ShowRewardedAd(); }
void Test::LoadRewardedInterstitialAd() { Advertising::LoadRewardedInterstitialAd(LogLoaded, LogLoadFailed); }
void Test::ShowRewardedInterstitialAd() { Advertising::ShowRewardedInterstitialAd(); }

}  // namespace Tamarind

// Creating the object does not create the wrappers. Ad calls made before the component's Start has
// run are ignored.
eng::GameObject* CreateAdvertising() {
    auto* go = eng::GameObject::Create("Advertising");
    go->AddComponent<Tamarind::Advertising>();
    return go;
}
