// Coins as the player sees them: the counter's label after earning and spending, and the
// level-complete panel's double-coins ad watched through the game's test ad network.
#include "PuzzleFixture.h"

#include <algorithm>
#include <functional>

#include "ads/sdk/MobileAds.h"
#include "engine/Render.h"
#include "engine/Input.h"
#include "puzzle/LevelCompletePanel.h"
#include "puzzle/PuzzleAccess.h"

using namespace puzzletest;

namespace {

// A device with a connection: the ad network is reachable.
struct Online : eng::INetwork {
    bool IsReachable() override { return true; }
};

class RewardsTest : public PuzzleScreenTest {
protected:
    void SetUp() override {
        PuzzleScreenTest::SetUp();
        eng::Services::Get().network = &online_;
        testsupport::ResetAdStatics();
        eng::BuildScope scope;
        CreateAdvertising();
    }

    bool FramesUntil(const std::function<bool()>& cond, int maxFrames) {
        for (int i = 0; i < maxFrames && !cond(); ++i) driver_.Frames(1);
        return cond();
    }
    // Plays the test creative to its end and closes it, as a player would.
    void WatchRewardedAd() {
        ASSERT_TRUE(FramesUntil([this] { return Visible("TestAdCanvas"); }, 90)) << "no ad came up";
        ASSERT_TRUE(FramesUntil([this] { return Visible("CloseAdBtn"); }, 30 * 8));
        ASSERT_TRUE(driver_.Tap("CloseAdBtn"));
        driver_.Frames(3);
        EXPECT_FALSE(Visible("TestAdCanvas"));
    }
    // The coin counter's label, as drawn: it must be on screen and among the visible labels.
    std::string CounterShows() {
        auto* label = ui_->coinText ? ui_->coinText->GetComponent<eng::Text>() : nullptr;
        if (!label || !label->isActiveAndEnabled()) return "(no visible counter)";
        eng::Vec2 c[4];
        label->gameObject()->transform()->GetWorldCorners(c);
        for (auto& w : c) {
            eng::Vec2 p = eng::WorldToScreen(w);
            if (p.x < 0 || p.y < 0 || p.x > eng::Screen::width() || p.y > eng::Screen::height()) return "(counter off screen)";
        }
        const auto labels = driver_.VisibleLabels();
        if (std::find(labels.begin(), labels.end(), label->text()) == labels.end()) return "(counter not drawn)";
        return label->text();
    }

    Online online_;
};

}  // namespace

TEST_F(RewardsTest, TheCoinCounterShowsTheBalanceAfterEarningAndAfterSpending) {
    Open(0);
    const int start = store_->GetCoinsCount();
    ASSERT_GE(start, 10);
    EXPECT_EQ(CounterShows(), std::to_string(start));

    // Earning: the riddle's 5 coins are the store's as their flight starts; the counter counts
    // them in one by one as they land.
    TapAnswer({"ता", "ला"});
    std::vector<int> counted;
    for (int f = 0; f < 30 * 5; ++f) {
        driver_.Frames(1);
        const std::string shown = CounterShows();
        ASSERT_EQ(shown.find_first_not_of("0123456789"), std::string::npos) << shown;
        if (counted.empty() || counted.back() != std::stoi(shown)) counted.push_back(std::stoi(shown));
        if (Visible("LevelCompletePanel")) {
            EXPECT_EQ(store_->GetCoinsCount(), start + 5) << "paid by the time the panel shows";
        }
    }
    // Up by the landing coins (two may land in one frame), never past the balance.
    ASSERT_GE(counted.size(), 4u) << "the counter jumped instead of counting";
    EXPECT_EQ(counted.front(), start);
    EXPECT_EQ(counted.back(), start + 5);
    EXPECT_TRUE(std::is_sorted(counted.begin(), counted.end()));
    ASSERT_EQ(store_->GetCoinsCount(), start + 5);
    EXPECT_EQ(CounterShows(), std::to_string(start + 5));

    // Spending: one revealed letter for its price, on the next riddle.
    ASSERT_TRUE(driver_.Tap("ContinueBtn"));
    FollowLoad();
    driver_.Frames(30);
    ASSERT_TRUE(driver_.Tap("RevealBtn"));
    driver_.Frames(2);
    const int price = puzzle::ConfigHintCost(2);
    ASSERT_GT(price, 0);
    ASSERT_EQ(store_->GetCoinsCount(), start + 5 - price);
    EXPECT_EQ(CounterShows(), std::to_string(start + 5 - price));
}

