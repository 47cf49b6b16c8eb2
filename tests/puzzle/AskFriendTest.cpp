// The "दोस्त से पूछें" nudge slides in and out a couple of times, then stays parked off screen,
// so a riddle left alone comes to rest.
#include "PuzzleFixture.h"

#include "engine/Render.h"
#include "puzzle/GameplayShareBtn.h"

using namespace puzzletest;

namespace {
class AskFriendTest : public PuzzleScreenTest {
protected:
    GameplayShareBtn* Nudge() const {
        auto* go = eng::Driver::Find("AskFriendBtn");
        return go ? go->GetComponent<GameplayShareBtn>() : nullptr;
    }
    // Slides that start within `seconds` of play, and the frames drawn meanwhile.
    struct Seen {
        int slidesIn = 0, slidesOut = 0;
        long drawn = 0;
    };
    Seen Watch(float seconds) {
        Seen seen;
        auto* nudge = Nudge();
        const long drawn = eng::FramesDrawn();
        float x = nudge->rectTransform->anchoredPosition.x;
        int direction = 0;
        for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
            driver_.Frames(1);
            const float now = nudge->rectTransform->anchoredPosition.x;
            const int d = now < x ? -1 : now > x ? 1 : 0;
            if (d != 0 && d != direction) (d < 0 ? seen.slidesIn : seen.slidesOut)++;
            if (d != 0) direction = d;
            x = now;
        }
        seen.drawn = eng::FramesDrawn() - drawn;
        return seen;
    }
};
}  // namespace

TEST_F(AskFriendTest, TheNudgeComesTwiceThenTheRiddleLeftAloneIsStill) {
    Open(0);
    auto* nudge = Nudge();
    ASSERT_NE(nudge, nullptr);
    const float parked = nudge->rectTransform->anchoredPosition.x;
    // In at 20 s and out at 30 s, in again at 50 s and out at 60 s.
    Seen first = Watch(65);
    EXPECT_EQ(first.slidesIn, 2);
    EXPECT_EQ(first.slidesOut, 2);
    EXPECT_FLOAT_EQ(nudge->rectTransform->anchoredPosition.x, parked) << "parked where it started";
    Seen later = Watch(120);
    EXPECT_EQ(later.slidesIn, 0) << "no third visit";
    EXPECT_EQ(later.drawn, 0) << "two minutes of a still riddle draw nothing";
}

// A share press sends the nudge out at once; it still comes back once more after that.
TEST_F(AskFriendTest, AShareDuringAVisitEndsItAndTheNudgeComesOnceMore) {
    Open(0);
    auto* nudge = Nudge();
    ASSERT_NE(nudge, nullptr);
    driver_.Wait(21);
    ASSERT_TRUE(nudge->isOnScreen);
    ASSERT_TRUE(driver_.Tap("AskFriendBtn"));
    EXPECT_FALSE(nudge->isOnScreen);
    driver_.Wait(1);  // the slide out
    Seen after = Watch(60);
    EXPECT_EQ(after.slidesIn, 1);
    EXPECT_EQ(after.slidesOut, 1);
    EXPECT_EQ(Watch(40).slidesIn, 0);
}
