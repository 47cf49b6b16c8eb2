// Playing with the default settings: the game starts from its loader, and a rewarded ad watched
// from the earn-coins popup on the puzzle screen pays 25 coins once it has been closed.
#include <gtest/gtest.h>

#include "ads/Advertising.h"
#include "ads/sdk/MobileAds.h"
#include "data/DataManager.h"
#include "data/LevelManager.h"
#include "engine/App.h"
#include "engine/Audio.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/TestDriver.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "puzzle/RewardedAd.h"
#include "common/Toast.h"
#include "screens/Screens.h"
#include "support/GameStatics.h"

namespace {

int adstestCount(const std::string& prefix) {
    int n = 0;
    for (auto& l : eng::Log::Lines()) n += l.text.rfind(prefix, 0) == 0;
    return n;
}

class RewardedPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.ok());
        testsupport::GameServices::Options opts;
        opts.manualClock = false;
        services_.Make(tmp_.path, opts);  // offline network: the packed content
        services_.Install();
        testsupport::QuietLog();
        eng::Random::Seed(4242);
        eng::World::Get().Reset();
        testsupport::ResetAdStatics();  // the packed ad settings
        testsupport::ResetGameStatics();
        ASSERT_TRUE(eng::App::Get().InitForTests(testsupport::HeadlessConfig(tmp_.path)));
        RegisterScenes();
    }
    void TearDown() override {
        testsupport::StopGame();
        testsupport::ResetAdStatics();
        testsupport::ResetGameStatics();
        services_.Uninstall();
    }
    bool FramesUntil(const std::function<bool()>& cond, int maxFrames) {
        for (int i = 0; i < maxFrames && !cond(); ++i) driver_.Frames(1);
        return cond();
    }
    void OpenFirstRiddle(bool withAds = true);
    // What the riddle screen's coin counter reads.
    static std::string Counter() {
        auto* go = eng::World::Get().FindWithTag("coinText");
        auto* label = go ? go->GetComponent<eng::Text>() : nullptr;
        return label ? label->text() : "(no counter)";
    }
    bool Visible(const std::string& name) {
        auto* go = eng::Driver::Find(name);
        return go && go->activeInHierarchy();
    }

    testsupport::TempDataDir tmp_{"akshar-adplay"};
    testsupport::GameServices services_;
    eng::Driver driver_;
};

// Loader, start menu, then the first riddle of the first section as the level list opens it.
void RewardedPlayTest::OpenFirstRiddle(bool withAds) {
    auto& world = eng::World::Get();
    world.LoadSceneImmediate("Loader");
    ASSERT_TRUE(FramesUntil([&] { return world.activeSceneName() == "StartMenu"; }, 120));
    DataManager* store = DataManager::Instance;
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SectionsData.has_value());
    ASSERT_FALSE(store->SectionsData->empty());

    // The banner asked for by the start menu arrives at the bottom of the screen.
    if (withAds) {
        ASSERT_TRUE(FramesUntil([&] { return Visible("BannerAd"); }, 60));
    }

    // Open the first riddle of the first section, as the level list would.
    store->currentSectionName = store->SectionsData->begin()->first;
    const auto* levels = store->GetPuzzlesData(store->currentSectionName);
    ASSERT_NE(levels, nullptr);
    store->temp.clear();
    for (int i = 0; i < static_cast<int>(levels->size()); ++i) store->temp.push_back(i);
    store->currentLevelNum = 0;
    world.LoadScene("GameScene");
    ASSERT_TRUE(FramesUntil([&] { return world.activeSceneName() == "GameScene"; }, 10));
    driver_.Frames(30);
}

// The reward is the player's once the countdown is over, before the close: the store holds it
// then (and saves it at the end of that frame); its coins fly to the counter once the ad is gone.
TEST_F(RewardedPlayTest, EarnCoinsPopupAdPaysTwentyFiveCoinsOnceItsCountdownIsOver) {
    ASSERT_NO_FATAL_FAILURE(OpenFirstRiddle());
    DataManager* store = DataManager::Instance;
    ASSERT_TRUE(Tamarind::Advertising::IsRewardedAdReady()) << "pre-loaded in the background";
    EXPECT_TRUE(Visible("BannerAd")) << "the banner stays across scenes";

    const int before = store->GetCoinsCount();
    ASSERT_TRUE(driver_.Tap("EarnCoinsBtn"));
    ASSERT_TRUE(FramesUntil([&] { return Visible("WatchAdBtn"); }, 30));
    ASSERT_TRUE(driver_.Tap("WatchAdBtn"));
    driver_.Frames(2);
    ASSERT_TRUE(MobileAdsSdk::TestCreative::IsShowing());
    EXPECT_FALSE(Visible("CloseAdBtn"));

    driver_.Wait(3.0f);
    EXPECT_EQ(store->GetCoinsCount(), before) << "nothing is paid during the countdown";
    driver_.Wait(2.3f);
    ASSERT_TRUE(Visible("CloseAdBtn"));
    EXPECT_EQ(store->GetCoinsCount(), before + 25) << "earned: paid before the close";
    EXPECT_EQ(Counter(), std::to_string(before)) << "its coins wait for the ad to go";
    driver_.Wait(2.0f);  // lingering on the close button pays nothing more
    EXPECT_EQ(store->GetCoinsCount(), before + 25);
    ASSERT_TRUE(driver_.Tap("CloseAdBtn"));
    driver_.Wait(3.0f);  // the coin flight
    EXPECT_FALSE(MobileAdsSdk::TestCreative::IsShowing());
    EXPECT_EQ(store->GetCoinsCount(), before + 25) << "paid once";
    EXPECT_EQ(Counter(), std::to_string(before + 25));
}

