// What typing must leave alone and what it must give back: nothing reaches the board under the
// cross-promotion card or a full-screen ad; a tap drops the pending letters; Backspace gets past
// a revealed letter to the placed one left of it; a shuffle of two different tiles always
// swaps them.
#include "PuzzleFixture.h"

#include <functional>

#include "ads/Advertising.h"
#include "ads/CrossPromo.h"
#include "ads/sdk/MobileAds.h"
#include "puzzle/BoardShuffle.h"
#include "puzzle/KeyboardPlay.h"
#include "support/AdStatics.h"

using namespace puzzletest;

namespace {

// A network that reports itself reachable, for the test that loads a real ad creative. It lives on
// that test's stack, and Services holds only a bare pointer to it.
struct Online : eng::INetwork {
    bool IsReachable() override { return true; }
};

class TypingGuardsTest : public PuzzleScreenTest {
protected:
    // The text of each answer slot, in list order; an empty slot reads as "".
    std::vector<std::string> Row() const {
        std::vector<std::string> r;
        for (auto* f : ui_->letterFieldsList) r.push_back(f->text->text());
        return r;
    }
    // Goes by each slot's isEmpty flag, not by its text.
    bool RowEmpty() const {
        for (auto* f : ui_->letterFieldsList)
            if (!f->isEmpty) return false;
        return true;
    }
    // Checks the condition before each frame, so one that already holds costs no frames. The last
    // call catches a condition met on the final frame; it can be one call more than needed, so the
    // condition must have no side effects.
    bool FramesUntil(const std::function<bool()>& cond, int maxFrames) {
        for (int i = 0; i < maxFrames && !cond(); ++i) driver_.Frames(1);
        return cond();
    }
};

}  // namespace

TEST_F(TypingGuardsTest, NothingTypedReachesTheBoardUnderTheCrossPromotionCard) {
    Open(0);  // ताला
    CrossPromo::Display();
    driver_.Frames(2);
    ASSERT_TRUE(CrossPromo::IsShowing());
    ASSERT_TRUE(Visible("CrossPromoCanvas"));
    driver_.TypeText("ता");
    driver_.TypeText("tala");
    driver_.PressKey(eng::Key::Return);
    driver_.Frames(2);
    EXPECT_TRUE(RowEmpty()) << "typed under the card: " << Row()[0] << Row()[1];
    // Text held back in the buffer would be as bad as text on the board: it could land once the
    // card closes.
    EXPECT_EQ(ui_->keyboard->buffer(), "");
    CrossPromo::Close(false);
    driver_.Frames(2);
    // The same text as before, so the empty row above was the card's doing and not a wrong
    // spelling.
    driver_.TypeText("ता");
    EXPECT_EQ(Row()[0], "ता") << "typing plays again once the card is gone";
}

TEST_F(TypingGuardsTest, NothingTypedReachesTheBoardUnderAFullScreenAd) {
    Online online;
    eng::Services::Get().network = &online;
    testsupport::ResetAdStatics();
    {
        eng::BuildScope scope;
        CreateAdvertising();
    }
    Open(0);
    // Loading takes frames: up to 300 here, fewer once the ad is ready.
    ASSERT_TRUE(FramesUntil([] { return Tamarind::Advertising::IsInterstitialAdReady(); }, 30 * 10)) << "no interstitial loaded";
    Tamarind::Advertising::ShowInterstitialAd();
    // Typing has to wait until the creative is up, or the checks below would prove nothing about
    // it.
    ASSERT_TRUE(FramesUntil([] { return MobileAdsSdk::TestCreative::IsShowing(); }, 30));
    // Counted before typing, so sounds from opening the screen do not matter.
    const int blups = Sounds("blup");
    // The whole answer, in both scripts: a leak would fill both slots and complete the level, not
    // just leave a stray letter.
    driver_.TypeText("ताला");
    driver_.TypeText("tala");
    driver_.PressKey(eng::Key::Return);
    driver_.Frames(2);
    EXPECT_TRUE(RowEmpty()) << "the riddle was played behind the ad";
    EXPECT_FALSE(ui_->levelCompleted());
    EXPECT_EQ(Sounds("blup"), blups);
    // The network object dies with this test, so the global pointer is cleared first.
    eng::Services::Get().network = nullptr;
}

