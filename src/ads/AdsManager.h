#pragma once
#include "common/Singleton_DDOL.h"

// Purposes of a rewarded video, as the game asks for them.
enum class AdCallType { SOLVE_PUZZLE = 0, REMOVE_WRONG_LETTERS = 1, REVEAL_LETTER = 2, EARN_COINS = 3, DOUBLE_COINS = 4, AD_SPIN = 5 };

// What triggered an interstitial.
enum class InterstitialCallFrom { PREV_BTN = 0, NEXT_BTN = 1, LEVEL_COMPLETE = 2 };

// Game-side ad manager. The real work goes through Tamarind::Advertising; these entry points are
// kept for callers (the prize wheel's watch button) and deliberately do nothing.
class AdsManager : public Singleton_DDOL<AdsManager> {
public:
    AdCallType adType = AdCallType::SOLVE_PUZZLE;
    InterstitialCallFrom interstitialCallFrom = InterstitialCallFrom::PREV_BTN;

    void ShowRewardVideoAd(AdCallType type);
    void LoadInterstitialAd();
    void LoadRewardedAd();
    void ShowBannerAd();
    void HideBannerAd();
};

// Builds a root object carrying the AdsManager (the singleton keeps only the first).
eng::GameObject* CreateAdsManager();
