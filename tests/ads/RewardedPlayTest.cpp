// Playing with the default settings: the game starts from its loader, and a rewarded ad watched
// from the earn-coins popup on the puzzle screen pays 25 coins once it has been closed.
#include <gtest/gtest.h>

#include <filesystem>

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

namespace {

class RewardedPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/akshar-adplay-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        data_ = eng::MakeDataFolder(dir_);
        settings_ = eng::MakeMemorySettingsStore();
        resources_ = eng::MakeResources();
        clock_ = eng::MakeSystemClock();
        browser_ = eng::MakeRecordingBrowser();
        haptics_ = eng::MakeRecordingHaptics();
        network_ = eng::MakeDesktopNetwork(true);  // offline: the packed content
        quit_ = eng::MakeQuit();
        auto& s = eng::Services::Get();
        s.settings = settings_.get();
        s.data = data_.get();
        s.resources = resources_.get();
        s.clock = clock_.get();
        s.browser = browser_.get();
        s.haptics = haptics_.get();
        s.network = network_.get();
        s.http = nullptr;
        s.quit = quit_.get();
        graphics_ = eng::MakeNullGraphics();
        eng::SetGraphics(graphics_.get());
        eng::SetAudio(&audio_);
        eng::Log::SetEcho(false);
        eng::Log::Clear();
        eng::Random::Seed(4242);
        eng::World::Get().Reset();
        Tamarind::Advertising::ResetForTests();
        Tamarind::TamarindSettings::SetInstanceForTests(nullptr);  // the packed settings
        MobileAdsSdk::MobileAds::ResetForTests();
        DataManager::gameCount = 0;
        LevelManager::revealedLetterIndex.clear();
        LevelManager::infoTosave.reset();
        eng::AppConfig config;
        config.headless = true;
        config.dataDir = dir_;
        ASSERT_TRUE(eng::App::Get().InitForTests(config));
        RegisterScenes();
    }
    void TearDown() override {
        eng::World::Get().Reset();
        eng::KillAllTweens();
        eng::App::Get().Shutdown();
        Tamarind::Advertising::ResetForTests();
        MobileAdsSdk::MobileAds::ResetForTests();
        LevelManager::infoTosave.reset();
        eng::Services::Get() = eng::Services{};
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool FramesUntil(const std::function<bool()>& cond, int maxFrames) {
        for (int i = 0; i < maxFrames && !cond(); ++i) driver_.Frames(1);
        return cond();
    }
    bool Visible(const std::string& name) {
        auto* go = eng::Driver::Find(name);
        return go && go->activeInHierarchy();
    }

    std::string dir_;
    std::unique_ptr<eng::IDataFolder> data_;
    std::unique_ptr<eng::ISettingsStore> settings_;
    std::unique_ptr<eng::IResources> resources_;
    std::unique_ptr<eng::IClock> clock_;
    std::unique_ptr<eng::IBrowser> browser_;
    std::unique_ptr<eng::IHaptics> haptics_;
    std::unique_ptr<eng::INetwork> network_;
    std::unique_ptr<eng::IQuit> quit_;
    std::unique_ptr<eng::IGraphics> graphics_;
    eng::RecordingAudio audio_;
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
