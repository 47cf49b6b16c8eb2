#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "ads/TamarindSettings.h"
#include "ads/sdk/MobileAds.h"

namespace Tamarind {

using AdCallback = std::function<void()>;
using AdFailedCallback = std::function<void(std::shared_ptr<MobileAdsSdk::LoadAdError>)>;
using AdPaidCallback = std::function<void(MobileAdsSdk::AdValue)>;

class Advertising;
struct AdTestAccess;  // tests look at the wrappers' state

// One wrapper per ad format between the facade and the SDK. Only the facade drives them.
class AdInstance {
public:
    virtual ~AdInstance() = default;

protected:
    friend class Advertising;
    friend struct AdTestAccess;
    virtual bool IsReady() { return false; }
    virtual void Show() {}
    virtual void Load() {}
    virtual void Destroy() {}
    virtual void ListenToAdEvents() {}
    virtual void RemoveListeners() {}
};

class Banner : public AdInstance {
public:
    explicit Banner(TamarindSettings* adSettings) : _adSettings(adSettings) {}
    ~Banner() override;
    void Load(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent, AdPaidCallback adPaidEvent,
              AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
              AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent);

    void OnBannerAdLoaded();
    void OnBannerAdLoadFailed(const MobileAdsSdk::LoadAdError& error);
    void OnAdPaid(const MobileAdsSdk::AdValue& adValue);
    void OnAdImpressionRecorded();
    void OnAdClicked();
    void OnAdFullScreenContentOpened();
    void OnAdFullScreenContentClosed();

    static constexpr const char* kSampleKeyword = "hindi riddle game";

protected:
    friend class Advertising;
    friend struct AdTestAccess;
    using AdInstance::Load;
    bool IsReady() override { return _loaded; }
    void Show() override;
    void Load() override;
    void Destroy() override;
    void ListenToAdEvents() override;
    void RemoveListeners() override;

    TamarindSettings* _adSettings;
    AdCallback _adClickedEvent;
    AdCallback _adFullScreenContentClosedEvent;
    AdCallback _adFullScreenContentOpenedEvent;
    AdCallback _adImpressionRecordedEvent;
    AdCallback _adLoadedEvent;
    AdFailedCallback _adLoadFailedEvent;
    AdPaidCallback _adPaidEvent;
    bool _loaded = false;
    std::shared_ptr<MobileAdsSdk::BannerView> _bannerView;
    std::vector<std::uint64_t> handles_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Shared by the full-screen wrappers: callbacks, the held ad's event subscriptions.
template <class SdkAd>
class FullScreenAdInstance : public AdInstance {
public:
    bool Shown() const { return shown_; }

    void OnAdPaid(const MobileAdsSdk::AdValue& adValue) { if (_adPaidEvent) _adPaidEvent(adValue); }
    void OnAdImpressionRecorded() { if (_adImpressionRecordedEvent) _adImpressionRecordedEvent(); }
    void OnAdClicked() { if (_adClickedEvent) _adClickedEvent(); }
    void OnAdFullScreenContentOpened() { if (_adFullScreenContentOpenedEvent) _adFullScreenContentOpenedEvent(); }
    // The ad stays held; the next load replaces it.
    void OnAdFullScreenContentFailed(const MobileAdsSdk::AdError&) { if (_adFullScreenContentFailedEvent) _adFullScreenContentFailedEvent(); }

protected:
    friend class Advertising;
    friend struct AdTestAccess;
    explicit FullScreenAdInstance(TamarindSettings* s) : _adSettings(s) {}
    void SubscribeAll(const std::shared_ptr<SdkAd>& ad);
    void UnsubscribeAll();