TEST_F(TypingGuardsTest, ATapDropsThePendingLetters) {
    Open(0);  // ताला
    driver_.TypeText("t");
    ASSERT_EQ(ui_->keyboard->buffer(), "t");
    ASSERT_TRUE(Visible("TypedPill"));
    TapAnswer({"ता"});
    driver_.Frames(1);
    EXPECT_EQ(ui_->keyboard->buffer(), "") << "the tap placed a letter; what was typed before it goes";
    EXPECT_FALSE(Visible("TypedPill"));
    // Had the t stayed, the buffer would now hold "tla" and not "la".
    driver_.TypeText("la");
    driver_.PressKey(eng::Key::Return);
    driver_.Frames(1);
    EXPECT_EQ(Row(), (std::vector<std::string>{"ता", "ला"})) << "the t typed before the tap took no slot";
}

TEST_F(TypingGuardsTest, BackspaceGetsPastARevealedLetterToThePlacedOneBeforeIt) {
    Open(1);  // चाँद तारे: चाँ द ता रे
    ASSERT_TRUE(driver_.TypeText("चाँ"));
    ASSERT_TRUE(driver_.TypeText("द "));
    ASSERT_EQ(Row()[1], "द");
    // The coins come first, to pay for the reveal.
    store_->EarnCoins(50);
    ui_->RevealClicked();  // lands on one of the two empty slots, right of द
    driver_.Frames(3);
    // Stays -1 if no slot is locked, so the check for 2 or more catches a missing reveal as well
    // as one in the first two slots.
    int locked = -1;
    for (int i = 0; i < static_cast<int>(ui_->letterFieldsList.size()); ++i)
        if (ui_->letterFieldsList[static_cast<std::size_t>(i)]->isLocked) locked = i;
    ASSERT_GE(locked, 2);
    // Slots 0 and 1 hold placed letters and slot 2 or 3 the locked one. This press must skip the
    // locked slot and empty slot 1; the next empties slot 0.
    driver_.PressKey(eng::Key::Backspace);
    driver_.Frames(1);
    EXPECT_EQ(Row()[1], "") << "the placed द comes back";
    EXPECT_EQ(Row()[0], "चाँ");
    EXPECT_TRUE(ui_->letterFieldsList[static_cast<std::size_t>(locked)]->isLocked);
    driver_.PressKey(eng::Key::Backspace);
    driver_.Frames(1);
    EXPECT_EQ(Row()[0], "");
}

TEST_F(TypingGuardsTest, AShuffleOfTwoDifferentTilesAlwaysSwapsThem) {
    Open(0);
    // Only two free tiles left, of different letters: the only other order is the swap.
    std::vector<Letter*> keep;
    for (auto* l : ui_->letterList) {
        // Keeps the first tile and the first later one with other text. With ता, ता, ला it keeps
        // tiles 0 and 2 and switches off tile 1.
        const bool wanted = keep.empty() || (keep.size() == 1 && l->textField->text() != keep[0]->textField->text());
        if (wanted && keep.size() < 2)
            keep.push_back(l);
        else
            l->button->interactable = false;
    }
    // Fails here if the board has only one kind of letter.
    ASSERT_EQ(keep.size(), 2u);
    auto freeUnits = [&] {
        std::vector<std::string> r;
        for (auto* l : ui_->letterList)
            if (l->interactable()) r.push_back(l->textField->text());
        return r;
    };
    // A plain random order of two tiles would repeat half the time, so 60 rounds would let it
    // through about once in 2^60 runs. Each round compares with the order just before it, not with
    // the first one.
    for (int round = 0; round < 60; ++round) {
        const auto before = freeUnits();
        ASSERT_EQ(before.size(), 2u);
        ASSERT_TRUE(ui_->shuffle->Shuffle());
        EXPECT_NE(freeUnits(), before) << "round " << round << " dealt the same order";
    }
}
