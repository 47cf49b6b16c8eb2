// The rewarded-interstitial and interstitial wrappers: show, reward, close and load failures.
#include "AdsTestSupport.h"
#include <gtest/gtest.h>
using namespace Tamarind;
using namespace MobileAdsSdk;
using adstest::AdsWorld;

// Runs the same show twice, once watched to the end and once skipped, in a fresh world each time.
// This format has no completed or skipped callback, so the recorded order is identical and the
// wrapper's reward flag is the one thing that tells the two endings apart.
TEST(FullScreenFamily, RewardedInterstitialWatchedAndSkipped) {
    for (bool watch : {true, false}) {
        SCOPED_TRACE(watch);
        AdsWorld w(adstest::ManualLoadSettings());
        ASSERT_TRUE(w.StartInitialized());
        int loaded = 0;
        Advertising::LoadRewardedInterstitialAd([&] { ++loaded; }, [](auto) {});
        ASSERT_TRUE(w.RunUntil([] { return Advertising::IsRewardedInterstitialAdReady(); }, 2));
        EXPECT_EQ(loaded, 1);
        EXPECT_EQ(adstest::CountPrefix("Rewarded Interstitial ad loaded with response : "), 1);
        auto& ri = AdTestAccess::RI();
        EXPECT_FALSE(AdTestAccess::Shown(ri));
        EXPECT_FALSE(AdTestAccess::RIRewarded(ri));
        auto held = AdTestAccess::Held(ri);
        std::vector<std::string> order;
        auto note = [&order](const char* what) { return [&order, what] { order.push_back(what); }; };
        // Calls the wrapper itself and not the facade. Shown becomes true and readiness false
        // before any frame has passed.
        ri.Show([&](AdValue) { order.push_back("paid"); }, note("impression"), note("clicked"), note("opened"), note("closed"), note("failed"));
        EXPECT_TRUE(AdTestAccess::Shown(ri));
        EXPECT_FALSE(AdTestAccess::Ready(ri));
        w.Step(2);
        // Six seconds take the ad past its countdown, so Close is accepted; after one second Skip
        // is used instead.
        if (watch) { w.RunFor(6.0f); ASSERT_TRUE(TestCreative::Close()); }
        else { w.RunFor(1); ASSERT_TRUE(TestCreative::Skip()); }
        w.Step(3);
        EXPECT_EQ(order, (std::vector<std::string>{"opened", "impression", "paid", "closed"}));
        EXPECT_EQ(AdTestAccess::RIRewarded(ri), watch);
        // Unlike the rewarded format, closing neither drops nor destroys the ad, and the callbacks
        // stay registered as well.
        EXPECT_EQ(AdTestAccess::Held(ri), held) << "stays held";
        EXPECT_FALSE(held->isDestroyed());
        EXPECT_EQ(AdTestAccess::Callbacks(ri), (std::vector<std::string>{"paid", "impression", "clicked", "opened", "closed", "failed", "loaded", "loadFailed"}));
        AdTestAccess::RemoveListeners(ri);
        EXPECT_EQ(AdTestAccess::Callbacks(ri), (std::vector<std::string>{"failed"}));
        // reload resets reward
        Advertising::LoadRewardedInterstitialAd();
        EXPECT_TRUE(held->isDestroyed());
        EXPECT_EQ(AdTestAccess::Held(ri), nullptr);
        ASSERT_TRUE(w.RunUntil([] { return Advertising::IsRewardedInterstitialAdReady(); }, 2));
        EXPECT_FALSE(AdTestAccess::RIRewarded(ri));
    }
}

// Closing leaves the ad, the shown flag and the callbacks as they were; RemoveListeners then
// clears all callbacks but failed.
TEST(FullScreenFamily, InterstitialCloseKeepsAdAndCallbacks) {
    AdsWorld w(adstest::ManualLoadSettings());
    ASSERT_TRUE(w.StartInitialized());
    Advertising::LoadInterstitialAd([] {}, [](auto) {});
    ASSERT_TRUE(w.RunUntil([] { return Advertising::IsInterstitialAdReady(); }, 2));
    auto& in = AdTestAccess::I();
    auto held = AdTestAccess::Held(in);
    int closed = 0;
    in.Show([](AdValue) {}, [] {}, [] {}, [] {}, [&] { ++closed; }, [] {});
    w.RunFor(6.0f);
    ASSERT_TRUE(TestCreative::Close());
    w.Step(3);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(AdTestAccess::Held(in), held);
    EXPECT_TRUE(AdTestAccess::Shown(in));
    AdTestAccess::RemoveListeners(in);
    EXPECT_EQ(AdTestAccess::Callbacks(in), (std::vector<std::string>{"failed"}));
}

TEST(FullScreenFamily, FailedLoadLogsAndReports) {
    auto s = adstest::ManualLoadSettings();
    // The ids are replaced before the world is built, so initialisation succeeds and the failures
    // come from the units alone.
    s->defaultInterstitialAdId.androidId = "nope";
    s->defaultRewardedInterstitialAdId.androidId = "nope";
    s->defaultRewardedAdId.androidId = "nope";
    AdsWorld w(s);
    ASSERT_TRUE(w.StartInitialized());
    // Shared by the three formats. A total of 3 could hide one format failing twice and another
    // not at all, so the log lines are also counted per format.
    int f = 0;
    Advertising::LoadInterstitialAd([] {}, [&](auto) { ++f; });
    Advertising::LoadRewardedAd([] {}, [&](auto) { ++f; });
    Advertising::LoadRewardedInterstitialAd([] {}, [&](auto) { ++f; });
    w.RunFor(3);
    EXPECT_EQ(f, 3);
    EXPECT_EQ(adstest::CountPrefix("interstitial ad failed to load an ad with error : "), 1);
    EXPECT_EQ(adstest::CountPrefix("Rewarded ad failed to load an ad with error : "), 1);
    EXPECT_EQ(adstest::CountPrefix("Rewarded Interstitial ad failed to load an ad with error : "), 1);
}
