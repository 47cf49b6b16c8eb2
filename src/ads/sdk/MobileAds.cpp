/*
 * Simulates an ad SDK inside the game, with no real ad server behind it. Loads, clicks, rewards
 * and show results become tasks in one shared queue, and a hidden component runs them from its
 * Update in a later frame, so a callback does not fire inside the call that caused it. A
 * full-screen ad loads, shows once through a creative built from the game's UI, then reports its
 * closing; just one creative can be open at a time. Banners use the same queue but keep a strip
 * that is built once and then switched on and off. The queue, the network choice and the
 * initialization state live in one process-wide state object.
 */
#include "ads/sdk/MobileAds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/App.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "common/Widgets.h"

namespace MobileAdsSdk {

namespace {

constexpr const char* kDomain = "com.google.android.gms.ads";
constexpr const char* kAdapter = "com.akshar.ads.LocalTestNetworkAdapter";
constexpr int kFullScreenSortOrder = 1000;
constexpr int kBannerSortOrder = 900;

// Work that the SDK hands back to the game: run from a component's Update, never inside the
// call that caused it.
struct Task {
    // Measured on the realtimeSinceStartup clock, unlike the creative's countdown, which adds up
    // deltaTime.
    double due;
    std::int64_t postedFrame;
    std::function<void()> fn;
};

class SdkRuntime : public eng::Component {
public:
    void Update() override;
};

struct SdkState {
    std::vector<Task> tasks;
    // Weak because the engine owns the component. If it is destroyed, the next Post builds a new
    // one, and waiting tasks survive since they are stored here and not in the component.
    eng::Weak<SdkRuntime> runtime;
    Network network = Network::Auto;
    RequestConfiguration config;
    bool mainThread = true;
    bool initialized = false;
    bool initializing = false;
    std::vector<std::function<void(InitializationStatus)>> initWaiters;
    // Not cleared by ResetForTests, so response ids keep counting up across tests.
    std::uint64_t responseSerial = 0;
};

// The static inside the function is built on first use, so the state does not depend on the
// initialization order of other globals.
SdkState& S() {
    static SdkState s;
    return s;
}

void EnsureRuntime() {
    if (S().runtime) return;
    auto* go = eng::GameObject::Create("MobileAdsSdk");
    S().runtime = eng::Weak<SdkRuntime>(go->AddComponent<SdkRuntime>());
    eng::GameObject::DontDestroyOnLoad(go);
}

// Callbacks go through here so that callers never see re-entrant events. A negative delay counts
// as zero, and the current frame number is stored to push the task to a later frame.
void Post(float delaySeconds, std::function<void()> fn) {
    EnsureRuntime();
    S().tasks.push_back({eng::Time::realtimeSinceStartup() + std::max(0.0f, delaySeconds), eng::Time::frameCount(), std::move(fn)});
}

void SdkRuntime::Update() {
    auto& tasks = S().tasks;
    double now = eng::Time::realtimeSinceStartup();
    std::int64_t frame = eng::Time::frameCount();
    // Both tests are needed. A task posted with delay 0 in frame 10 is already due by time, but 10
    // < 10 is false, so it runs in frame 11 at the earliest.
    auto due = [&](const Task& t) { return t.due <= now && t.postedFrame < frame; };
    // Frames in which nothing is due (a load in flight) cost a scan, no allocation.
    if (std::none_of(tasks.begin(), tasks.end(), due)) return;
    // Due tasks are moved out before any of them runs, because a task may call Post, and growing
    // the vector would invalidate the iterators of this loop. Tasks run in the order they were
    // posted, not by due time; the creative relies on this to deliver a reward before the closed
    // event.
    std::vector<Task> ready;
    for (auto it = tasks.begin(); it != tasks.end();) {
        if (due(*it)) {
            ready.push_back(std::move(*it));
            it = tasks.erase(it);
        } else {
            ++it;
        }
    }
    // Tasks may post more work; that waits for a later frame.
    for (auto& t : ready) t.fn();
}

// rfind with start position 0 can match only at the very beginning, so this is a prefix test that
// does not search the rest of the id.
bool IsTestUnit(const std::string& id) { return id.rfind(kTestAdUnitPrefix, 0) == 0; }

// nullptr when the local test network serves this unit.
std::shared_ptr<LoadAdError> LoadErrorFor(const std::string& adUnitId) {
    // The network is checked first, so with ads switched off even an empty id reports a network
    // error. Callers run this inside the posted task, so the network setting that counts is the
    // one in force when the latency is over.
    if (MobileAds::CurrentNetwork() == Network::None)
        return std::make_shared<LoadAdError>(2, kDomain, "Network error.");
    if (adUnitId.empty()) return std::make_shared<LoadAdError>(1, kDomain, "Invalid request: the ad unit id is empty.");
    if (!IsTestUnit(adUnitId)) return std::make_shared<LoadAdError>(3, kDomain, "No fill.");
    return nullptr;
}

std::shared_ptr<ResponseInfo> NewResponse() {
    char id[48];
    // The counter is raised before use, so the first id is local-test-000001. Even a 20-digit
    // serial gives 31 characters plus the terminator, which fits the 48-byte buffer.
    std::snprintf(id, sizeof id, "local-test-%06llu", static_cast<unsigned long long>(++S().responseSerial));
    return std::make_shared<ResponseInfo>(id, kAdapter);
}

// Shared load path of the three full-screen formats. The callback receives exactly one non-null
// pointer: the ad on success, the error otherwise. Ads are created by make_shared because showing
// them calls shared_from_this.
template <class Ad>
void LoadFullScreen(const std::string& adUnitId, std::function<void(std::shared_ptr<Ad>, std::shared_ptr<LoadAdError>)> callback) {
    Post(MobileAds::loadLatencySeconds, [adUnitId, callback = std::move(callback)]() {
        auto error = LoadErrorFor(adUnitId);
        auto ad = error ? nullptr : std::make_shared<Ad>(adUnitId, NewResponse());
        if (callback) callback(ad, error);
    });
}

// ---- drawing: our own UI on a top canvas -------------------------------------------------

eng::GameObject* TopCanvas(const std::string& name, int sortOrder) {
    auto* go = ui::Canvas(name, sortOrder);
    // Keeps the ad alive through a scene change, so whoever creates a canvas here must also
    // destroy it.
    eng::GameObject::DontDestroyOnLoad(go);
    return go;
}

// The full-screen test creative: counts down, then offers its close button "CloseAdBtn".
class TestCreativeView : public eng::Component {
public:
    // A strong reference: the ad must outlive the creative even if the game drops its own pointer
    // while the ad is on screen.
    std::shared_ptr<FullScreenAd> ad;
    std::function<void(Reward)> rewardCallback;
    bool rewarded = false;
    float secondsLeft = 5;
    eng::Text* countdown = nullptr;
    eng::GameObject* closeButton = nullptr;
    eng::GameObject* skipButton = nullptr;
    // Starts at -1, a value the countdown never reaches, so the first Update always writes the
    // text.
    int shownSecond = -1;
    bool finished = false;
    bool closing = false;

