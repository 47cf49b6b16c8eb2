// The puzzle screen's shakes as the player sees them: measured on screen, mid-shake, on the
// slot, the answer area and the popup's button, including the ones a layout group places.
#include "PuzzleFixture.h"

#include <functional>

#include "engine/Render.h"

using namespace puzzletest;

namespace {

// Where the middle of the object is drawn: a press's scale leaves it in place, a shake does not.
float MiddlePixel(eng::GameObject* go) {
    eng::Vec2 c[4];
    go->transform()->GetWorldCorners(c);
    return (eng::WorldToScreen(c[0]).x + eng::WorldToScreen(c[2]).x) / 2;
}

class ShakeTest : public PuzzleScreenTest {
protected:
    void BeforeStore() override { settings_->SetInt("COINS", 10); }  // a reveal, not a solve

    // Starts a shake and follows the object's middle on screen over the frames that follow.
    struct Seen {
        float widest = 0;     // pixels from rest, at the widest
        float endShift = 0;   // pixels from rest once it is over
    };
    Seen Watch(eng::GameObject* go, const std::function<void()>& start, int frames) {
        const float rest = MiddlePixel(go);
        start();
        Seen s;
        for (int i = 0; i < frames; ++i) {
            driver_.Frames(1);
            s.widest = std::max(s.widest, std::fabs(MiddlePixel(go) - rest));
        }
        driver_.Frames(15);
        s.endShift = std::fabs(MiddlePixel(go) - rest);
        return s;
    }
};

}  // namespace

TEST_F(ShakeTest, EveryShakeMovesWhatThePlayerSeesAndComesBack) {
    Open(0);
    // A revealed (locked) slot: a tap shakes it; it sits in an answer row's layout.
    ASSERT_TRUE(driver_.Tap("RevealBtn"));
    driver_.Frames(15);
    LetterField* locked = nullptr;
    for (auto* f : ui_->letterFieldsList)
        if (f->isLocked) locked = f;
    ASSERT_NE(locked, nullptr);
    Seen slot = Watch(locked->gameObject(), [&] { ASSERT_TRUE(driver_.Tap(locked->gameObject())); }, 4);
    EXPECT_EQ(Sounds("wrong"), 1);

    // A wrong full row shakes the answer area, once per slot.
    Letter* wrong = WrongTile();
    ASSERT_NE(wrong, nullptr);
    LetterField* other = ui_->letterFieldsList[0] == locked ? ui_->letterFieldsList[1] : ui_->letterFieldsList[0];
    Seen area = Watch(other->gameObject(), [&] { ASSERT_TRUE(driver_.Tap(wrong->gameObject())); }, 20);
    EXPECT_EQ(Sounds("WrongAns"), 1);

    // Too few coins for the solve hint: the popup's watch-ad button shakes.
    ASSERT_TRUE(driver_.Tap("HintSolve"));
    driver_.Frames(20);
    ASSERT_TRUE(Visible("UseHintBtn"));
    auto* watchAd = eng::Driver::Find("WatchAdBtn");
    ASSERT_NE(watchAd, nullptr);
    Seen button = Watch(watchAd, [&] { ASSERT_TRUE(driver_.Tap("UseHintBtn")); }, 15);

    const struct {
        const char* what;
        Seen seen;
    } cases[] = {{"locked slot", slot}, {"answer area", area}, {"watch-ad button", button}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 0.1 world units are 10 canvas units: 6 pixels at this window's 0.625, more where
        // the answer area is drawn larger.
        EXPECT_GT(c.seen.widest, 3.f) << "the shake never showed";
        EXPECT_LT(c.seen.widest, 12.f);
        EXPECT_LT(c.seen.endShift, 0.01f) << "it comes back to rest";
    }
}