// A player who opens the earn-coins popup again and again through a long session: each round waits a
// different time for the next ad (so the background loader's 10 s passes fall at every point of
// the show), watches one through and lingers on its close button, then skips the next one. A
// loader pass in the middle of a show must neither take the reward away nor hand it to the ad
// after it.
TEST_F(RewardedPlayTest, AdsWatchedAcrossLoaderPassesPayOnceAndSkippedOnesNothing) {
    ASSERT_NO_FATAL_FAILURE(OpenFirstRiddle());
    DataManager* store = DataManager::Instance;
    auto nextAd = [&] {
        if (!Visible("WatchAdBtn") && (!driver_.Tap("EarnCoinsBtn") || !FramesUntil([&] { return Visible("WatchAdBtn"); }, 30)))
            return false;
        return FramesUntil([] { return Tamarind::Advertising::IsRewardedAdReady(); }, 40 * 30);
    };

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(nextAd());
        driver_.Wait(12.0f + 1.7f * static_cast<float>(round));
        int before = store->GetCoinsCount();
        ASSERT_TRUE(driver_.Tap("WatchAdBtn"));
        ASSERT_TRUE(FramesUntil([] { return MobileAdsSdk::TestCreative::IsShowing(); }, 10));
        ASSERT_TRUE(FramesUntil([&] { return Visible("CloseAdBtn"); }, 6 * 30));
        driver_.Wait(12.0f);  // the close button waits while a loader pass or two go by
        ASSERT_TRUE(driver_.Tap("CloseAdBtn"));
        driver_.Wait(3.0f);
        EXPECT_EQ(store->GetCoinsCount(), before + 25) << "watched to the end";

        ASSERT_TRUE(nextAd());
        before = store->GetCoinsCount();
        ASSERT_TRUE(driver_.Tap("WatchAdBtn"));
        ASSERT_TRUE(FramesUntil([] { return MobileAdsSdk::TestCreative::IsShowing(); }, 10));
        driver_.Wait(1.0f);
        ASSERT_TRUE(driver_.Tap("SkipAdBtn"));
        driver_.Wait(3.0f);
        EXPECT_EQ(store->GetCoinsCount(), before) << "skipped";
        EXPECT_FALSE(MobileAdsSdk::TestCreative::IsShowing());
    }
}