    void Update() override {
        if (finished || closing) return;
        secondsLeft -= eng::Time::deltaTime();
        if (secondsLeft <= 0) {
            secondsLeft = 0;
            finished = true;
            if (rewarded && rewardCallback) {
                // The task gets its own copy, so the reward still arrives if the view is closed
                // and destroyed first. It is posted when the countdown ends, not when the ad is
                // closed.
                auto cb = rewardCallback;
                Post(0, [cb]() { cb(Reward{"coins", 25}); });
            }
            if (countdown) countdown->SetText(rewarded ? "इनाम मिल गया" : "");
            if (skipButton) skipButton->SetActive(false);
            if (closeButton) closeButton->SetActive(true);
            return;
        }
        // Rounds up, so 2.2 seconds left reads 3. Zero and below were handled above, so the number
        // shown is at least 1.
        int whole = static_cast<int>(std::ceil(secondsLeft));
        if (whole != shownSecond && countdown) {
            shownSecond = whole;
            // Only re-shaped when the number changes.
            countdown->SetText(std::to_string(whole) + (rewarded ? " सेकंड में इनाम" : " सेकंड बाद बंद करें"));
        }
    }

    // The one way out for the close button, skip button and Back key. The closing flag makes a
    // second call harmless, so the closed event is raised once. The task holds its own reference
    // to the ad because the view, and its reference, may be gone by the time it runs.
    void CloseNow() {
        if (closing) return;
        closing = true;
        eng::Input::SetKeyCapture(nullptr);
        auto keep = ad;
        Post(0, [keep]() { keep->OnAdFullScreenContentClosed.Raise(); });
        eng::GameObject::Destroy(gameObject());
    }
};

eng::Weak<TestCreativeView> gCreative;

// A creative that is closing counts as gone, so a new ad can be shown right after CloseNow without
// waiting for the old object to disappear.
TestCreativeView* Creative() {
    auto* c = gCreative.get();
    return c && !c->destroyed() && !c->closing ? c : nullptr;
}

// While the creative is open it takes every key. Back closes it the way its own buttons would:
// skipping during a rewarded countdown, closing once the countdown is over (a reward already
// earned is paid as usual) or for an interstitial.
bool CaptureKeys(eng::Key key) {
    auto* c = Creative();
    if (!c) {
        eng::Input::SetKeyCapture(nullptr);
        return false;
    }
    // Calls CloseNow directly because TestCreative::Close refuses during a countdown, which would
    // leave Back without effect on an interstitial that is still counting.
    if (key == eng::Key::Escape) c->CloseNow();
    return true;
}

eng::Button* AddButton(eng::GameObject* parent, const std::string& name, const std::string& art, eng::Vec2 size, eng::Vec2 pos) {
    return ui::Clickable(ui::Picture(parent, name, art, size, pos));
}

void BuildCreative(const std::shared_ptr<FullScreenAd>& ad, const char* kind, bool rewarded, float countdownSeconds,
                   std::function<void(Reward)> rewardCallback) {
    auto* root = TopCanvas("TestAdCanvas", kFullScreenSortOrder);
    auto* view = root->AddComponent<TestCreativeView>();
    view->ad = ad;
    view->rewarded = rewarded;
    view->secondsLeft = countdownSeconds;
    view->rewardCallback = std::move(rewardCallback);

    // The backdrop swallows every tap meant for the game below.
    auto* backdrop = ui::Picture(root, "Backdrop", "", {100, 100}, {0, 0}, ui::color::Alpha(ui::color::DeepTeal, 0.96f));
    backdrop->rectTransform()->Stretch();

    auto* card = ui::Picture(root, "AdCreative", "panel", {600, 860}, {0, 20});
    auto* cardButton = ui::Clickable(card, eng::Button::Transition::None);
    // Weak here, since the view already holds the ad. A tap that finds the ad alive passes a
    // strong reference to the task, so the event still has its ad in the next frame.
    cardButton->onClick.Subscribe([keep = std::weak_ptr<FullScreenAd>(ad)]() {
        if (auto a = keep.lock()) Post(0, [a]() { a->OnAdClicked.Raise(); });
    });

    auto* badge = ui::Picture(card->gameObject(), "TestBadge", "button_orange", {220, 64}, {0, 370});
    ui::FitLabel(badge->gameObject(), "Text", "Test Ad", 34, {200, 56}, {0, 0}, eng::Color::White(), true);

    auto* logo = ui::Picture(card->gameObject(), "Logo", "logo", {360, 300}, {0, 150});
    logo->preserveAspect = true;

    ui::FitLabel(card->gameObject(), "Title", "अक्षर — हिंदी पहेलियाँ", 44, {540, 70}, {0, -40}, ui::color::Ink, true);
    ui::FitLabel(card->gameObject(), "Kind", std::string(kind) + " · परीक्षण नेटवर्क", 28, {540, 44}, {0, -100}, ui::color::Ink, false);
    auto* coin = ui::Picture(card->gameObject(), "Coin", "coin", {110, 110}, {0, -200});
    coin->preserveAspect = true;
    view->countdown = ui::FitLabel(card->gameObject(), "Countdown", "", 34, {540, 56}, {0, -330}, ui::color::Ink, true);

    auto* close = AddButton(root, "CloseAdBtn", "icon_close", {96, 96}, {290, 560});
    close->onClick.Subscribe([]() { TestCreative::Close(); });
    // Hidden until the view's Update reaches the end of the countdown, which also hides the skip
    // button.
    close->gameObject()->SetActive(false);
    view->closeButton = close->gameObject();

    if (rewarded) {
        auto* skip = AddButton(root, "SkipAdBtn", "button_grey", {170, 96}, {-260, 549});
        ui::FitLabel(skip->gameObject(), "Text", "छोड़ें", 30, {150, 88}, {0, 0}, ui::color::Cream, true);
        skip->onClick.Subscribe([]() { TestCreative::Skip(); });
        view->skipButton = skip->gameObject();
    }
    // Registered only once the view is fully set up; from here on Creative() finds it, other ads
    // are refused and keys are captured.
    gCreative = eng::Weak<TestCreativeView>(view);
    eng::Input::SetKeyCapture(&CaptureKeys);
}

}  // namespace

// ---- texts -------------------------------------------------------------------------------

std::string ResponseInfo::ToString() const {
    return "{\n  \"Response ID\": \"" + responseId_ + "\",\n  \"Mediation Adapter Class Name\": \"" + adapter_ +
           "\",\n  \"Adapter Responses\": []\n}";
}

std::string AdError::ToString() const {
    return "{\n  \"Code\": " + std::to_string(code_) + ",\n  \"Message\": \"" + message_ + "\",\n  \"Domain\": \"" + domain_ +
           "\",\n  \"Cause\": \"null\"\n}";
}

std::string LoadAdError::ToString() const {
    std::string base = AdError::ToString();
    // Relies on AdError::ToString ending in exactly these two characters; change that ending and
    // this cut must change with it.
    base.erase(base.size() - 2);  // reopen the object: drop "\n}"
    return base + ",\n  \"Response Info\": " + (info_ ? info_->ToString() : std::string("null")) + "\n}";
}

AdSize AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    // Canvas units of the portrait reference: the whole 720-wide strip, 100 high.
    AdSize s;
    // FullWidth becomes 720 and other widths are kept, so 320 gives 320 by 100. The banner strip
    // uses only the height, as its anchors stretch it across the screen.
    s.Width = width == FullWidth ? 720 : width;
    s.Height = 100;
    return s;
}