TEST_F(RewardsTest, DoubleCoinsPaysTheSolvedRiddlesCostAgain) {
    // Riddle 2 pays 7; the riddle before it pays 5.
    Open(1);
    const auto* levels = store_->GetPuzzlesData("test");
    ASSERT_EQ((*levels)[1].cost, 7);
    ASSERT_EQ((*levels)[0].cost, 5);
    ASSERT_TRUE(FramesUntil([] { return Tamarind::Advertising::IsRewardedAdReady(); }, 30 * 10)) << "no rewarded ad loaded";

    TapAnswer({"चाँ", "द", "ता", "रे"});
    driver_.Wait(4.5f);  // the panel, and its own 7 coins landed
    ASSERT_TRUE(Visible("LevelCompletePanel"));
    auto* panel = ui_->levelCompletePanel->GetComponent<LevelCompletePanel>();
    ASSERT_EQ(panel->cost->GetComponentInChildren<eng::Text>(true)->text(), "+7");
    const int before = store_->GetCoinsCount();

    ASSERT_TRUE(driver_.Tap("DoubleCoinsBtn"));
    ASSERT_NO_FATAL_FAILURE(WatchRewardedAd());
    driver_.Wait(3.0f);  // the bonus flight
    EXPECT_EQ(store_->GetCoinsCount(), before + 7) << "the badge said +7";
    EXPECT_EQ(CounterShows(), std::to_string(before + 7));
}

// Share pays the riddle's coins once more, once: two taps that land in one frame (a quick
// double tap on a slow frame) reach the button before it could hide. Back on the riddle later,
// its solved-riddle panel shares without paying.
TEST_F(RewardsTest, ShareDoublesTheCoinsOnceWhateverTheTaps) {
    Open(0);
    TapAnswer({"ता", "ला"});
    driver_.Wait(4.5f);  // the panel, and its own 5 coins landed
    ASSERT_TRUE(Visible("ShareBtn"));
    const int before = store_->GetCoinsCount();

    auto* share = eng::Driver::Find("ShareBtn");
    ASSERT_NE(share, nullptr);
    driver_.Frames(1);
    const eng::Vec2 p = eng::Driver::ScreenRect(share).center();
    for (int tap = 0; tap < 2; ++tap) {
        eng::Input::Push({eng::InputEvent::Type::PointerDown, p});
        eng::Input::Push({eng::InputEvent::Type::PointerUp, p});
    }
    driver_.Frames(1);
    auto* panel = ui_->levelCompletePanel->GetComponent<LevelCompletePanel>();
    EXPECT_FALSE(panel->doubleCoinButton->interactable) << "share first: no double coins";
    driver_.Wait(3.0f);  // the bonus flight
    EXPECT_EQ(store_->GetCoinsCount(), before + 5) << "the badge said +5, once";
    EXPECT_EQ(CounterShows(), std::to_string(before + 5));
    EXPECT_FALSE(Visible("ShareBtn"));

    // The riddle again, from its level list: solved, so its own panel, which pays nothing.
    Open(0);
    ASSERT_TRUE(Visible("SharePanel"));
    ASSERT_TRUE(driver_.Tap("SolvedShareBtn"));
    driver_.Wait(2.0f);
    EXPECT_EQ(store_->GetCoinsCount(), before + 5);
}

namespace {
// Every completed level's panel opens with an interstitial.
class RewardsUnderAnAdTest : public RewardsTest {
protected:
    std::string ConfigText(const std::string& packed) const override {
        std::string cfg = packed;
        const std::string from = "\"interstitialCount\": 20";
        auto at = cfg.find(from);
        if (at != std::string::npos) cfg.replace(at, from.size(), "\"interstitialCount\": 1");
        return cfg;
    }
};
}  // namespace

// The riddle's coins are paid as its panel appears; the interstitial the panel opens holds
// their flight back, so they land on the counter once the player is back, not behind the ad.
TEST_F(RewardsUnderAnAdTest, CoinsDueUnderAnInterstitialLandAfterItCloses) {
    ASSERT_TRUE(store_->remoteConfig.has_value());
    ASSERT_EQ(store_->remoteConfig->interstitialCount, 1);
    DataManager::gameCount = 1;  // the second level of the run
    Open(0);
    ASSERT_TRUE(FramesUntil([] { return Tamarind::Advertising::IsInterstitialAdReady(); }, 30 * 10)) << "no interstitial loaded";
    const int start = store_->GetCoinsCount();
    TapAnswer({"ता", "ला"});
    ASSERT_TRUE(FramesUntil([] { return MobileAdsSdk::TestCreative::IsShowing(); }, 30 * 2)) << "the panel opened no ad";
    EXPECT_EQ(store_->GetCoinsCount(), start + 5) << "paid as the panel appeared";
    driver_.Wait(4.0f);  // longer than the flight would take
    ASSERT_TRUE(MobileAdsSdk::TestCreative::IsShowing());
    EXPECT_EQ(CoinAnimationManager::Instance()->owedCoins(), 5) << "no coin flew behind the ad";
    ASSERT_TRUE(FramesUntil([] { return MobileAdsSdk::TestCreative::CanClose(); }, 30 * 4));
    ASSERT_TRUE(driver_.Tap("CloseAdBtn"));
    driver_.Wait(3.0f);
    EXPECT_EQ(CoinAnimationManager::Instance()->owedCoins(), 0);
    EXPECT_EQ(store_->GetCoinsCount(), start + 5);
    EXPECT_EQ(CounterShows(), std::to_string(start + 5));
}