// The creative takes all input while it is open: Back closes it (as its skip button would
// during the countdown, as its close button would after it) and never reaches the riddle below.
TEST_F(RewardedPlayTest, BackClosesTheAdInsteadOfLeavingTheRiddle) {
    ASSERT_NO_FATAL_FAILURE(OpenFirstRiddle());
    DataManager* store = DataManager::Instance;
    auto& world = eng::World::Get();
    struct Case {
        float watchSeconds;
        int paid;
    } cases[] = {{2.0f, 0}, {6.0f, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE("Back after " + std::to_string(c.watchSeconds) + " s");
        if (!Visible("WatchAdBtn")) {
            ASSERT_TRUE(driver_.Tap("EarnCoinsBtn"));
        }
        ASSERT_TRUE(FramesUntil([&] { return Visible("WatchAdBtn"); }, 30));
        ASSERT_TRUE(FramesUntil([] { return Tamarind::Advertising::IsRewardedAdReady(); }, 40 * 30));
        const int before = store->GetCoinsCount();
        ASSERT_TRUE(driver_.Tap("WatchAdBtn"));
        ASSERT_TRUE(FramesUntil([] { return MobileAdsSdk::TestCreative::IsShowing(); }, 10));
        driver_.Wait(c.watchSeconds);
        driver_.PressKey(eng::Key::Escape);
        driver_.Wait(3.0f);
        EXPECT_FALSE(MobileAdsSdk::TestCreative::IsShowing());
        EXPECT_EQ(world.activeSceneName(), "GameScene");
        EXPECT_EQ(store->GetCoinsCount(), before + c.paid);
    }
    // With the ad gone, Back is the riddle's again.
    driver_.PressKey(eng::Key::Escape);
    EXPECT_TRUE(FramesUntil([&] { return world.activeSceneName() == "PuzzlesScene"; }, 10));
}

// The interstitial that a Prev/Next press shows over the riddle takes Back too: Back closes the
// ad (during its countdown or once it can be closed) and leaves the riddle on screen, playable.
TEST_F(RewardedPlayTest, BackClosesAPrevNextInterstitialAndLeavesTheRiddle) {
    ASSERT_NO_FATAL_FAILURE(OpenFirstRiddle());
    auto& world = eng::World::Get();
    for (float watch : {1.0f, 4.0f}) {
        SCOPED_TRACE("Back after " + std::to_string(watch) + " s");
        ASSERT_TRUE(FramesUntil([] { return Tamarind::Advertising::IsInterstitialAdReady(); }, 40 * 30));
        // Next until a press shows the ad instead of moving on (Prev once the last riddle is
        // reached, so the presses never run out).
        for (int press = 0; press < 8 && !MobileAdsSdk::TestCreative::IsShowing(); ++press) {
            auto* next = eng::Driver::Find("NextBtn");
            const bool forward = next && next->GetComponent<eng::Button>()->interactable;
            ASSERT_TRUE(driver_.Tap(forward ? "NextBtn" : "PrevBtn"));
            driver_.Frames(30);
        }
        ASSERT_TRUE(MobileAdsSdk::TestCreative::IsShowing()) << "no press showed the interstitial";
        const std::string riddle = LevelManager::rightAnswer;
        driver_.Wait(watch);
        driver_.PressKey(eng::Key::Escape);
        driver_.Frames(3);
        EXPECT_FALSE(MobileAdsSdk::TestCreative::IsShowing());
        EXPECT_EQ(world.activeSceneName(), "GameScene");
        EXPECT_EQ(LevelManager::rightAnswer, riddle);
        EXPECT_TRUE(Visible("LettersBoard"));
        EXPECT_TRUE(Visible("NextBtn"));
        EXPECT_FALSE(Visible("TestAdCanvas"));
    }
}

// No network, whether the device reports none (--offline) or the ad network is switched off
// (--no-ads): every ad load fails, no creative opens and the watch button pays nothing but says
// that no ad is there.
TEST_F(RewardedPlayTest, WithoutANetworkNoAdLoadsOrPays) {
    for (const char* option : {"offline", "no-ads"}) {
        SCOPED_TRACE(option);
        testsupport::StopGame();
        testsupport::ResetAdStatics();
        testsupport::ResetGameStatics();
        eng::Log::Clear();
        eng::AppConfig cfg = testsupport::HeadlessConfig(tmp_.path);
        if (std::string(option) == "offline") cfg.offline = true;
        else cfg.options["no-ads"] = "1";
        ASSERT_TRUE(eng::App::Get().InitForTests(cfg));
        RegisterScenes();
        ASSERT_NO_FATAL_FAILURE(OpenFirstRiddle(false));
        DataManager* store = DataManager::Instance;
        driver_.Wait(25.0f);  // the first background pass and its retry after the loading interval
        EXPECT_FALSE(Tamarind::Advertising::IsRewardedAdReady());
        EXPECT_FALSE(Visible("BannerAd"));
        EXPECT_GE(eng::Log::Count(std::string("Rewarded ad failed to load an ad with error : ") +
                                  MobileAdsSdk::LoadAdError(2, "com.google.android.gms.ads", "Network error.").ToString()),
                  2);
        EXPECT_EQ(adstestCount("Rewarded ad loaded with response : "), 0);

        const int before = store->GetCoinsCount();
        ASSERT_TRUE(driver_.Tap("EarnCoinsBtn"));
        ASSERT_TRUE(FramesUntil([&] { return Visible("WatchAdBtn"); }, 30));
        ASSERT_TRUE(driver_.Tap("WatchAdBtn"));
        driver_.Frames(2);
        ASSERT_NE(Toast::Current(), nullptr) << "the press must not look like a dead button";
        EXPECT_EQ(Toast::Current()->text(), puzzle::kNoRewardedAdNow);
        driver_.Wait(8.0f);
        EXPECT_FALSE(MobileAdsSdk::TestCreative::IsShowing());
        EXPECT_EQ(store->GetCoinsCount(), before);
    }
}

}  // namespace