// ---- MobileAds ---------------------------------------------------------------------------

float MobileAds::loadLatencySeconds = 0.3f;

// A call after completion is answered by a posted task. A call before it joins the waiting list,
// and only the first of those starts the delayed completion, so repeated calls are fine.
void MobileAds::Initialize(std::function<void(InitializationStatus)> initCompleteAction) {
    if (S().initialized) {
        if (initCompleteAction) Post(0, [initCompleteAction]() { initCompleteAction(InitializationStatus{}); });
        return;
    }
    if (initCompleteAction) S().initWaiters.push_back(std::move(initCompleteAction));
    if (S().initializing) return;
    S().initializing = true;
    Post(0.1f, []() {
        S().initialized = true;
        S().initializing = false;
        // The list is moved out and the flags are set before any waiter runs, so a waiter that
        // calls Initialize again takes the already-initialized path and does not change the list
        // being walked.
        auto waiters = std::move(S().initWaiters);
        S().initWaiters.clear();
        for (auto& w : waiters) w(InitializationStatus{});
    });
}

void MobileAds::SetRequestConfiguration(const RequestConfiguration& config) { S().config = config; }
const RequestConfiguration& MobileAds::GetRequestConfiguration() { return S().config; }
void MobileAds::RaiseAdEventsOnMainThread(bool value) { S().mainThread = value; }
bool MobileAds::raiseAdEventsOnMainThread() { return S().mainThread; }
void MobileAds::SetNetwork(Network n) { S().network = n; }

