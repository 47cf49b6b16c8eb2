#pragma once
#include <functional>
#include <memory>

#include "ads/AdInstance.h"
#include "ads/TamarindSettings.h"
#include "common/Singleton_DDOL.h"
#include "engine/Routine.h"

// The in-house ad package. Game code calls the static facade only. Every call made before the
// facade has run (CreateAdvertising) does nothing.
namespace Tamarind {

class Advertising : public ::Singleton_DDOL<Advertising> {
public:
    static constexpr float DEFAULT_TIMESTAMP = -1000.0f;

    static void LoadBannerAd();
    static void LoadBannerAd(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent, AdPaidCallback adPaidEvent,
                             AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
                             AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent);
    static void ShowBannerAd();

    static void LoadInterstitialAd();
    static void LoadInterstitialAd(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent);
    static bool IsInterstitialAdReady();
    static void ShowInterstitialAd();
    static void ShowInterstitialAd(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent,
                                   AdCallback adClickedEvent, AdCallback adFullScreenContentOpenedEvent,
                                   AdCallback adFullScreenContentClosedEvent, AdCallback adFullScreenContentFailedEvent);
    static void ShowInterstitialAd(AdPaidCallback adPaidEvent);

    static void LoadRewardedAd();
    static void LoadRewardedAd(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent);
    static bool IsRewardedAdReady();
    static void ShowRewardedAd();
    static void ShowRewardedAd(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent,
                               AdCallback adClickedEvent, AdCallback adFullScreenContentOpenedEvent,
                               AdCallback adFullScreenContentClosedEvent, AdCallback adFullScreenContentFailedEvent,
                               AdCallback adCompletedEvent, AdCallback adSkippedEvent);
    static void ShowRewardedAd(AdCallback adCompletedEvent, AdCallback adSkippedEvent);

    static void LoadRewardedInterstitialAd();
    static void LoadRewardedInterstitialAd(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent);
    static bool IsRewardedInterstitialAdReady();
    static void ShowRewardedInterstitialAd();

    // An interstitial or a rewarded format is on screen (shown, not closed or failed yet).
    static bool IsFullScreenAdShowing();

    // State, for the desktop driver and tests.
    static bool initialized() { return _initialized; }
    static bool autoLoadRunning();
    static Banner* banner() { return _banner.get(); }
    static Interstitial* interstitial() { return _interstitial.get(); }
    static Rewarded* rewarded() { return _rewarded.get(); }
    static RewardedInterstitial* rewardedInterstitial() { return _rewardedInterstitial.get(); }
    // Tests: drop the wrappers and every static back to its start value.
    static void ResetForTests();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend struct AdTestAccess;
    void initialize();
    void _autoLoadAd(bool value);
    eng::Routine CRAutoLoadDefaultAds(float delay);

    inline static bool _initialized = false;
    inline static std::unique_ptr<Banner> _banner;
    inline static std::unique_ptr<Interstitial> _interstitial;
    inline static std::unique_ptr<Rewarded> _rewarded;
    inline static std::unique_ptr<RewardedInterstitial> _rewardedInterstitial;
    inline static bool _currentAutoLoadEnabled = false;
    inline static eng::RoutineHandle _autoLoadRoutine = 0;
    inline static Advertising* _routineOwner = nullptr;
    inline static float _lastDefaultInterstitialAdLoadTimestamp = DEFAULT_TIMESTAMP;
    inline static float _lastDefaultRewardedAdLoadTimestamp = DEFAULT_TIMESTAMP;
    inline static float _lastDefaultRewardedInterstitialAdLoadTimestamp = DEFAULT_TIMESTAMP;
    inline static bool _started = false;  // first run done (wrappers exist)
};

// The sample screen that drives every format by hand; each callback only logs.
class Test : public eng::Component {
public:
    void LoadBannerAd();
    void ShowBannerAd();
    void LoadInterstitialAd();
    void ShowInterstitialAd();
    void LoadRewardedAd();
    void ShowRewardedAd();
    void LoadRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();
};

}  // namespace Tamarind

namespace eng { class GameObject; }
// Builds the facade's root object "Advertising" (a second copy removes itself).
eng::GameObject* CreateAdvertising();
// Builds a canvas with one button per Test operation (a screen for trying ads by hand).
eng::GameObject* CreateAdTestScreen();
