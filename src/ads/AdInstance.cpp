#include "ads/AdInstance.h"

#include "engine/Log.h"

namespace Tamarind {

namespace {

std::string ResponseText(const std::shared_ptr<MobileAdsSdk::ResponseInfo>& info) { return info ? info->ToString() : ""; }

}  // namespace

// ---- shared by the full-screen wrappers ---------------------------------------------------

template <class SdkAd>
void FullScreenAdInstance<SdkAd>::SubscribeAll(const std::shared_ptr<SdkAd>& ad) {
    UnsubscribeAll();
    if (!ad) return;
    subscribedTo_ = ad;
    hPaid_ = ad->OnAdPaid.Subscribe([this](MobileAdsSdk::AdValue v) { OnAdPaid(v); });
    hImpression_ = ad->OnAdImpressionRecorded.Subscribe([this]() { OnAdImpressionRecorded(); });
    hClicked_ = ad->OnAdClicked.Subscribe([this]() { OnAdClicked(); });
    hOpened_ = ad->OnAdFullScreenContentOpened.Subscribe([this]() { OnAdFullScreenContentOpened(); });
    hClosed_ = ad->OnAdFullScreenContentClosed.Subscribe([this]() { OnClosedHandler(); });
    hFailed_ = ad->OnAdFullScreenContentFailed.Subscribe([this](MobileAdsSdk::AdError e) { OnAdFullScreenContentFailed(e); });
}

template <class SdkAd>
void FullScreenAdInstance<SdkAd>::UnsubscribeAll() {
    if (auto ad = subscribedTo_) {
        ad->OnAdPaid.Unsubscribe(hPaid_);
        ad->OnAdImpressionRecorded.Unsubscribe(hImpression_);
        ad->OnAdClicked.Unsubscribe(hClicked_);
        ad->OnAdFullScreenContentOpened.Unsubscribe(hOpened_);
        ad->OnAdFullScreenContentClosed.Unsubscribe(hClosed_);
        ad->OnAdFullScreenContentFailed.Unsubscribe(hFailed_);
    }
    subscribedTo_.reset();
}

template class FullScreenAdInstance<MobileAdsSdk::InterstitialAd>;
template class FullScreenAdInstance<MobileAdsSdk::RewardedAd>;
template class FullScreenAdInstance<MobileAdsSdk::RewardedInterstitialAd>;

// ---- Rewarded ----------------------------------------------------------------------------

Rewarded::~Rewarded() { UnsubscribeAll(); }

bool Rewarded::IsReady() { return ad_ && !shown_ && ad_->CanShowAd(); }

void Rewarded::Load(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent) {
    // Drop the held ad first: clearing it also clears the stored callbacks, which must not take
    // the ones handed in here with them.
    Destroy();
    _adLoadedEvent = std::move(adLoadedEvent);
    _adLoadFailedEvent = std::move(adLoadFailedEvent);
    Load();
}

void Rewarded::Load() {
    Destroy();
    MobileAdsSdk::AdRequest request;
    std::weak_ptr<int> alive = alive_;
    MobileAdsSdk::RewardedAd::Load(_adSettings->rewardedAdId(), request,
                                   [this, alive](std::shared_ptr<MobileAdsSdk::RewardedAd> ad, std::shared_ptr<MobileAdsSdk::LoadAdError> error) {
                                       if (!alive.expired()) OnLoaded(std::move(ad), std::move(error));
                                   });
}

void Rewarded::OnLoaded(std::shared_ptr<MobileAdsSdk::RewardedAd> ad, std::shared_ptr<MobileAdsSdk::LoadAdError> error) {
    if (ad && !error) {
        eng::Log::Info("Rewarded ad loaded with response : " + ResponseText(ad->GetResponseInfo()));
        if (_adLoadedEvent) _adLoadedEvent();
        ad_ = std::move(ad);
        _rewarded = false;
        shown_ = false;
        ListenToAdEvents();
        return;
    }
    eng::Log::Error("Rewarded ad failed to load an ad with error : " + (error ? error->ToString() : std::string()));
    if (_adLoadFailedEvent) _adLoadFailedEvent(error);
}

void Rewarded::Show(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
                    AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent,
                    AdCallback adFullScreenContentFailedEvent, AdCallback adCompletedEvent, AdCallback adSkippedEvent) {
    _adPaidEvent = std::move(adPaidEvent);
    _adImpressionRecordedEvent = std::move(adImpressionRecordedEvent);
    _adClickedEvent = std::move(adClickedEvent);
    _adFullScreenContentOpenedEvent = std::move(adFullScreenContentOpenedEvent);
    _adFullScreenContentClosedEvent = std::move(adFullScreenContentClosedEvent);
    _adFullScreenContentFailedEvent = std::move(adFullScreenContentFailedEvent);
    _adCompletedEvent = std::move(adCompletedEvent);
    _adSkippedEvent = std::move(adSkippedEvent);
    Show();
}

void Rewarded::Show() {
    if (!ad_) return;
    std::weak_ptr<int> alive = alive_;
    ad_->Show([this, alive](MobileAdsSdk::Reward r) {
        if (!alive.expired()) OnUserRewardEarned(r);
    });
    shown_ = true;
}

void Rewarded::Destroy() {
    shown_ = true;
    if (ad_) {
        ad_->Destroy();
        RemoveListeners();
        ad_.reset();
    }
}

void Rewarded::ListenToAdEvents() { SubscribeAll(ad_); }

void Rewarded::RemoveListeners() {
    UnsubscribeAll();
    _adClickedEvent = nullptr;
    _adCompletedEvent = nullptr;
    _adFullScreenContentClosedEvent = nullptr;
    _adFullScreenContentOpenedEvent = nullptr;
    _adImpressionRecordedEvent = nullptr;
    _adLoadedEvent = nullptr;
    _adLoadFailedEvent = nullptr;
    _adPaidEvent = nullptr;
    _adSkippedEvent = nullptr;
}

void Rewarded::OnUserRewardEarned(const MobileAdsSdk::Reward&) { _rewarded = true; }

void Rewarded::OnAdFullScreenContentClosed() {
    // Copies: a callback may start the next show, and Destroy clears the stored ones.
    AdCallback closed = _adFullScreenContentClosedEvent;
    AdCallback after = _rewarded ? _adCompletedEvent : _adSkippedEvent;
    if (closed) closed();
    if (after) after();
    Destroy();
}

// ---- Interstitial ------------------------------------------------------------------------

Interstitial::~Interstitial() { UnsubscribeAll(); }

bool Interstitial::IsReady() { return ad_ && !shown_ && ad_->CanShowAd(); }

void Interstitial::Load(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent) {
    Destroy();
    _adLoadedEvent = std::move(adLoadedEvent);
    _adLoadFailedEvent = std::move(adLoadFailedEvent);
    Load();
}

void Interstitial::Load() {
    Destroy();
    MobileAdsSdk::AdRequest request;
    std::weak_ptr<int> alive = alive_;
    MobileAdsSdk::InterstitialAd::Load(_adSettings->interstitialAdId(), request,
                                       [this, alive](std::shared_ptr<MobileAdsSdk::InterstitialAd> ad, std::shared_ptr<MobileAdsSdk::LoadAdError> error) {
                                           if (!alive.expired()) OnLoaded(std::move(ad), std::move(error));
                                       });
}

void Interstitial::OnLoaded(std::shared_ptr<MobileAdsSdk::InterstitialAd> ad, std::shared_ptr<MobileAdsSdk::LoadAdError> error) {
    if (ad && !error) {
        eng::Log::Info("Interstitial ad loaded with response : " + ResponseText(ad->GetResponseInfo()));
        if (_adLoadedEvent) _adLoadedEvent();
        ad_ = std::move(ad);
        shown_ = false;
        ListenToAdEvents();
        return;
    }
    eng::Log::Error("interstitial ad failed to load an ad with error : " + (error ? error->ToString() : std::string()));
    if (_adLoadFailedEvent) _adLoadFailedEvent(error);
}

void Interstitial::Show(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
                        AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent,
                        AdCallback adFullScreenContentFailedEvent) {
    _adPaidEvent = std::move(adPaidEvent);
    _adImpressionRecordedEvent = std::move(adImpressionRecordedEvent);
    _adClickedEvent = std::move(adClickedEvent);
    _adFullScreenContentOpenedEvent = std::move(adFullScreenContentOpenedEvent);
    _adFullScreenContentClosedEvent = std::move(adFullScreenContentClosedEvent);
    _adFullScreenContentFailedEvent = std::move(adFullScreenContentFailedEvent);
    Show();
}

void Interstitial::Show() {
    if (!ad_) return;
    ad_->Show();
    shown_ = true;
}

void Interstitial::Destroy() {
    shown_ = true;
    if (ad_) {
        ad_->Destroy();
        RemoveListeners();
        ad_.reset();
    }
}

void Interstitial::ListenToAdEvents() { SubscribeAll(ad_); }

void Interstitial::RemoveListeners() {
    UnsubscribeAll();
    _adClickedEvent = nullptr;
    _adFullScreenContentClosedEvent = nullptr;
    _adFullScreenContentOpenedEvent = nullptr;
    _adImpressionRecordedEvent = nullptr;
    _adLoadedEvent = nullptr;
    _adLoadFailedEvent = nullptr;
    _adPaidEvent = nullptr;
}

// The shown ad stays held until the next load replaces it.
void Interstitial::OnAdFullScreenContentClosed() {
    if (_adFullScreenContentClosedEvent) _adFullScreenContentClosedEvent();
}

// ---- RewardedInterstitial ----------------------------------------------------------------

RewardedInterstitial::~RewardedInterstitial() { UnsubscribeAll(); }

bool RewardedInterstitial::IsReady() { return ad_ && !shown_ && ad_->CanShowAd(); }

void RewardedInterstitial::Load(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent) {
    Destroy();
    _adLoadedEvent = std::move(adLoadedEvent);
    _adLoadFailedEvent = std::move(adLoadFailedEvent);
    Load();
}

void RewardedInterstitial::Load() {
    Destroy();
    MobileAdsSdk::AdRequest request;
    std::weak_ptr<int> alive = alive_;
    MobileAdsSdk::RewardedInterstitialAd::Load(
        _adSettings->rewardedInterstitialAdId(), request,
        [this, alive](std::shared_ptr<MobileAdsSdk::RewardedInterstitialAd> ad, std::shared_ptr<MobileAdsSdk::LoadAdError> error) {
            if (!alive.expired()) OnLoaded(std::move(ad), std::move(error));
        });
}

void RewardedInterstitial::OnLoaded(std::shared_ptr<MobileAdsSdk::RewardedInterstitialAd> ad,
                                    std::shared_ptr<MobileAdsSdk::LoadAdError> error) {
    if (ad && !error) {
        eng::Log::Info("Rewarded Interstitial ad loaded with response : " + ResponseText(ad->GetResponseInfo()));
        if (_adLoadedEvent) _adLoadedEvent();
        ad_ = std::move(ad);
        _rewarded = false;
        shown_ = false;
        ListenToAdEvents();
        return;
    }
    eng::Log::Error("Rewarded Interstitial ad failed to load an ad with error : " + (error ? error->ToString() : std::string()));
    if (_adLoadFailedEvent) _adLoadFailedEvent(error);
}

void RewardedInterstitial::Show(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
                                AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent,
                                AdCallback adFullScreenContentFailedEvent) {
    _adPaidEvent = std::move(adPaidEvent);
    _adImpressionRecordedEvent = std::move(adImpressionRecordedEvent);
    _adClickedEvent = std::move(adClickedEvent);
    _adFullScreenContentOpenedEvent = std::move(adFullScreenContentOpenedEvent);
    _adFullScreenContentClosedEvent = std::move(adFullScreenContentClosedEvent);
    _adFullScreenContentFailedEvent = std::move(adFullScreenContentFailedEvent);
    Show();
}

void RewardedInterstitial::Show() {
    if (!ad_) return;
    std::weak_ptr<int> alive = alive_;
    ad_->Show([this, alive](MobileAdsSdk::Reward r) {
        if (!alive.expired()) OnUserRewardEarned(r);
    });
    shown_ = true;
}

void RewardedInterstitial::Destroy() {
    shown_ = true;
    if (ad_) {
        ad_->Destroy();
        RemoveListeners();
        ad_.reset();
    }
}

void RewardedInterstitial::ListenToAdEvents() { SubscribeAll(ad_); }

void RewardedInterstitial::RemoveListeners() {
    UnsubscribeAll();
    _adClickedEvent = nullptr;
    _adFullScreenContentClosedEvent = nullptr;
    _adFullScreenContentOpenedEvent = nullptr;
    _adImpressionRecordedEvent = nullptr;
    _adLoadedEvent = nullptr;
    _adLoadFailedEvent = nullptr;
    _adPaidEvent = nullptr;
}

void RewardedInterstitial::OnUserRewardEarned(const MobileAdsSdk::Reward&) { _rewarded = true; }

void RewardedInterstitial::OnAdFullScreenContentClosed() {
    if (_adFullScreenContentClosedEvent) _adFullScreenContentClosedEvent();
}

// ---- Banner ------------------------------------------------------------------------------

Banner::~Banner() {
    if (_bannerView) {
        RemoveListeners();
        _bannerView->Destroy();
    }
}

void Banner::Load(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent, AdPaidCallback adPaidEvent,
                  AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
                  AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent) {
    Destroy();
    _adLoadedEvent = std::move(adLoadedEvent);
    _adLoadFailedEvent = std::move(adLoadFailedEvent);
    _adPaidEvent = std::move(adPaidEvent);
    _adImpressionRecordedEvent = std::move(adImpressionRecordedEvent);
    _adClickedEvent = std::move(adClickedEvent);
    _adFullScreenContentOpenedEvent = std::move(adFullScreenContentOpenedEvent);
    _adFullScreenContentClosedEvent = std::move(adFullScreenContentClosedEvent);
    Load();
}

void Banner::Load() {
    Destroy();
    auto size = MobileAdsSdk::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(MobileAdsSdk::AdSize::FullWidth);
    _bannerView = std::make_shared<MobileAdsSdk::BannerView>(_adSettings->bannerAdId(), size, MobileAdsSdk::AdPosition::Bottom);
    MobileAdsSdk::AdRequest request;
    request.Keywords.insert(kSampleKeyword);
    ListenToAdEvents();
    _bannerView->LoadAd(request);
}

void Banner::Show() {
    if (_bannerView) _bannerView->Show();
}

void Banner::Destroy() {
    if (_bannerView) {
        _bannerView->Destroy();
        RemoveListeners();
        _bannerView.reset();
    }
}

void Banner::ListenToAdEvents() {
    auto& v = *_bannerView;
    handles_ = {
        v.OnBannerAdLoaded.Subscribe([this]() { OnBannerAdLoaded(); }),
        v.OnBannerAdLoadFailed.Subscribe([this](MobileAdsSdk::LoadAdError e) { OnBannerAdLoadFailed(e); }),
        v.OnAdPaid.Subscribe([this](MobileAdsSdk::AdValue a) { OnAdPaid(a); }),
        v.OnAdImpressionRecorded.Subscribe([this]() { OnAdImpressionRecorded(); }),
        v.OnAdClicked.Subscribe([this]() { OnAdClicked(); }),
        v.OnAdFullScreenContentOpened.Subscribe([this]() { OnAdFullScreenContentOpened(); }),
        v.OnAdFullScreenContentClosed.Subscribe([this]() { OnAdFullScreenContentClosed(); }),
    };
}

void Banner::RemoveListeners() {
    if (_bannerView && handles_.size() == 7) {
        auto& v = *_bannerView;
        v.OnBannerAdLoaded.Unsubscribe(handles_[0]);
        v.OnBannerAdLoadFailed.Unsubscribe(handles_[1]);
        v.OnAdPaid.Unsubscribe(handles_[2]);
        v.OnAdImpressionRecorded.Unsubscribe(handles_[3]);
        v.OnAdClicked.Unsubscribe(handles_[4]);
        v.OnAdFullScreenContentOpened.Unsubscribe(handles_[5]);
        v.OnAdFullScreenContentClosed.Unsubscribe(handles_[6]);
    }
    handles_.clear();
    _adClickedEvent = nullptr;
    _adFullScreenContentClosedEvent = nullptr;
    _adFullScreenContentOpenedEvent = nullptr;
    _adImpressionRecordedEvent = nullptr;
    _adLoadedEvent = nullptr;
    _adLoadFailedEvent = nullptr;
    _adPaidEvent = nullptr;
}

void Banner::OnBannerAdLoaded() {
    Show();
    _loaded = true;
    if (_adLoadedEvent) _adLoadedEvent();
}

void Banner::OnBannerAdLoadFailed(const MobileAdsSdk::LoadAdError& error) {
    if (_adLoadFailedEvent) _adLoadFailedEvent(std::make_shared<MobileAdsSdk::LoadAdError>(error));
}

void Banner::OnAdPaid(const MobileAdsSdk::AdValue& adValue) { if (_adPaidEvent) _adPaidEvent(adValue); }
void Banner::OnAdImpressionRecorded() { if (_adImpressionRecordedEvent) _adImpressionRecordedEvent(); }
void Banner::OnAdClicked() { if (_adClickedEvent) _adClickedEvent(); }
void Banner::OnAdFullScreenContentOpened() { if (_adFullScreenContentOpenedEvent) _adFullScreenContentOpenedEvent(); }
void Banner::OnAdFullScreenContentClosed() { if (_adFullScreenContentClosedEvent) _adFullScreenContentClosedEvent(); }

}  // namespace Tamarind
