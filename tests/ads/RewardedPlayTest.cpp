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
#include "engine/Scene.h"
#include "engine/Services.h"
#include "engine/TestDriver.h"
#include "engine/Tween.h"
#include "screens/Screens.h"
#include "support/GameServices.h"

namespace {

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
    bool Visible(const std::string& name) {
        auto* go = eng::Driver::Find(name);
        return go && go->activeInHierarchy();
    }

    testsupport::TempDataDir tmp_{"akshar-adplay"};
    testsupport::GameServices services_;
    eng::Driver driver_;
};

TEST_F(RewardedPlayTest, EarnCoinsPopupAdPaysTwentyFiveCoinsAfterItCloses) {
    auto& world = eng::World::Get();
    world.LoadSceneImmediate("Loader");
    ASSERT_TRUE(FramesUntil([&] { return world.activeSceneName() == "StartMenu"; }, 120));
    DataManager* store = DataManager::Instance;
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->SectionsData.has_value());
    ASSERT_FALSE(store->SectionsData->empty());

    // The banner asked for by the start menu arrives at the bottom of the screen.
    ASSERT_TRUE(FramesUntil([&] { return Visible("BannerAd"); }, 60));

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
    ASSERT_TRUE(Tamarind::Advertising::IsRewardedAdReady()) << "pre-loaded in the background";
    EXPECT_TRUE(Visible("BannerAd")) << "the banner stays across scenes";

    const int before = store->GetCoinsCount();
    ASSERT_TRUE(driver_.Tap("EarnCoinsBtn"));
    ASSERT_TRUE(FramesUntil([&] { return Visible("WatchAdBtn"); }, 30));
    ASSERT_TRUE(driver_.Tap("WatchAdBtn"));
    driver_.Frames(2);
    ASSERT_TRUE(MobileAdsSdk::TestCreative::IsShowing());
    EXPECT_FALSE(Visible("CloseAdBtn"));

    driver_.Wait(5.3f);
    ASSERT_TRUE(Visible("CloseAdBtn"));
    EXPECT_EQ(store->GetCoinsCount(), before) << "nothing is paid before the ad closes";
    ASSERT_TRUE(driver_.Tap("CloseAdBtn"));
    driver_.Wait(3.0f);  // the coin flight credits coin by coin
    EXPECT_FALSE(MobileAdsSdk::TestCreative::IsShowing());
    EXPECT_EQ(store->GetCoinsCount(), before + 25);
}

}  // namespace