Network MobileAds::CurrentNetwork() {
    // A network set in code wins over both the offline setting and the no-ads option.
    if (S().network != Network::Auto) return S().network;
    // A device without a network (--offline) loads no ads either, as with --no-ads.
    if (eng::App::Get().config().offline) return Network::None;
    std::string v = eng::App::Get().Option("no-ads");
    // An absent option, "0" and "false" leave ads on; other text, such as "1", turns them off. The
    // comparison is case-sensitive.
    return (!v.empty() && v != "0" && v != "false") ? Network::None : Network::Test;
}

void MobileAds::ResetForTests() {
    // Pending callbacks are dropped without being called. loadLatencySeconds is not restored, so a
    // test that changes it has to put it back.
    S().tasks.clear();
    S().initialized = false;
    S().initializing = false;
    S().initWaiters.clear();
    S().network = Network::Auto;
    S().config = {};
    S().mainThread = true;
    if (auto* c = gCreative.get()) eng::GameObject::DestroyImmediate(c->gameObject());
    gCreative = {};
    eng::Input::SetKeyCapture(nullptr);
    if (auto* r = S().runtime.get()) eng::GameObject::DestroyImmediate(r->gameObject());
    S().runtime = {};
}

// ---- full-screen formats -----------------------------------------------------------------