    TamarindSettings* _adSettings;
    AdCallback _adClickedEvent;
    AdCallback _adFullScreenContentClosedEvent;
    AdCallback _adFullScreenContentFailedEvent;
    AdCallback _adFullScreenContentOpenedEvent;
    AdCallback _adImpressionRecordedEvent;
    AdCallback _adLoadedEvent;
    AdFailedCallback _adLoadFailedEvent;
    AdPaidCallback _adPaidEvent;
    bool shown_ = false;
    std::shared_ptr<SdkAd> ad_;
    std::shared_ptr<SdkAd> subscribedTo_;
    std::uint64_t hPaid_ = 0, hImpression_ = 0, hClicked_ = 0, hOpened_ = 0, hClosed_ = 0, hFailed_ = 0;
    // Load callbacks that arrive after this wrapper is gone are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    virtual void OnClosedHandler() = 0;
};

class Interstitial : public FullScreenAdInstance<MobileAdsSdk::InterstitialAd> {
public:
    explicit Interstitial(TamarindSettings* adSettings) : FullScreenAdInstance(adSettings) {}
    ~Interstitial() override;
    void Load(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent);
    void Show(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
              AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent,
              AdCallback adFullScreenContentFailedEvent);
    void OnAdFullScreenContentClosed();

protected:
    friend class Advertising;
    friend struct AdTestAccess;
    using AdInstance::Load;
    using AdInstance::Show;
    bool IsReady() override;
    void Show() override;
    void Load() override;
    void Destroy() override;
    void ListenToAdEvents() override;
    void RemoveListeners() override;
    void OnClosedHandler() override { OnAdFullScreenContentClosed(); }
    void OnLoaded(std::shared_ptr<MobileAdsSdk::InterstitialAd> ad, std::shared_ptr<MobileAdsSdk::LoadAdError> error);
};

class Rewarded : public FullScreenAdInstance<MobileAdsSdk::RewardedAd> {
public:
    explicit Rewarded(TamarindSettings* adSettings) : FullScreenAdInstance(adSettings) {}
    ~Rewarded() override;
    void Load(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent);
    void Show(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
              AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent,
              AdCallback adFullScreenContentFailedEvent, AdCallback adCompletedEvent, AdCallback adSkippedEvent);
    void OnAdFullScreenContentClosed();
    void OnUserRewardEarned(const MobileAdsSdk::Reward& reward);

protected:
    friend class Advertising;
    friend struct AdTestAccess;
    using AdInstance::Load;
    using AdInstance::Show;
    bool IsReady() override;
    void Show() override;
    void Load() override;
    void Destroy() override;
    void ListenToAdEvents() override;
    void RemoveListeners() override;
    void OnClosedHandler() override { OnAdFullScreenContentClosed(); }
    void OnLoaded(std::shared_ptr<MobileAdsSdk::RewardedAd> ad, std::shared_ptr<MobileAdsSdk::LoadAdError> error);

    AdCallback _adCompletedEvent;
    AdCallback _adSkippedEvent;
    bool _rewarded = false;
};

class RewardedInterstitial : public FullScreenAdInstance<MobileAdsSdk::RewardedInterstitialAd> {
public:
    explicit RewardedInterstitial(TamarindSettings* adSettings) : FullScreenAdInstance(adSettings) {}
    ~RewardedInterstitial() override;
    void Load(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent);
    void Show(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
              AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent,
              AdCallback adFullScreenContentFailedEvent);
    void OnAdFullScreenContentClosed();
    void OnUserRewardEarned(const MobileAdsSdk::Reward& reward);

protected:
    friend class Advertising;
    friend struct AdTestAccess;
    using AdInstance::Load;
    using AdInstance::Show;
    bool IsReady() override;
    void Show() override;
    void Load() override;
    void Destroy() override;
    void ListenToAdEvents() override;
    void RemoveListeners() override;
    void OnClosedHandler() override { OnAdFullScreenContentClosed(); }
    void OnLoaded(std::shared_ptr<MobileAdsSdk::RewardedInterstitialAd> ad, std::shared_ptr<MobileAdsSdk::LoadAdError> error);

    bool _rewarded = false;
};

}  // namespace Tamarind
