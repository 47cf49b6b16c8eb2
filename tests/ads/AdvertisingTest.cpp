/*
 * Drives the ad facade and its wrappers through a headless app on a virtual clock, so minutes of
 * background loading pass as plain frames. Each test builds an AdsWorld, which installs the
 * services, resets the ad statics and selects the test network; a test that wants another network
 * must therefore set it after that object exists. Results are read in three ways: callbacks that
 * count or note their order, log lines counted by prefix, and the wrappers' stored state reached
 * through AdTestAccess. Tests of callback storage use settings that never start the network, and
 * tests of single loads switch the background loader off.
 */
#include <gtest/gtest.h>

#include "AdsTestSupport.h"

using adstest::AdsWorld;
using adstest::CountPrefix;
namespace TestCreative = MobileAdsSdk::TestCreative;
using Tamarind::AdTestAccess;
using Tamarind::Advertising;

namespace {

// CountPrefix matches only at the start of a line and is case-sensitive. That keeps the formats
// apart: a "Rewarded Interstitial ad failed" line counts neither as "Rewarded ad failed" nor as
// "interstitial ad failed". A changed log text in a wrapper has to be changed here too, or the
// counts stay at zero.
constexpr const char* kRewardedFail = "Rewarded ad failed to load an ad with error : ";
constexpr const char* kInterstitialFail = "interstitial ad failed to load an ad with error : ";
constexpr const char* kRewardedInterstitialFail = "Rewarded Interstitial ad failed to load an ad with error : ";
constexpr const char* kRewardedLoaded = "Rewarded ad loaded with response : ";
constexpr const char* kInterstitialLoaded = "Interstitial ad loaded with response : ";
constexpr const char* kRewardedInterstitialLoaded = "Rewarded Interstitial ad loaded with response : ";

// One number per full-screen format, compared as a whole so that a format which loads too often or
// not at all shows up beside the other two.
struct Counts {
    int rewarded, interstitial, rewardedInterstitial;
    bool operator==(const Counts&) const = default;
};
// Lets gtest print the three numbers when a comparison fails. It has to stay in the namespace of
// Counts to be found.
std::ostream& operator<<(std::ostream& o, const Counts& c) {
    return o << "{" << c.rewarded << ", " << c.interstitial << ", " << c.rewardedInterstitial << "}";
}
// Running totals over the log, not the change since the last call: a retry shows as a rise by one,
// from {1, 1, 1} to {2, 2, 2}.
Counts Failures() { return {CountPrefix(kRewardedFail), CountPrefix(kInterstitialFail), CountPrefix(kRewardedInterstitialFail)}; }
Counts Loads() { return {CountPrefix(kRewardedLoaded), CountPrefix(kInterstitialLoaded), CountPrefix(kRewardedInterstitialLoaded)}; }

// No StartFacade here: loads, shows and readiness questions must all be harmless before the facade
// exists. The two seconds at the end give a late callback the chance to show itself.
TEST(AdFacade, CallsBeforeTheFacadeRunsDoNothing) {
    AdsWorld w;
    int calls = 0;
    Advertising::ShowBannerAd();
    Advertising::LoadRewardedAd([&] { ++calls; }, [&](auto) { ++calls; });
    Advertising::ShowRewardedAd([&] { ++calls; }, [&] { ++calls; });
    Advertising::ShowInterstitialAd([&](MobileAdsSdk::AdValue) { ++calls; });
    EXPECT_FALSE(Advertising::IsRewardedAdReady());
    EXPECT_FALSE(Advertising::IsInterstitialAdReady());
    EXPECT_FALSE(Advertising::IsRewardedInterstitialAdReady());
    w.RunFor(2);
    EXPECT_EQ(calls, 0);
}

TEST(AdFacade, FirstBackgroundPassLoadsAllThreeAndNothingMoreWhileReady) {
    AdsWorld w;
    w.StartFacade();
    ASSERT_TRUE(w.RunUntil([] { return Advertising::initialized(); }, 1));
    w.RunFor(1);
    EXPECT_TRUE(Advertising::autoLoadRunning());
    EXPECT_EQ(Loads(), (Counts{1, 1, 1}));
    EXPECT_TRUE(Advertising::IsRewardedAdReady());
    EXPECT_TRUE(Advertising::IsInterstitialAdReady());
    EXPECT_TRUE(Advertising::IsRewardedInterstitialAdReady());
    // Long enough for about six passes of the 10 s check. Each must see that the ads are ready and
    // ask for nothing.
    w.RunFor(60);
    EXPECT_EQ(Loads(), (Counts{1, 1, 1}));
}

TEST(AdFacade, FailedFormatsAreRetriedOnlyAfterTheLoadingIntervalOnTheCheckingBeat) {
    AdsWorld w;
    // Set after AdsWorld, whose constructor selects the test network, and before the facade
    // starts, so that even the first pass fails.
    MobileAdsSdk::MobileAds::SetNetwork(MobileAdsSdk::Network::None);
    w.StartFacade();
    w.RunFor(1);
    EXPECT_EQ(Failures(), (Counts{1, 1, 1}));
    // Passes every 10 s; a new request needs 20 s since the last one: retries at ~20 s, ~40 s.
    w.RunFor(18);  // t ~ 19
    // The pass at ~10 s is already over and asked for nothing, since only 10 s had gone by since
    // the first request.
    EXPECT_EQ(Failures(), (Counts{1, 1, 1}));
    w.RunFor(3);  // t ~ 22
    EXPECT_EQ(Failures(), (Counts{2, 2, 2}));
    w.RunFor(10);  // t ~ 32: a pass at ~30 s finds only 10 s since the retry
    EXPECT_EQ(Failures(), (Counts{2, 2, 2}));
    w.RunFor(10);  // t ~ 42
    EXPECT_EQ(Failures(), (Counts{3, 3, 3}));
}

TEST(AdFacade, OtherIntervalsFromTheSettingsAreHonoured) {
    auto s = adstest::TestSettings();
    // The two intervals are deliberately not multiples of each other. A retry is allowed after 5 s
    // but can only happen on a 3 s beat, so it comes 6 s after the first request.
    s->AdCheckingInterval(3);
    s->AdLoadingInterval(5);
    AdsWorld w(s);
    MobileAdsSdk::MobileAds::SetNetwork(MobileAdsSdk::Network::None);
    w.StartFacade();
    w.RunFor(1);  // first pass at ~0.1 s
    EXPECT_EQ(Failures().rewarded, 1);
    w.RunFor(5.5f);  // passes at ~3.1 (too soon) and ~6.1 (6 s since the first)
    // The clock stands at ~6.5 s here, short of the next pass at ~9.1 s, so exactly one retry can
    // have happened.
    EXPECT_EQ(Failures().rewarded, 2);
}

TEST(AdFacade, SwitchingAutoLoadOffStopsTheLoaderAndOnStartsAFreshOne) {
    AdsWorld w;
    MobileAdsSdk::MobileAds::SetNetwork(MobileAdsSdk::Network::None);
    w.StartFacade();
    w.RunFor(1);
    ASSERT_TRUE(Advertising::autoLoadRunning());
    EXPECT_EQ(Failures().rewarded, 1);

    // The facade works with this same settings object, so the switch is thrown while it runs; one
    // frame is enough for the loader to stop.
    w.adSettings->autoLoadAds(false);
    w.Step();
    EXPECT_FALSE(Advertising::autoLoadRunning());
    // Long enough for two retries, 20 s apart, had the loader kept running.
    w.RunFor(45);
    EXPECT_EQ(Failures().rewarded, 1) << "no loading while switched off";

    w.adSettings->autoLoadAds(true);
    w.Step();
    EXPECT_TRUE(Advertising::autoLoadRunning());
    w.RunFor(1);  // the fresh loader's first pass: the last request is long past
    EXPECT_EQ(Failures().rewarded, 2);
}

TEST(AdFacade, WithoutAutoInitTheSdkNeverStartsAndNothingLoads) {
    AdsWorld w(adstest::NoStartSettings());
    // Auto-loading is still on in these settings; only the start of the ad network is off. The
    // loader must not run without it, and 30 s would cover several of its passes.
    w.StartFacade();
    w.RunFor(30);
    EXPECT_FALSE(Advertising::initialized());
    EXPECT_FALSE(Advertising::autoLoadRunning());
    EXPECT_EQ(Loads(), (Counts{0, 0, 0}));
}

// The reward path as the earn-coins popup uses it: completed runs once, after the ad closes.
// The reward is paid as soon as it is earned, with the ad still on screen: a player who quits
// (or whose game is killed) before pressing close keeps it. The close pays nothing more.
TEST(AdFacade, RewardedAdShowsTheTestCreativeAndPaysOnceItsCountdownIsOver) {
    AdsWorld w;
    w.StartFacade();
    // This wait covers both the network's start-up and the first background load.
    ASSERT_TRUE(w.RunUntil([] { return Advertising::IsRewardedAdReady(); }, 2));
    int completed = 0, skipped = 0;
    Advertising::ShowRewardedAd([&] { ++completed; }, [&] { ++skipped; });
    EXPECT_TRUE(TestCreative::IsShowing());
    EXPECT_FALSE(Advertising::IsRewardedAdReady());
    w.RunFor(3);
    EXPECT_FALSE(TestCreative::CanClose()) << "close button only after the countdown";
    EXPECT_NE(eng::World::Get().FindByPath("TestAdCanvas/CloseAdBtn"), nullptr);
    // The button exists from the start but is inactive, so finding it by path does not mean that
    // it can be pressed; activeSelf tells the difference.
    EXPECT_FALSE(eng::World::Get().FindByPath("TestAdCanvas/CloseAdBtn")->activeSelf());
    EXPECT_EQ(completed, 0) << "nothing is earned during the countdown";
    // 5.5 s since the show in all, which is past the countdown; 3 s was not.
    w.RunFor(2.5f);
    ASSERT_TRUE(TestCreative::CanClose());
    EXPECT_EQ(completed, 1) << "earned: the reward reaches the game before the close";
    EXPECT_TRUE(TestCreative::IsShowing());
    w.RunFor(10);
    EXPECT_EQ(completed, 1) << "once, however long the close waits";
    // The player presses the close button itself.
    auto* close = eng::World::Get().FindByPath("TestAdCanvas/CloseAdBtn");
    ASSERT_TRUE(close && close->activeInHierarchy());
    close->GetComponent<eng::Button>()->Click();
    w.Step(3);
    EXPECT_FALSE(TestCreative::IsShowing());
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(AdTestAccess::Held(AdTestAccess::R()), nullptr) << "closing drops the ad";
    EXPECT_TRUE(AdTestAccess::Callbacks(AdTestAccess::R()).empty());
    // The next one is asked for at once, not on the loader's next 10-20 s beat, and only once.
    EXPECT_TRUE(w.RunUntil([] { return Advertising::IsRewardedAdReady(); }, 2));
    // The close came about 15.5 s after the show, less than the 20 s the background loader keeps
    // between requests. A second load this early can therefore only come from the close itself.
    EXPECT_EQ(Loads().rewarded, 2);
    w.RunFor(45);
    EXPECT_EQ(Loads().rewarded, 2) << "a ready ad is not fetched again";
    EXPECT_EQ(completed, 1);
}

// Completed comes when the reward is earned, before the close; skipped after a close without it.
TEST(AdFacade, RewardedRunsCompletedWhenEarnedOrSkippedAfterTheClose) {
    struct Case {
        bool watchToEnd;
        std::vector<std::string> expected;
    };
    // The clicked and failed callbacks are handed over as well but stand in neither list, so an
    // unexpected call to one of them breaks the comparison.
    const std::vector<Case> cases = {
        {true, {"opened", "impression", "paid", "completed", "closed"}},
        {false, {"opened", "impression", "paid", "closed", "skipped"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.watchToEnd ? "watched" : "skipped early");
        // Built anew for each case: its destructor resets the ad statics, so the second case does
        // not inherit an ad or callbacks from the first.
        AdsWorld w;
        w.StartFacade();
        ASSERT_TRUE(w.RunUntil([] { return Advertising::IsRewardedAdReady(); }, 2));
        std::vector<std::string> order;
        // Makes a callback that appends its own name to the shared list. The paid callback is
        // written out below because it takes an AdValue.
        auto note = [&order](const char* what) { return [&order, what] { order.push_back(what); }; };
        Advertising::ShowRewardedAd([&](MobileAdsSdk::AdValue) { order.push_back("paid"); }, note("impression"), note("clicked"),
                                    note("opened"), note("closed"), note("failed"), note("completed"), note("skipped"));
        w.Step(2);
        // 5.2 s outlasts the countdown, so Close works and the reward has been earned. After 1 s
        // Close still refuses, and Skip ends the ad without a reward.
        if (c.watchToEnd) {
            w.RunFor(5.2f);
            ASSERT_TRUE(TestCreative::Close());
        } else {
            w.RunFor(1);
            EXPECT_FALSE(TestCreative::Close()) << "no close button yet";
            ASSERT_TRUE(TestCreative::Skip());
        }
        w.Step(3);
        EXPECT_EQ(order, c.expected);
        EXPECT_EQ(AdTestAccess::Held(AdTestAccess::R()), nullptr);
    }
}

// A show without an ad does not wait for one: the callbacks must not run at once, nor during the
// ten seconds that follow.
TEST(AdFacade, RewardedShowWithNothingHeldRunsNoCallbackEver) {
    AdsWorld w(adstest::NoStartSettings());  // nothing ever loads
    w.StartFacade();
    int calls = 0;
    Advertising::ShowRewardedAd([&] { ++calls; }, [&] { ++calls; });
    Advertising::ShowRewardedAd();
    Advertising::ShowInterstitialAd();
    Advertising::ShowRewardedInterstitialAd();
    w.RunFor(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(TestCreative::IsShowing());
}

TEST(AdFacade, TwoCallbackShowReplacesOnlyTheShowCallbacks) {
    AdsWorld w(adstest::NoStartSettings());
    w.StartFacade();
    auto nop = [] {};
    Advertising::LoadRewardedAd(nop, [](auto) {});
    // With no ad held, a show still stores its callbacks, which is what lets this test inspect
    // them without loading anything.
    Advertising::ShowRewardedAd([](MobileAdsSdk::AdValue) {}, nop, nop, nop, nop, nop, nop, nop);
    EXPECT_EQ(AdTestAccess::Callbacks(AdTestAccess::R()),
              (std::vector<std::string>{"paid", "impression", "clicked", "opened", "closed", "failed", "completed", "skipped", "loaded", "loadFailed"}));
    // The two-callback form sets completed and skipped and empties the other six show callbacks,
    // so none from an earlier show can run again. The two load callbacks belong to LoadRewardedAd
    // and stay.
    Advertising::ShowRewardedAd(nop, nop);
    EXPECT_EQ(AdTestAccess::Callbacks(AdTestAccess::R()),
              (std::vector<std::string>{"completed", "skipped", "loaded", "loadFailed"}));
}

TEST(AdFacade, InterstitialPaidOverloadClearsTheOtherShowCallbacks) {
    AdsWorld w(adstest::NoStartSettings());
    w.StartFacade();
    auto nop = [] {};
    Advertising::LoadInterstitialAd(nop, [](auto) {});
    Advertising::ShowInterstitialAd([](MobileAdsSdk::AdValue) {}, nop, nop, nop, nop, nop);
    // Same rule as for the rewarded ad: only paid is set anew, the other five show callbacks are
    // emptied and the load callbacks stay.
    Advertising::ShowInterstitialAd([](MobileAdsSdk::AdValue) {});
    EXPECT_EQ(AdTestAccess::Callbacks(AdTestAccess::I()), (std::vector<std::string>{"paid", "loaded", "loadFailed"}));
}

TEST(AdWrappers, RewardedReadinessFollowsTheSdkAndANewLoadThrowsTheOldAdAway) {
    // The background loader is off, so the only loads are the ones this test asks for and no pass
    // can replace the ad under inspection.
    AdsWorld w(adstest::ManualLoadSettings());
    ASSERT_TRUE(w.StartInitialized());
    int loaded = 0;
    Advertising::LoadRewardedAd([&] { ++loaded; }, [](auto) {});
    EXPECT_FALSE(Advertising::IsRewardedAdReady()) << "loading";
    ASSERT_TRUE(w.RunUntil([] { return Advertising::IsRewardedAdReady(); }, 1));
    EXPECT_EQ(loaded, 1) << "callbacks handed to the load overload survive it";
    // Taken before the reload, so that the old ad can be asked afterwards whether it was destroyed
    // and be compared with the new one.
    auto first = AdTestAccess::Held(AdTestAccess::R());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->CanShowAd());

    Advertising::LoadRewardedAd();
    // The old ad goes at the call itself, not when its successor arrives. Reloading a ready ad
    // therefore leaves a gap in which nothing can be shown.
    EXPECT_TRUE(first->isDestroyed());
    EXPECT_EQ(AdTestAccess::Held(AdTestAccess::R()), nullptr);
    EXPECT_FALSE(Advertising::IsRewardedAdReady());
    ASSERT_TRUE(w.RunUntil([] { return Advertising::IsRewardedAdReady(); }, 1));
    auto second = AdTestAccess::Held(AdTestAccess::R());
    EXPECT_NE(second, first);

    Advertising::ShowRewardedAd();
    EXPECT_FALSE(Advertising::IsRewardedAdReady());
    EXPECT_EQ(AdTestAccess::Held(AdTestAccess::R()), second) << "held while showing";
}

TEST(AdWrappers, ShownInterstitialStaysHeldAndASecondShowFailsInTheSdk) {
    AdsWorld w(adstest::ManualLoadSettings());
    ASSERT_TRUE(w.StartInitialized());
    Advertising::LoadInterstitialAd();
    ASSERT_TRUE(w.RunUntil([] { return Advertising::IsInterstitialAdReady(); }, 1));
    auto ad = AdTestAccess::Held(AdTestAccess::I());
    int closed = 0, failed = 0;
    auto nop = [] {};
    Advertising::ShowInterstitialAd([](MobileAdsSdk::AdValue) {}, nop, nop, nop, [&] { ++closed; }, [&] { ++failed; });
    w.RunFor(2);
    EXPECT_FALSE(TestCreative::CanClose());
    w.RunFor(1.2f);  // the interstitial's close button comes after 3 s
    ASSERT_TRUE(TestCreative::Close());
    w.Step(2);
    EXPECT_EQ(closed, 1);
    // Unlike the rewarded wrapper, which drops its ad on close, this one keeps it. A held ad is
    // thus no sign of a ready one; readiness has to be asked for separately.
    EXPECT_EQ(AdTestAccess::Held(AdTestAccess::I()), ad) << "held until the next load";
    EXPECT_FALSE(Advertising::IsInterstitialAdReady());

    // The form without arguments leaves the stored callbacks alone, so the failure reaches the
    // callback given to the first show and raises its count to 1.
    Advertising::ShowInterstitialAd();  // the same, already shown ad
    w.Step(2);
    EXPECT_FALSE(TestCreative::IsShowing());
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(AdTestAccess::Held(AdTestAccess::I()), ad);
}

TEST(AdWrappers, RemoveListenersKeepsOnlyTheFailedCallbackOfFullScreenFormats) {
    AdsWorld w(adstest::NoStartSettings());
    w.StartFacade();
    auto nop = [] {};
    Advertising::ShowRewardedAd([](MobileAdsSdk::AdValue) {}, nop, nop, nop, nop, nop, nop, nop);
    Advertising::ShowInterstitialAd([](MobileAdsSdk::AdValue) {}, nop, nop, nop, nop, nop);
    // Nothing was loaded, so the two shows above only filled the callback slots; eight for the
    // rewarded ad and six for the interstitial shrink to the failed one.
    AdTestAccess::RemoveListeners(AdTestAccess::R());
    AdTestAccess::RemoveListeners(AdTestAccess::I());
    EXPECT_EQ(AdTestAccess::Callbacks(AdTestAccess::R()), (std::vector<std::string>{"failed"}));
    EXPECT_EQ(AdTestAccess::Callbacks(AdTestAccess::I()), (std::vector<std::string>{"failed"}));
}

TEST(AdWrappers, LoadsFailThroughTheirCallbackWithoutANetworkOrForUnknownUnits) {
    struct Case {
        const char* name;
        MobileAdsSdk::Network network;
        std::string rewardedId;
    };
    const std::vector<Case> cases = {
        {"no network", MobileAdsSdk::Network::None, "ca-app-pub-3940256099942544/5224354917"},
        {"unknown unit", MobileAdsSdk::Network::Test, "ca-app-pub-1111111111111111/2222222222"},
        {"no unit", MobileAdsSdk::Network::Test, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = adstest::ManualLoadSettings();
        // Set before AdsWorld takes the settings. The Android id is the one that counts in these
        // tests; the first case uses the regular test unit, so there only the network can be the
        // cause.
        s->defaultRewardedAdId.androidId = c.rewardedId;
        AdsWorld w(s);
        MobileAdsSdk::MobileAds::SetNetwork(c.network);
        w.StartFacade();
        int loaded = 0, failed = 0;
        std::shared_ptr<MobileAdsSdk::LoadAdError> error;
        Advertising::LoadRewardedAd([&] { ++loaded; }, [&](std::shared_ptr<MobileAdsSdk::LoadAdError> e) { ++failed, error = e; });
        w.RunFor(1);
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(failed, 1);
        ASSERT_NE(error, nullptr);
        // The log line must carry the very error that the callback received, not just the fixed
        // prefix.
        EXPECT_TRUE(eng::Log::ContainsError(kRewardedFail + error->ToString()));
        EXPECT_FALSE(Advertising::IsRewardedAdReady());
    }
}

TEST(AdBanner, ShowBeforeAnyLoadLoadsAndShowsAStripThatSurvivesSceneChanges) {
    AdsWorld w;
    auto& world = eng::World::Get();
    // Only the first scene creates the facade. The second has nothing to do with ads, so a strip
    // still visible there has outlived the scene that started it.
    world.RegisterScene("AdsA", [] { CreateAdvertising(); });
    world.RegisterScene("AdsB", [] { eng::GameObject::Create("Something"); });
    world.LoadSceneImmediate("AdsA");
    w.Step();
    Advertising::ShowBannerAd();
    auto view = AdTestAccess::View(AdTestAccess::B());
    // The view is created within the show call, while the strip appears only after the load has
    // finished some frames later.
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isVisible()) << "nothing to draw before it loads";
    w.RunFor(0.5f);
    EXPECT_TRUE(AdTestAccess::Loaded(AdTestAccess::B()));
    EXPECT_TRUE(view->isVisible());
    auto* strip = world.FindByPath("BannerAdCanvas/BannerAd");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->transform()->size(), (eng::Vec2{720, 100}));

    world.LoadScene("AdsB");
    w.Step(2);
    EXPECT_TRUE(view->isVisible());
    Advertising::ShowBannerAd();  // already loaded: shown again, not reloaded
    // The same view object shows that there was no second load, since a fresh load makes a new
    // view, as the next test relies on.
    EXPECT_EQ(AdTestAccess::View(AdTestAccess::B()), view);
}

TEST(AdBanner, FailedBannerLoadMakesTheNextShowAskAgain) {
    AdsWorld w;
    MobileAdsSdk::MobileAds::SetNetwork(MobileAdsSdk::Network::None);
    w.StartFacade();
    Advertising::ShowBannerAd();
    // Holding this pointer keeps the failed view alive, so a new view cannot land at the same
    // address and pass for the old one.
    auto first = AdTestAccess::View(AdTestAccess::B());
    w.RunFor(0.5f);
    EXPECT_FALSE(AdTestAccess::Loaded(AdTestAccess::B()));
    EXPECT_FALSE(first->isVisible());
    Advertising::ShowBannerAd();
    EXPECT_NE(AdTestAccess::View(AdTestAccess::B()), first);
}

TEST(AdSampleScreen, EveryCallbackLogsItsFixedText) {
    AdsWorld w(adstest::ManualLoadSettings());
    w.StartFacade();
    CreateAdTestScreen();
    // An ASSERT inside a lambda leaves only the lambda. With a missing button the press is
    // recorded as a failure and the test goes on.
    auto press = [](const std::string& name) {
        auto* go = eng::World::Get().FindByPath("AdTestScreen/" + name);
        ASSERT_NE(go, nullptr) << name;
        go->GetComponent<eng::Button>()->Click();
    };
    press("LoadBannerBtn");
    press("LoadRewardedBtn");
    w.RunFor(1);
    EXPECT_GE(eng::Log::Count("arrow func se call ho raha hai bidu"), 2);
    EXPECT_EQ(eng::Log::Count("Test ad impression recorded event"), 1);  // the banner's impression
    // Counted exactly, because only the banner is on screen; the rewarded ad is loaded but not
    // shown and adds neither an impression nor a payment.
    EXPECT_EQ(eng::Log::Count("Test arrow ad paid event"), 1);

    // Switched while the app runs: the earlier loads succeeded, and the next one has to fail
    // through the sample screen's own callback.
    MobileAdsSdk::MobileAds::SetNetwork(MobileAdsSdk::Network::None);
    press("LoadInterstitialBtn");
    w.RunFor(1);
    EXPECT_EQ(eng::Log::Count("Test ad load failed error"), 1);
}

TEST(AdSettings, PackedSettingsReadAndMissingOnesFallBackToDefaults) {
    AdsWorld w;
    // AdsWorld installed the test settings; clearing them makes Instance read the packed resource
    // instead.
    Tamarind::TamarindSettings::SetInstanceForTests(nullptr);
    auto* packed = Tamarind::TamarindSettings::Instance();
    EXPECT_TRUE(packed->isAutoInit());
    EXPECT_EQ(packed->rewardedAdId().rfind(MobileAdsSdk::kTestAdUnitPrefix, 0), 0u);
    EXPECT_EQ(packed->AdCheckingInterval(), 10);
    EXPECT_EQ(packed->AdLoadingInterval(), 20);
    EXPECT_FALSE(eng::Log::ContainsError("Tamarind settings not found! Please go to menu Windows > Tamarind > Settings to setup the plugin."));

    Tamarind::TamarindSettings parsed;
    // A value unlike the default of 20, so that it is visible whether a parse left the settings
    // alone or wrote to them.
    parsed._adLoadingInterval = 99;
    EXPECT_FALSE(Tamarind::TamarindSettings::Parse("<html>", parsed));
    // Valid JSON this time, but with text where a number belongs; it is refused just like the text
    // that is no JSON at all.
    EXPECT_FALSE(Tamarind::TamarindSettings::Parse(R"({"_adLoadingInterval": "soon"})", parsed));
    EXPECT_EQ(parsed._adLoadingInterval, 99) << "a bad text leaves the settings untouched";
    ASSERT_TRUE(Tamarind::TamarindSettings::Parse(R"({"_keywords": ["hindi"], "defaultRewardedAdId": {"androidId": "x"}})", parsed));
    EXPECT_EQ(parsed.rewardedAdId(), "x");
    // A successful parse does not build on the previous values: the key is missing from the text,
    // so 99 gives way to the default.
    EXPECT_EQ(parsed.AdLoadingInterval(), 20);
    EXPECT_EQ(parsed.keywords(), (std::vector<std::string>{"hindi"}));
}

TEST(AdSettings, MissingResourceLogsOnceAndLoadsFail) {
    AdsWorld w;
    auto empty = std::filesystem::path(w.dir) / "no-assets";
    std::filesystem::create_directories(empty);
    auto bare = eng::MakeResources(empty.string());
    // The services hold a plain pointer, so bare has to outlive every read made through it.
    eng::Services::Get().resources = bare.get();
    Tamarind::TamarindSettings::SetInstanceForTests(nullptr);
    const std::string line = "Tamarind settings not found! Please go to menu Windows > Tamarind > Settings to setup the plugin.";
    auto* s = Tamarind::TamarindSettings::Instance();
    // The second call must find the fallback settings already in place and not log the error
    // again.
    Tamarind::TamarindSettings::Instance();
    EXPECT_EQ(eng::Log::Count(line), 1);
    EXPECT_TRUE(s->rewardedAdId().empty());
    // Put back before the test ends: bare is destroyed before w, whose destructor still resets the
    // world and shuts the app down.
    eng::Services::Get().resources = w.resources.get();
}

}  // namespace