void FullScreenAd::Destroy() { destroyed_ = true; }

// The ad must be owned by a shared_ptr, or shared_from_this throws. A destroyed ad returns
// silently, while a repeated show or a show over another creative reports a failure through a
// task.
void FullScreenAd::ShowCreative(const char* kind, bool rewarded, float countdownSeconds, std::function<void(Reward)> rewardCallback) {
    auto self = shared_from_this();
    if (destroyed_) return;
    if (shown_) {
        Post(0, [self]() { self->OnAdFullScreenContentFailed.Raise(AdError(1, kDomain, "The ad has already been shown.")); });
        return;
    }
    if (Creative()) {
        Post(0, [self]() { self->OnAdFullScreenContentFailed.Raise(AdError(3, kDomain, "Another full screen ad is already showing.")); });
        return;
    }
    // Set only after both refusals, so an ad turned away because another was on screen can still
    // be shown later.
    shown_ = true;
    BuildCreative(self, kind, rewarded, countdownSeconds, std::move(rewardCallback));
    // One task raises opened, impression and paid in that order, in a frame after the creative was
    // built.
    Post(0, [self]() {
        self->OnAdFullScreenContentOpened.Raise();
        self->OnAdImpressionRecorded.Raise();
        self->OnAdPaid.Raise(AdValue{AdValue::PrecisionType::Estimated, 1500, "USD"});
    });
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
    LoadFullScreen<InterstitialAd>(adUnitId, std::move(callback));
}
void InterstitialAd::Show() { ShowCreative("विज्ञापन", false, 3.0f, nullptr); }

void RewardedAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
    LoadFullScreen<RewardedAd>(adUnitId, std::move(callback));
}
void RewardedAd::Show(std::function<void(Reward)> cb) { ShowCreative("इनाम वाला विज्ञापन", true, 5.0f, std::move(cb)); }

void RewardedInterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
    LoadFullScreen<RewardedInterstitialAd>(adUnitId, std::move(callback));
}
void RewardedInterstitialAd::Show(std::function<void(Reward)> cb) {
    ShowCreative("इनाम वाला विज्ञापन", true, 5.0f, std::move(cb));
}

namespace TestCreative {
bool IsShowing() { return Creative() != nullptr; }
float SecondsLeft() { return Creative() ? Creative()->secondsLeft : 0.0f; }
bool CanClose() { return Creative() && Creative()->finished; }
// Returns false and changes nothing while the countdown runs, so a caller can tell whether the ad
// really closed.
bool Close() {
    auto* c = Creative();
    if (!c || !c->finished) return false;
    c->CloseNow();
    return true;
}
// Valid only before a rewarded countdown ends. The reward is posted at the end of the countdown,
// so skipping earns none, yet the closed event still follows.
bool Skip() {
    auto* c = Creative();
    if (!c || !c->rewarded || c->finished) return false;
    c->CloseNow();
    return true;
}
bool Click() {
    auto* c = Creative();
    if (!c) return false;
    std::weak_ptr<FullScreenAd> keep = c->ad;
    Post(0, [keep]() {
        if (auto a = keep.lock()) a->OnAdClicked.Raise();
    });
    return true;
}
}  // namespace TestCreative

// ---- banner ------------------------------------------------------------------------------

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

