/*
 * Wraps each ad format's SDK object behind a common load, show and destroy cycle and relays the
 * SDK's events to callbacks the caller handed in. A full-screen load answers through OnLoaded,
 * which takes the ad into ad_ and subscribes to its events; Show then hands that ad to the SDK,
 * and the close or failure event ends the showing state. The banner instead builds a view,
 * subscribes first, and shows itself when the load succeeds. Callbacks are tied to the held ad:
 * destroying it clears them, so a load stores new ones only after the old ad is gone.
 */
#include "ads/AdInstance.h"

#include "engine/Log.h"

namespace Tamarind {

namespace {

// Null info gives an empty text, so a load without response details is still logged.
std::string ResponseText(const std::shared_ptr<MobileAdsSdk::ResponseInfo>& info) { return info ? info->ToString() : ""; }

}  // namespace

// ---- shared by every wrapper --------------------------------------------------------------

void EventAdInstance::StoreEventCallbacks(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent,
                                          AdCallback adClickedEvent, AdCallback adFullScreenContentOpenedEvent,
                                          AdCallback adFullScreenContentClosedEvent) {
    // Each field is overwritten, null arguments included, so a callback from an earlier show
    // cannot linger. A show given only a paid callback leaves the other four empty, and the On...
    // methods skip empty ones.
    _adPaidEvent = std::move(adPaidEvent);
    _adImpressionRecordedEvent = std::move(adImpressionRecordedEvent);
    _adClickedEvent = std::move(adClickedEvent);
    _adFullScreenContentOpenedEvent = std::move(adFullScreenContentOpenedEvent);
    _adFullScreenContentClosedEvent = std::move(adFullScreenContentClosedEvent);
}

void EventAdInstance::ClearEventCallbacks() {
    _adClickedEvent = nullptr;
    _adFullScreenContentClosedEvent = nullptr;
    _adFullScreenContentOpenedEvent = nullptr;
    _adImpressionRecordedEvent = nullptr;
    _adLoadedEvent = nullptr;
    _adLoadFailedEvent = nullptr;
    _adPaidEvent = nullptr;
}

// ---- shared by the full-screen wrappers ---------------------------------------------------

template <class SdkAd>
void FullScreenAdInstance<SdkAd>::Load(AdCallback adLoadedEvent, AdFailedCallback adLoadFailedEvent) {
    // Drop the held ad first: clearing it also clears the stored callbacks, which must not take
    // the ones handed in here with them.
    Destroy();
    _adLoadedEvent = std::move(adLoadedEvent);
    _adLoadFailedEvent = std::move(adLoadFailedEvent);
    // This calls Destroy again, but with nothing held by now it skips RemoveListeners, so the two
    // callbacks just stored survive. Called directly while an ad is held, the plain Load clears
    // them along with that ad.
    Load();
}

template <class SdkAd>
void FullScreenAdInstance<SdkAd>::Load() {
    Destroy();
    MobileAdsSdk::AdRequest request;
    // The answer may come after this wrapper has been deleted. alive_ is released with the
    // wrapper, so the weak copy expires, and it must be tested before anything is reached through
    // this.
    std::weak_ptr<int> alive = alive_;
    // kind_ holds a pointer to the settings getter for this format, so one body serves the three
    // formats and the ad unit id is read afresh at each load.
    SdkAd::Load((_adSettings->*kind_.adUnitId)(), request,
                [this, alive](std::shared_ptr<SdkAd> ad, std::shared_ptr<MobileAdsSdk::LoadAdError> error) {
                    if (!alive.expired()) OnLoaded(std::move(ad), std::move(error));
                });
}

template <class SdkAd>
void FullScreenAdInstance<SdkAd>::OnLoaded(std::shared_ptr<SdkAd> ad, std::shared_ptr<MobileAdsSdk::LoadAdError> error) {
    // Success needs an ad and no error. An answer carrying both, or neither, takes the failure
    // path below.
    if (ad && !error) {
        eng::Log::Info(kind_.loadedLog + ResponseText(ad->GetResponseInfo()));
        if (_adLoadedEvent) _adLoadedEvent();
        ad_ = std::move(ad);
        // Lets the rewarding formats reset _rewarded, so a reward earned on the previous ad does
        // not count for this one.
        OnAdHeld();
        // Makes IsReady possible again: Destroy left shown_ true, and it stays so until a load
        // succeeds.
        shown_ = false;
        ListenToAdEvents();
        return;
    }
    // With neither ad nor error, the log line ends after its prefix and the callback receives a
    // null pointer, so receivers must test it before reading it.
    eng::Log::Error(kind_.failedLog + (error ? error->ToString() : std::string()));
    if (_adLoadFailedEvent) _adLoadFailedEvent(error);
}

template <class SdkAd>
void FullScreenAdInstance<SdkAd>::Show(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent,
                                       AdCallback adClickedEvent, AdCallback adFullScreenContentOpenedEvent,
                                       AdCallback adFullScreenContentClosedEvent,
                                       AdCallback adFullScreenContentFailedEvent) {
    StoreEventCallbacks(std::move(adPaidEvent), std::move(adImpressionRecordedEvent), std::move(adClickedEvent),
                        std::move(adFullScreenContentOpenedEvent), std::move(adFullScreenContentClosedEvent));
    // Kept apart from StoreEventCallbacks because that is shared with the banner, which has no
    // such event. Destroy leaves this one in place; the next show with callbacks replaces it.
    _adFullScreenContentFailedEvent = std::move(adFullScreenContentFailedEvent);
    Show();
}

// Readiness is not tested: whatever ad is held is shown.
template <class SdkAd>
void FullScreenAdInstance<SdkAd>::Show() {
    // With nothing held the call ends quietly: no callback runs, not even the failed one.
    if (!ad_) return;
    ShowHeldAd();
    // The two flags part ways later. shown_ stays true so this ad never counts as ready again,
    // while showing_ falls back to false on close or failure, which lets the loader replace the
    // ad.
    shown_ = true;
    showing_ = true;
}

template <class SdkAd>
void FullScreenAdInstance<SdkAd>::Destroy() {
    shown_ = true;
    showing_ = false;
    if (ad_) {
        ad_->Destroy();
        // A virtual call: for Rewarded it also clears the completed and skipped callbacks. Code
        // running inside a callback must therefore not count on the stored ones after a Destroy.
        RemoveListeners();
        ad_.reset();
    }
}

template <class SdkAd>
void FullScreenAdInstance<SdkAd>::ListenToAdEvents() {
    // Needed when one ad replaces another without a Destroy in between. If A is subscribed and B
    // arrives, ad_ is already B here, but subscribedTo_ still points to A, so A's handles are
    // removed from A before B's overwrite them.
    UnsubscribeAll();
    if (!ad_) return;
    subscribedTo_ = ad_;
    // The listeners capture a bare this with no alive_ test. They are sound only because the
    // destructor unsubscribes them, so a new event needs its handle released in UnsubscribeAll as
    // well.
    hPaid_ = ad_->OnAdPaid.Subscribe([this](MobileAdsSdk::AdValue v) { OnAdPaid(v); });
    hImpression_ = ad_->OnAdImpressionRecorded.Subscribe([this]() { OnAdImpressionRecorded(); });
    hClicked_ = ad_->OnAdClicked.Subscribe([this]() { OnAdClicked(); });
    hOpened_ = ad_->OnAdFullScreenContentOpened.Subscribe([this]() { OnAdFullScreenContentOpened(); });
    hClosed_ = ad_->OnAdFullScreenContentClosed.Subscribe([this]() { OnAdFullScreenContentClosed(); });
    hFailed_ = ad_->OnAdFullScreenContentFailed.Subscribe([this](MobileAdsSdk::AdError e) { OnAdFullScreenContentFailed(e); });
}

template <class SdkAd>
void FullScreenAdInstance<SdkAd>::UnsubscribeAll() {
    // Uses the remembered ad, not ad_, because a handle means something only to the event that
    // issued it. With no subscription this does nothing, so repeated calls are harmless.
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

template <class SdkAd>
void FullScreenAdInstance<SdkAd>::RemoveListeners() {
    UnsubscribeAll();
    ClearEventCallbacks();
}

template <class SdkAd>
void RewardingAdInstance<SdkAd>::ShowHeldAd() {
    // Tested before the ad is compared, since that comparison reads a member of this wrapper.
    std::weak_ptr<int> alive = this->alive_;
    // The reward belongs to the ad that earned it: once another ad is held, it is dropped.
    std::weak_ptr<SdkAd> shownAd = this->ad_;
    // The weak pointer keeps the callback from holding the ad alive. If the ad was destroyed and
    // none is held, the comparison fails too and the reward is dropped.
    this->ad_->Show([this, alive, shownAd](MobileAdsSdk::Reward r) {
        if (alive.expired()) return;
        auto earning = shownAd.lock();
        if (earning && earning == this->ad_) OnUserRewardEarned(r);
    });
}

// The template bodies live in this source file, so other sources can link only against the types
// instantiated here. A new full-screen format needs its own line.
template class FullScreenAdInstance<MobileAdsSdk::InterstitialAd>;
template class FullScreenAdInstance<MobileAdsSdk::RewardedAd>;
template class FullScreenAdInstance<MobileAdsSdk::RewardedInterstitialAd>;
// Instantiating the derived template does not emit the base's members, which is why the rewarding
// formats appear in both groups.
template class RewardingAdInstance<MobileAdsSdk::RewardedAd>;
template class RewardingAdInstance<MobileAdsSdk::RewardedInterstitialAd>;

// ---- Interstitial ------------------------------------------------------------------------

Interstitial::Interstitial(TamarindSettings* adSettings)
    : FullScreenAdInstance(adSettings, {&TamarindSettings::interstitialAdId, "Interstitial ad loaded with response : ",
                                        "interstitial ad failed to load an ad with error : "}) {}

// No reward to earn here.
void Interstitial::ShowHeldAd() { ad_->Show(); }

// ---- Rewarded ----------------------------------------------------------------------------

Rewarded::Rewarded(TamarindSettings* adSettings)
    : RewardingAdInstance(adSettings, {&TamarindSettings::rewardedAdId, "Rewarded ad loaded with response : ",
                                       "Rewarded ad failed to load an ad with error : "}) {}

void Rewarded::Show(AdPaidCallback adPaidEvent, AdCallback adImpressionRecordedEvent, AdCallback adClickedEvent,
                    AdCallback adFullScreenContentOpenedEvent, AdCallback adFullScreenContentClosedEvent,
                    AdCallback adFullScreenContentFailedEvent, AdCallback adCompletedEvent, AdCallback adSkippedEvent) {
    // Stored before the base Show, because that call already hands the ad to the SDK.
    _adCompletedEvent = std::move(adCompletedEvent);
    _adSkippedEvent = std::move(adSkippedEvent);
    RewardingAdInstance::Show(std::move(adPaidEvent), std::move(adImpressionRecordedEvent), std::move(adClickedEvent),
                              std::move(adFullScreenContentOpenedEvent), std::move(adFullScreenContentClosedEvent),
                              std::move(adFullScreenContentFailedEvent));
}

// Reached through the virtual call in Destroy. onDropped is left alone on purpose of the close
// sequence, which calls it after Destroy.
void Rewarded::RemoveListeners() {
    RewardingAdInstance::RemoveListeners();
    _adCompletedEvent = nullptr;
    _adSkippedEvent = nullptr;
}

void Rewarded::OnUserRewardEarned(const MobileAdsSdk::Reward& reward) {
    // Read before the base method sets the flag. On a first reward it goes from false to true and
    // the callback runs; a second report for the same ad finds it true and stops below. Loading
    // the next ad resets it.
    const bool first = !_rewarded;
    RewardingAdInstance::OnUserRewardEarned(reward);
    if (!first) return;
    // Taken out first: the callback may store another, and it must never run a second time.
    AdCallback completed = std::move(_adCompletedEvent);
    // A moved-from std::function is in an unspecified state, so only this assignment guarantees it
    // is empty.
    _adCompletedEvent = nullptr;
    if (completed) completed();
}

// Unlike the other formats, a rewarded ad is dropped as soon as it closes. A reward earned was
// paid when it was earned; a close without one is a skip.
void Rewarded::OnAdFullScreenContentClosed() {
    // Copies: a callback may start the next show, and Destroy clears the stored ones.
    showing_ = false;
    AdCallback closed = _adFullScreenContentClosedEvent;
    // With a reward earned this is empty and only the closed callback runs; without one, the
    // skipped callback follows it.
    AdCallback after = _rewarded ? nullptr : _adSkippedEvent;
    if (closed) closed();
    if (after) after();
    Destroy();
    // Comes last, so the listener finds no ad held and nothing showing, and can load the next one
    // at once.
    if (onDropped) onDropped();
}

// ---- RewardedInterstitial ----------------------------------------------------------------

RewardedInterstitial::RewardedInterstitial(TamarindSettings* adSettings)
    : RewardingAdInstance(adSettings, {&TamarindSettings::rewardedInterstitialAdId,
                                       "Rewarded Interstitial ad loaded with response : ",
                                       "Rewarded Interstitial ad failed to load an ad with error : "}) {}

// ---- Banner ------------------------------------------------------------------------------

Banner::~Banner() {
    // Listeners go first here, so destroying the view cannot call back into a wrapper that is
    // being torn down.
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
    StoreEventCallbacks(std::move(adPaidEvent), std::move(adImpressionRecordedEvent), std::move(adClickedEvent),
                        std::move(adFullScreenContentOpenedEvent), std::move(adFullScreenContentClosedEvent));
    // The inner Destroy finds no view, as the one above already released it, so the stored
    // callbacks stay.
    Load();
}

void Banner::Load() {
    Destroy();
    auto size = MobileAdsSdk::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(MobileAdsSdk::AdSize::FullWidth);
    _bannerView = std::make_shared<MobileAdsSdk::BannerView>(_adSettings->bannerAdId(), size, MobileAdsSdk::AdPosition::Bottom);
    MobileAdsSdk::AdRequest request;
    request.Keywords.insert(kSampleKeyword);
    // Subscribed before LoadAd, so an answer that comes back at once is not missed.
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
    // The order is a contract with RemoveListeners, which picks handles by index. Braced
    // initializers run left to right, so slot 0 is the loaded event and slot 6 the closed one.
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
    // The count must match the list in ListenToAdEvents. After a removal the vector is empty, so a
    // second call skips the unsubscribing and only clears callbacks.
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
    ClearEventCallbacks();
}

void Banner::OnBannerAdLoaded() {
    // A finished load puts the banner on screen without a separate show request, and before the
    // caller's loaded callback runs.
    Show();
    _loaded = true;
    if (_adLoadedEvent) _adLoadedEvent();
}

void Banner::OnBannerAdLoadFailed(const MobileAdsSdk::LoadAdError& error) {
    // The event passes the error by value while the callback type takes a shared pointer, so a
    // copy is made that the receiver may keep.
    if (_adLoadFailedEvent) _adLoadFailedEvent(std::make_shared<MobileAdsSdk::LoadAdError>(error));
}

}  // namespace Tamarind
