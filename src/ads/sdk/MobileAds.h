#pragma once
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Object.h"

// Desktop stand-in for the mobile ads SDK. Two networks: a local test network that serves our
// own test creatives for test ad unit ids, and none (options --no-ads and --offline, or an id it does not
// know), where every load fails through its load callback. Loads finish asynchronously and
// every event is raised on the main thread in a later frame.
namespace MobileAdsSdk {

// Ad unit ids that the local test network serves.
inline constexpr const char* kTestAdUnitPrefix = "ca-app-pub-3940256099942544/";

class ResponseInfo {
public:
    ResponseInfo() = default;
    ResponseInfo(std::string responseId, std::string adapter) : responseId_(std::move(responseId)), adapter_(std::move(adapter)) {}
    const std::string& GetResponseId() const { return responseId_; }
    const std::string& GetMediationAdapterClassName() const { return adapter_; }
    std::string ToString() const;

private:
    std::string responseId_;
    std::string adapter_;
};

class AdError {
public:
    AdError(int code, std::string domain, std::string message) : code_(code), domain_(std::move(domain)), message_(std::move(message)) {}
    virtual ~AdError() = default;
    int GetCode() const { return code_; }
    const std::string& GetDomain() const { return domain_; }
    const std::string& GetMessage() const { return message_; }
    virtual std::string ToString() const;

private:
    int code_;
    std::string domain_;
    std::string message_;
};

class LoadAdError : public AdError {
public:
    LoadAdError(int code, std::string domain, std::string message, std::shared_ptr<ResponseInfo> info = nullptr)
        : AdError(code, std::move(domain), std::move(message)), info_(std::move(info)) {}
    std::shared_ptr<ResponseInfo> GetResponseInfo() const { return info_; }
    std::string ToString() const override;

private:
    std::shared_ptr<ResponseInfo> info_;
};

// Revenue report of one impression (value in micros of the currency).
struct AdValue {
    enum class PrecisionType { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    PrecisionType Precision = PrecisionType::Unknown;
    long long Value = 0;
    std::string CurrencyCode;
};

struct Reward {
    std::string Type;
    double Amount = 0;
};

class AdRequest {
public:
    std::set<std::string> Keywords;
};

class RequestConfiguration {
public:
    std::vector<std::string> TestDeviceIds;
};

struct InitializationStatus {
    bool ready = true;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

struct AdSize {
    static constexpr int FullWidth = -1;
    int Width = 320;
    int Height = 50;
    // Anchored adaptive banner for the current orientation; FullWidth: the whole canvas width.
    static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
};

enum class Network { Auto, Test, None };

class MobileAds {
public:
    static void Initialize(std::function<void(InitializationStatus)> initCompleteAction);
    static void SetRequestConfiguration(const RequestConfiguration& config);
    static const RequestConfiguration& GetRequestConfiguration();
    // Events are always raised on the main thread here; kept so callers read as on a phone.
    static void RaiseAdEventsOnMainThread(bool value);
    static bool raiseAdEventsOnMainThread();

    // Auto: no network when the command line has --no-ads or --offline, the test network otherwise.
    static void SetNetwork(Network n);
    static Network CurrentNetwork();  // Test or None, Auto resolved
    // Seconds that a load takes to answer.
    static float loadLatencySeconds;
    // Tests: forget every pending load and overlay (the world is reset between cases).
    static void ResetForTests();
};

// Shared by the full-screen formats.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    eng::Event<AdValue> OnAdPaid;
    eng::Event<> OnAdImpressionRecorded;
    eng::Event<> OnAdClicked;
    eng::Event<> OnAdFullScreenContentOpened;
    eng::Event<> OnAdFullScreenContentClosed;
    eng::Event<AdError> OnAdFullScreenContentFailed;

    bool CanShowAd() const { return !destroyed_ && !shown_; }
    void Destroy();
    std::shared_ptr<ResponseInfo> GetResponseInfo() const { return info_; }
    const std::string& adUnitId() const { return adUnitId_; }
    bool isShown() const { return shown_; }
    bool isDestroyed() const { return destroyed_; }

protected:
    FullScreenAd(std::string adUnitId, std::shared_ptr<ResponseInfo> info) : adUnitId_(std::move(adUnitId)), info_(std::move(info)) {}
    // kind: the caption of the creative ("विज्ञापन", "इनाम वाला विज्ञापन")
    void ShowCreative(const char* kind, bool rewarded, float countdownSeconds, std::function<void(Reward)> rewardCallback);

private:
    std::string adUnitId_;
    std::shared_ptr<ResponseInfo> info_;
    bool shown_ = false;
    bool destroyed_ = false;
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::shared_ptr<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show();
    InterstitialAd(std::string id, std::shared_ptr<ResponseInfo> info) : FullScreenAd(std::move(id), std::move(info)) {}
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::shared_ptr<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show(std::function<void(Reward)> userRewardEarnedCallback);
    RewardedAd(std::string id, std::shared_ptr<ResponseInfo> info) : FullScreenAd(std::move(id), std::move(info)) {}
};

class RewardedInterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd>, std::shared_ptr<LoadAdError>)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);
    void Show(std::function<void(Reward)> userRewardEarnedCallback);
    RewardedInterstitialAd(std::string id, std::shared_ptr<ResponseInfo> info) : FullScreenAd(std::move(id), std::move(info)) {}
};

// A bottom strip that stays across scene changes once shown.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    eng::Event<> OnBannerAdLoaded;
    eng::Event<LoadAdError> OnBannerAdLoadFailed;
    eng::Event<AdValue> OnAdPaid;
    eng::Event<> OnAdImpressionRecorded;
    eng::Event<> OnAdClicked;
    eng::Event<> OnAdFullScreenContentOpened;
    eng::Event<> OnAdFullScreenContentClosed;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    std::shared_ptr<ResponseInfo> GetResponseInfo() const { return info_; }
    bool isLoaded() const { return loaded_; }
    bool isVisible() const;
    const std::string& adUnitId() const { return adUnitId_; }
    AdSize size() const { return size_; }

private:
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    std::shared_ptr<ResponseInfo> info_;
    bool loaded_ = false;
    bool destroyed_ = false;
    bool wantVisible_ = false;
    std::uint64_t loadSerial_ = 0;
    eng::Weak<eng::GameObject> strip_;
    void UpdateStrip();
};

// The full-screen creative currently on screen, for tests and the desktop driver.
namespace TestCreative {
bool IsShowing();
float SecondsLeft();    // countdown left, 0 once the close button is there
bool CanClose();        // the close button "CloseAdBtn" is shown
bool Close();           // presses the close button; false when it is not there yet
bool Skip();            // closes a rewarded creative before its countdown ends (no reward)
bool Click();           // taps the creative
}  // namespace TestCreative

}  // namespace MobileAdsSdk
