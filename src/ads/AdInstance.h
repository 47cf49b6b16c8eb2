#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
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
    // The held ad is on screen: not ready, yet not to be replaced until it closes.
    virtual bool IsShowing() { return false; }
};

// The events every format reports, and the callbacks the facade stored for them.
class EventAdInstance : public AdInstance {
public:
    void OnAdPaid(const MobileAdsSdk::AdValue& adValue) { if (_adPaidEvent) _adPaidEvent(adValue); }
    void OnAdImpressionRecorded() { if (_adImpressionRecordedEvent) _adImpressionRecordedEvent(); }
    void OnAdClicked() { if (_adClickedEvent) _adClickedEvent(); }
    void OnAdFullScreenContentOpened() { if (_adFullScreenContentOpenedEvent) _adFullScreenContentOpenedEvent(); }
    virtual void OnAdFullScreenContentClosed() { if (_adFullScreenContentClosedEvent) _adFullScreenContentClosedEvent(); }

protected:
    friend class Advertising;
    friend struct AdTestAccess;
    explicit EventAdInstance(TamarindSettings* adSettings) : _adSettings(adSettings) {}
    void StoreEventCallbacks(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
                             AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent);
    // The loaded and load-failed callbacks go too.
    void ClearEventCallbacks();

    TamarindSettings* _adSettings;
    AdCallback _adClickedEvent;
    AdCallback _adFullScreenContentClosedEvent;
    AdCallback _adFullScreenContentOpenedEvent;
    AdCallback _adImpressionRecordedEvent;
    AdCallback _adLoadedEvent;
    AdFailedCallback _adLoadFailedEvent;
    AdPaidCallback _adPaidEvent;
    // SDK callbacks that arrive after this wrapper is gone are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class Banner : public EventAdInstance {
public:
    explicit Banner(TamarindSettings* adSettings) : EventAdInstance(adSettings) {}
    ~Banner() override;
    void Load(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent, AdPaidCallback adPaidEvent,
              AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
              AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent);

    void OnBannerAdLoaded();
    void OnBannerAdLoadFailed(const MobileAdsSdk::LoadAdError& error);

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

    bool _loaded = false;
    std::shared_ptr<MobileAdsSdk::BannerView> _bannerView;
    std::vector<std::uint64_t> handles_;
};

// What tells one full-screen format from another, besides its SDK ad type.
struct FullScreenAdKind {
    const std::string& (TamarindSettings::*adUnitId)() const;
    const char* loadedLog;  // followed by the response text
    const char* failedLog;  // followed by the error text
};

// The full-screen formats share everything but how the held ad is shown and what closing it does.
// By default a closed ad stays held until the next load replaces it.
template <class SdkAd>
class FullScreenAdInstance : public EventAdInstance {
public:
    ~FullScreenAdInstance() override { UnsubscribeAll(); }

    bool Shown() const { return shown_; }

    void Load(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent);
    void Show(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
              AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent,
              AdCallback adFullScreenContentFailedEvent);

    // The ad stays held; the next load replaces it.
    void OnAdFullScreenContentFailed(const MobileAdsSdk::AdError&) {
        showing_ = false;
        if (_adFullScreenContentFailedEvent) _adFullScreenContentFailedEvent();
    }
    void OnAdFullScreenContentClosed() override {
        showing_ = false;
        EventAdInstance::OnAdFullScreenContentClosed();
    }

protected:
    friend class Advertising;
    friend struct AdTestAccess;
    FullScreenAdInstance(TamarindSettings* adSettings, FullScreenAdKind kind) : EventAdInstance(adSettings), kind_(kind) {}

    bool IsReady() override { return ad_ && !shown_ && ad_->CanShowAd(); }
    bool IsShowing() override { return showing_ && ad_; }
    void Show() override;
    void Load() override;
    void Destroy() override;
    void ListenToAdEvents() override;
    // Clears every stored callback but the failed one.
    void RemoveListeners() override;

    // Hands the held ad to the SDK's show.
    virtual void ShowHeldAd() = 0;
    // A freshly loaded ad has just been taken.
    virtual void OnAdHeld() {}
    void OnLoaded(std::shared_ptr<SdkAd> ad, std::shared_ptr<MobileAdsSdk::LoadAdError> error);
    void UnsubscribeAll();

    AdCallback _adFullScreenContentFailedEvent;
    bool shown_ = false;
    bool showing_ = false;  // handed to the SDK's show, not closed or failed yet
    std::shared_ptr<SdkAd> ad_;
    FullScreenAdKind kind_;
    std::shared_ptr<SdkAd> subscribedTo_;
    std::uint64_t hPaid_ = 0, hImpression_ = 0, hClicked_ = 0, hOpened_ = 0, hClosed_ = 0, hFailed_ = 0;
};

// The formats whose show can earn the player a reward.
template <class SdkAd>
class RewardingAdInstance : public FullScreenAdInstance<SdkAd> {
public:
    virtual void OnUserRewardEarned(const MobileAdsSdk::Reward&) { _rewarded = true; }

protected:
    friend class Advertising;
    friend struct AdTestAccess;
    RewardingAdInstance(TamarindSettings* adSettings, FullScreenAdKind kind) : FullScreenAdInstance<SdkAd>(adSettings, kind) {}
    void ShowHeldAd() override;
    void OnAdHeld() override { _rewarded = false; }

    bool _rewarded = false;
};

class Interstitial : public FullScreenAdInstance<MobileAdsSdk::InterstitialAd> {
public:
    explicit Interstitial(TamarindSettings* adSettings);

protected:
    friend class Advertising;
    friend struct AdTestAccess;
    void ShowHeldAd() override;
};

class Rewarded : public RewardingAdInstance<MobileAdsSdk::RewardedAd> {
public:
    explicit Rewarded(TamarindSettings* adSettings);
    void Show(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
              AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent,
              AdCallback adFullScreenContentFailedEvent, AdCallback adCompletedEvent, AdCallback adSkippedEvent);
    // The reward is the player's once it is earned: the completed callback runs here, with the
    // ad still on screen, so quitting or being killed before the close loses nothing. Once.
    void OnUserRewardEarned(const MobileAdsSdk::Reward& reward) override;
    void OnAdFullScreenContentClosed() override;
    // Runs once a close has dropped the ad (the facade asks for the next one there).
    AdCallback onDropped;

protected:
    friend class Advertising;
    friend struct AdTestAccess;
    using AdInstance::Show;
    void RemoveListeners() override;

    AdCallback _adCompletedEvent;
    AdCallback _adSkippedEvent;
};

// Unlike Rewarded, a reward here changes nothing on close.
class RewardedInterstitial : public RewardingAdInstance<MobileAdsSdk::RewardedInterstitialAd> {
public:
    explicit RewardedInterstitial(TamarindSettings* adSettings);

protected:
    friend class Advertising;
    friend struct AdTestAccess;
};

}  // namespace Tamarind