// The engine owns the strip and the view refers to it weakly, so the canvas would stay on screen
// if it were not destroyed here.
BannerView::~BannerView() {
    if (auto* go = strip_.get()) eng::GameObject::Destroy(go);
}

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed_) return;
    // Only the newest load reports. With two calls inside the latency, the first task carries 1,
    // finds 2 in loadSerial_ and stops, so just the second raises events.
    std::uint64_t serial = ++loadSerial_;
    std::weak_ptr<BannerView> weak = shared_from_this();
    Post(MobileAds::loadLatencySeconds, [weak, serial]() {
        auto self = weak.lock();
        if (!self || self->destroyed_ || self->loadSerial_ != serial) return;
        // A failed reload leaves loaded_ and the strip alone, so a banner that is already visible
        // stays up.
        if (auto error = LoadErrorFor(self->adUnitId_)) {
            self->OnBannerAdLoadFailed.Raise(*error);
            return;
        }
        self->info_ = NewResponse();
        self->loaded_ = true;
        self->UpdateStrip();
        self->OnBannerAdLoaded.Raise();
        // The load callbacks may have dropped the view.
        if (self->destroyed_) return;
        self->OnAdImpressionRecorded.Raise();
        self->OnAdPaid.Raise(AdValue{AdValue::PrecisionType::Estimated, 200, "USD"});
    });
}

void BannerView::Show() {
    if (destroyed_) return;
    // The wish is remembered, so Show may come before the load finishes; the strip then appears
    // when the load task calls UpdateStrip.
    wantVisible_ = true;
    UpdateStrip();
}

// Only deactivates the strip, so a later Show reuses it without a new load. After Destroy this
// does nothing, because the strip reference is empty.
void BannerView::Hide() {
    wantVisible_ = false;
    UpdateStrip();
}

void BannerView::Destroy() {
    // Also cancels a load in flight, whose task checks this flag, and is never cleared, so the
    // view cannot be used again.
    destroyed_ = true;
    wantVisible_ = false;
    if (auto* go = strip_.get()) eng::GameObject::Destroy(go);
    strip_ = {};
}

bool BannerView::isVisible() const {
    auto* go = strip_.get();
    return go && !go->destroyed() && go->activeSelf();
}

void BannerView::UpdateStrip() {
    // A banner has nothing to draw until it has loaded.
    bool visible = wantVisible_ && loaded_ && !destroyed_;
    auto* go = strip_.get();
    if (!visible) {
        if (go) go->SetActive(false);
        return;
    }
    if (!go) {
        go = TopCanvas("BannerAdCanvas", kBannerSortOrder);
        auto* strip = ui::Picture(go, "BannerAd", "panel_dark");
        auto* rt = strip->rectTransform();
        bool top = position_ == AdPosition::Top || position_ == AdPosition::TopLeft || position_ == AdPosition::TopRight;
        // The anchors span the full width, so a sizeDelta x of 0 means no extra width. Anchor and
        // pivot share the same y, 1 at the top or 0 at the bottom, which keeps the strip inside
        // the screen edge. Positions other than the three top ones go to the bottom.
        rt->SetAnchors({0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f});
        rt->pivot = {0.5f, top ? 1.0f : 0.0f};
        rt->sizeDelta = {0, static_cast<float>(size_.Height)};
        rt->anchoredPosition = {0, 0};
        auto* button = ui::Clickable(strip, eng::Button::Transition::None);
        // A strong capture would let the strip's own button keep the view alive, and the
        // destructor that removes the strip would not run.
        std::weak_ptr<BannerView> weak = shared_from_this();
        button->onClick.Subscribe([weak]() {
            if (auto self = weak.lock()) Post(0, [self]() {
                self->OnAdClicked.Raise();
                self->OnAdFullScreenContentOpened.Raise();
                self->OnAdFullScreenContentClosed.Raise();
            });
        });
        auto* badge = ui::Picture(strip->gameObject(), "TestBadge", "button_orange", {150, 48}, {-270, 0});
        ui::FitLabel(badge->gameObject(), "Text", "Test Ad", 28, {140, 44}, {0, 0}, eng::Color::White(), true);
        auto* coin = ui::Picture(strip->gameObject(), "Coin", "coin_small", {60, 60}, {-158, 0});
        coin->preserveAspect = true;
        ui::FitLabel(strip->gameObject(), "Text", "अक्षर — रोज़ नई पहेलियाँ", 32, {440, 70}, {90, 0}, ui::color::Gold, true);
        strip_ = eng::Weak<eng::GameObject>(go);
    }
    go->SetActive(true);
}

}  // namespace MobileAdsSdk
