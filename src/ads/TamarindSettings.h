#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ads/sdk/MobileAds.h"

namespace Tamarind {

enum class AdType { Banner = 0, Interstitial = 1, Rewarded = 2, RewardedInterstitial = 3 };

// One ad unit per platform; the game runs the Android ids.
struct CrossPlatformId {
    std::string iosId;
    std::string androidId;
    const std::string& Id() const { return androidId; }
};

// The ad package's settings, packed as "TamarindSettings" (TamarindSettings.json).
class TamarindSettings {
public:
    bool autoInit = true;
    CrossPlatformId defaultBannerAdId;
    CrossPlatformId defaultInterstitialAdId;
    CrossPlatformId defaultRewardedAdId;
    CrossPlatformId defaultRewardedInterstitialAdId;
    bool _autoLoadAds = true;
    int _adCheckingInterval = 10;
    int _adLoadingInterval = 20;
    std::vector<std::string> testDeviceIds;
    std::vector<std::string> _keywords;
    std::map<std::string, std::string> _extras;

    // The settings in use: the packed resource on first use, defaults (logged) when it is missing
    // or does not read as settings.
    static TamarindSettings* Instance();
    // Reads the packed form; false (out untouched) when text is not a settings object.
    static bool Parse(const std::string& text, TamarindSettings& out, std::string* error = nullptr);
    // Tests: use these settings (nullptr: load again on next use).
    static void SetInstanceForTests(std::shared_ptr<TamarindSettings> s);

    int AdCheckingInterval() const { return _adCheckingInterval; }
    void AdCheckingInterval(int v) { _adCheckingInterval = v; }
    int AdLoadingInterval() const { return _adLoadingInterval; }
    void AdLoadingInterval(int v) { _adLoadingInterval = v; }
    const std::string& bannerAdId() const { return defaultBannerAdId.androidId; }
    const std::string& interstitialAdId() const { return defaultInterstitialAdId.androidId; }
    const std::string& rewardedAdId() const { return defaultRewardedAdId.androidId; }
    const std::string& rewardedInterstitialAdId() const { return defaultRewardedInterstitialAdId.androidId; }
    bool isAutoInit() const { return autoInit; }
    bool autoLoadAds() const { return _autoLoadAds; }
    void autoLoadAds(bool v) { _autoLoadAds = v; }
    const std::vector<std::string>& keywords() const { return _keywords; }
    void keywords(const std::vector<std::string>* v) { _keywords = v ? *v : std::vector<std::string>{}; }

    static MobileAdsSdk::AdRequest CreateDefaultAdRequest();

private:
    inline static std::shared_ptr<TamarindSettings> sInstance;
};

}  // namespace Tamarind
