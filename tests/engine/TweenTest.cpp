/*
 * Checks tweens by stepping time by hand in frames of 1/30 s, so the value a field should have at
 * a given moment can be worked out and compared. A tween created through Tweens starts without a
 * further call and moves only when UpdateTweens or a whole engine frame runs. The curves are
 * tested first on their own through Evaluate, then tweens singly, looped and in sequences, and
 * then their end by kill, by deletion of the target or with a failing callback. The last test runs
 * whole frames instead, because a layout group and a tween compete for the same position only
 * there.
 */
#include <cmath>

#include "EngineFixture.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/UI.h"

using namespace eng;

namespace {
class TweenTest : public EngineTest {
protected:
    GameObject* go = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("T");
    }
    // Advances the tweens by frames of 1/30 s.
    void Run(float seconds) {
        // Rounded rather than cut, so a product just under a whole number does not lose a frame:
        // 0.1 s is 3 frames, 0.5 s is 15.
        int n = static_cast<int>(std::lround(seconds * 30));
        for (int i = 0; i < n; ++i) UpdateTweens(1.f / 30);
    }
};

// Every curve of the enumeration, first to last (InOutBounce closes it).
std::vector<Ease> AllEases() {
    std::vector<Ease> all;
    // Relies on the enumeration counting up from 0 without gaps. A curve added after InOutBounce
    // would not be tested until this bound moves.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) all.push_back(static_cast<Ease>(i));
    return all;
}
}  // namespace

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndIsContinuousNearTheEnds) {
    for (Ease e : AllEases()) {
        SCOPED_TRACE(static_cast<int>(e));
        // The ends are held to float precision because a tween has to land on its target value,
        // not close to it.
        EXPECT_FLOAT_EQ(Evaluate(e, 0), 0);
        EXPECT_FLOAT_EQ(Evaluate(e, 1), 1);
        // Near the ends (circ curves are steep there, hence the margin).
        EXPECT_NEAR(Evaluate(e, 0.001f), 0, 0.05);
        // A quarter circle rising to 1 is still 0.0447 short at 0.999, since sqrt(1 - 0.999 *
        // 0.999) = 0.0447. That just fits the margin of 0.05.
        EXPECT_NEAR(Evaluate(e, 0.999f), 1, 0.05);
        // Symmetric in-out curves pass through the middle.
        if (e == Ease::InOutSine || e == Ease::InOutQuad || e == Ease::InOutCubic || e == Ease::InOutQuart ||
            e == Ease::InOutQuint || e == Ease::InOutExpo || e == Ease::InOutCirc || e == Ease::InOutBounce) {
            EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-4);
        }
    }
    // Spot values of the standard curves.
    EXPECT_NEAR(Evaluate(Ease::InQuad, 0.5f), 0.25f, 1e-6);
    // 1 - 0.5 cubed = 0.875.
    EXPECT_NEAR(Evaluate(Ease::OutCubic, 0.5f), 0.875f, 1e-6);
    EXPECT_LT(Evaluate(Ease::InBack, 0.3f), 0);    // pulls back first
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1);   // overshoots
    // The first bounce is the parabola 7.5625 * t * t, and 2.75 squared is 7.5625, so it first
    // touches 1 at t = 1 / 2.75.
    EXPECT_NEAR(Evaluate(Ease::OutBounce, 1 / 2.75f), 1, 1e-5);
}

// Five tweens run side by side on different fields for 15 frames. The exact comparisons need the
// end value itself to be written on the last frame, even after a curve that overshoots.
TEST_F(TweenTest, EachFactoryReachesItsEndValueOnTheRightField) {
    auto* img = go->AddComponent<Image>();
    auto* txtGo = GameObject::Create("L", go);
    auto* txt = txtGo->AddComponent<Text>();
    Tweens::Scale(go, {2, 3, 1}, 0.5f).SetEase(Ease::OutBack);
    Tweens::AnchorPos(go, {40, -20}, 0.5f);
    Tweens::RotateZ(txtGo, 90, 0.5f);
    Tweens::ImageColor(img, Color(1, 0, 0, 0.5f), 0.5f);
    Tweens::TextColor(txt, Color(0, 1, 0, 1), 0.5f);
    Run(0.5f);
    EXPECT_EQ(go->transform()->localScale, Vec3(2, 3, 1));
    EXPECT_EQ(go->transform()->anchoredPosition, Vec2(40, -20));
    EXPECT_FLOAT_EQ(txtGo->transform()->localRotationZ, 90);
    EXPECT_EQ(img->color, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(txt->color, Color(0, 1, 0, 1));
    // Finished tweens must leave the active list by themselves.
    EXPECT_EQ(Tweens::ActiveCount(), 0);

    auto* child = GameObject::Create("C", go);
    Tweens::LocalMove(go, {10, 0, 0}, 0.2f);
    // The parent is already scaled by 2 and 3 from above and is moving as well, so a local target
    // worked out once at the start would end at the wrong world position.
    Tweens::Move(child, {100, 100, 0}, 0.2f);  // a world target, while the parent moves
    Run(0.2f);
    EXPECT_NEAR(child->transform()->position().x, 100, 1e-3);  // world target, parent moved too
    EXPECT_NEAR(go->transform()->localPosition().x, 10, 1e-4);
}

// The start value is read when the delay runs out, not when the tween is created.
TEST_F(TweenTest, DelayTakesTheStartValueWhenTheTweenStarts) {
    go->transform()->localScale = {1, 1, 1};
    Tween t = Tweens::Scale(go, {3, 3, 1}, 1).SetDelay(0.5f);
    Run(0.3f);
    go->transform()->localScale = {2, 2, 1};  // changed before the delay ran out
    EXPECT_FALSE(t.IsPlaying());
    // Of these 21 frames, 6 finish the delay and 15 are half of the one-second tween. A start
    // taken at creation would give 2, half way from 1 to 3, instead of 2.5.
    Run(0.2f + 0.5f);
    EXPECT_NEAR(go->transform()->localScale.x, 2.5f, 1e-4);  // half way from 2 to 3
    Run(0.5f);
    EXPECT_FLOAT_EQ(go->transform()->localScale.x, 3);
}

TEST_F(TweenTest, LoopsRestartAndYoyoCallOnCompleteAfterTheLastLoop) {
    struct Case {
        LoopType type;
        int loops;
        float endX;
    };
    // A restart ends on the target whatever the count. A yoyo ends on it after an odd number of
    // passes and back at the start after an even number.
    for (Case c : {Case{LoopType::Restart, 3, 10}, Case{LoopType::Yoyo, 2, 0}, Case{LoopType::Yoyo, 3, 10}}) {
        // The case before leaves x at its own end value, and the new tween takes its start from
        // the field.
        go->transform()->anchoredPosition = {0, 0};
        int done = 0;
        Tweens::AnchorPos(go, {10, 0}, 0.4f).SetLoops(c.loops, c.type).OnComplete([&] { ++done; });
        // A pass is 12 frames. Three loops run 0.9 s, or 27 frames: two whole passes and 3 frames,
        // a quarter of the last.
        Run(0.4f * (c.loops - 1) + 0.1f);
        EXPECT_EQ(done, 0);
        // A quarter into the last pass: a yoyo's even pass runs back from the end.
        bool backwards = c.type == LoopType::Yoyo && (c.loops - 1) % 2 == 1;
        EXPECT_NEAR(go->transform()->anchoredPosition.x, backwards ? 7.5f : 2.5f, 1e-3);
        Run(0.3f);
        EXPECT_EQ(done, 1);
        EXPECT_FLOAT_EQ(go->transform()->anchoredPosition.x, c.endX) << c.loops;
        // A further second shows that the callback fires once and not again on later updates.
        Run(1);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(TweenTest, InfiniteLoopsRunUntilKilledAndFromSetsTheStartAtOnce) {
    // From writes the start value into the field immediately, so the object does not show its old
    // scale until the next update.
    Tween t = Tweens::Scale(go, {2, 2, 1}, 0.4f).SetLoops(-1, LoopType::Yoyo).From({0, 0, 1});
    EXPECT_EQ(go->transform()->localScale, Vec3(0, 0, 1));
    // 126 frames in passes of 12. Five round trips are over, and half way from 0 to 2 is 1.
    Run(4.2f);  // ten passes and a half: going forward again
    EXPECT_NEAR(go->transform()->localScale.x, 1, 1e-3);
    EXPECT_TRUE(t.IsActive());
    // Killing with true jumps to the target first. That gives even an endless yoyo a definite end
    // value, here 2.
    t.Kill(true);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FLOAT_EQ(go->transform()->localScale.x, 2);
}

// The timeline is: move from 0 to 0.4 s with the scale joined from 0 to 0.2, interval to 0.8,
// callback at 0.8, move back to 1.2, then done. The checks fall at 0.2, 0.6, 0.8 and 1.2 s.
TEST_F(TweenTest, SequenceAppendsJoinsIntervalsAndCallbacksInTimelineOrder) {
    std::vector<std::string> order;
    auto* other = GameObject::Create("O");
    Sequence s;
    s.Append(Tweens::AnchorPos(go, {100, 0}, 0.4f).OnComplete([&] { order.push_back("move"); }))
        .Join(Tweens::Scale(other, {2, 2, 1}, 0.2f))
        .AppendInterval(0.4f)
        .AppendCallback([&] { order.push_back("callback"); })
        .Append(Tweens::AnchorPos(go, {0, 0}, 0.4f))
        .OnComplete([&] { order.push_back("done"); });
    Run(0.2f);
    EXPECT_FLOAT_EQ(other->transform()->localScale.x, 2);  // joined: ran alongside the first step
    EXPECT_NEAR(go->transform()->anchoredPosition.x, 50, 1e-3);
    Run(0.4f);
    EXPECT_EQ(order, (std::vector<std::string>{"move"}));
    EXPECT_FLOAT_EQ(go->transform()->anchoredPosition.x, 100);  // waiting in the interval
    Run(0.2f);
    // The callback fires in the very frame that reaches 0.8 s, before the move back has made
    // progress.
    EXPECT_EQ(order, (std::vector<std::string>{"move", "callback"}));
    Run(0.4f);
    EXPECT_EQ(order, (std::vector<std::string>{"move", "callback", "done"}));
    EXPECT_FLOAT_EQ(go->transform()->anchoredPosition.x, 0);
    EXPECT_FALSE(s.IsActive());
}

// The ease bends the time of the whole one-second sequence, while each step inside stays linear.
TEST_F(TweenTest, SequenceEaseAndLoopsApplyToTheWholeTimeline) {
    int done = 0;
    Sequence s;
    s.Append(Tweens::AnchorPos(go, {10, 0}, 0.5f)).Append(Tweens::AnchorPos(go, {20, 0}, 0.5f));
    s.SetEase(Ease::InQuad).SetLoops(2, LoopType::Restart).OnComplete([&] { ++done; });
    Run(0.5f);  // eased timeline: half the time is a quarter of the way, inside the first step
    // 0.5 squared puts the timeline at 0.25 s, half way through the first step.
    EXPECT_NEAR(go->transform()->anchoredPosition.x, 5, 1e-3);
    Run(0.4f);  // 0.9 of the time is 0.81 of the way: into the second step
    // The timeline stands at 0.81 s, which is 0.31 of 0.5 s into the second step: 10 + 0.62 * 10 =
    // 16.2.
    EXPECT_NEAR(go->transform()->anchoredPosition.x, 16.2f, 1e-3);
    Run(0.1f);  // the second loop starts again from the first step's start
    // At exactly one second the sequence already shows the start of the next loop, not the 20 that
    // ended this one. Only the last loop stays at its end.
    EXPECT_NEAR(go->transform()->anchoredPosition.x, 0, 1e-3);
    EXPECT_EQ(done, 0);
    Run(0.5f);
    EXPECT_NEAR(go->transform()->anchoredPosition.x, 5, 1e-3);
    Run(0.5f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(go->transform()->anchoredPosition.x, 20);
}

TEST_F(TweenTest, ShakeEndsWhereItBeganAndMovesInBetween) {
    go->transform()->anchoredPosition = {30, 7};
    Tweens::ShakeX(go, 20, 0.5f, 10);
    float maxDev = 0;
    // Fifteen single steps cover the whole half second. Looking at each frame is needed because
    // the largest swing lies somewhere in between.
    for (int i = 0; i < 15; ++i) {
        UpdateTweens(1.f / 30);
        maxDev = std::max(maxDev, std::fabs(go->transform()->anchoredPosition.x - 30));
        EXPECT_FLOAT_EQ(go->transform()->anchoredPosition.y, 7);
    }
    // Well under the 20 asked for, since the frames need not fall on a peak.
    EXPECT_GT(maxDev, 5);
    EXPECT_FLOAT_EQ(go->transform()->anchoredPosition.x, 30);
}

TEST_F(TweenTest, TweensDieWithTheirTargetAndKillAllStopsThem) {
    auto* img = go->AddComponent<Image>();
    Tween a = Tweens::Scale(go, {2, 2, 1}, 1);
    Tween b = Tweens::ImageColor(img, Color::Black(), 1);
    Sequence s;
    s.Append(Tweens::AnchorPos(go, {5, 5}, 1));
    int called = 0;
    // Each step of this tween raises the counter, which makes it the witness that no tween of the
    // object runs after deletion.
    Tween f = Tweens::Float(go, 0, 1, 1, [&](float) { ++called; });
    Run(0.2f);
    GameObject::Destroy(go);
    // Destroy only queues the object. Without this call the updates below would still find it
    // alive.
    World::Get().RunPendingDestroys();  // actually deleted
    int before = called;
    Run(1);  // must not touch the deleted object
    EXPECT_EQ(called, before);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());

    auto* g2 = GameObject::Create("G2");
    int completed = 0;
    Tweens::Scale(g2, {4, 4, 1}, 1).OnComplete([&] { ++completed; });
    Tweens::AnchorPos(g2, {9, 9}, 1);
    // With true both tweens jump to their ends and the completion callback runs inside this call,
    // with no update in between.
    Tweens::KillAll(g2, true);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(g2->transform()->localScale, Vec3(4, 4, 1));
    EXPECT_EQ(g2->transform()->anchoredPosition, Vec2(9, 9));
    // This zero also covers the sequence and the float tween of the deleted object, which have no
    // check of their own.
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, AFailingCallbackIsLoggedAndTheOthersStillRun) {
    int ok = 0;
    // Both tweens finish on the same third frame, so an exception escaping from this callback
    // could keep the other one from being called.
    Tweens::Scale(go, {2, 2, 1}, 0.1f).OnComplete([] { throw std::runtime_error("bad callback"); });
    Tweens::AnchorPos(go, {1, 1}, 0.1f).OnComplete([&] { ++ok; });
    Run(0.1f);
    EXPECT_TRUE(Log::ContainsError("bad callback"));
    EXPECT_EQ(ok, 1);
}

TEST_F(TweenTest, AShakeShowsOnScreenOnAChildThatALayoutGroupPlaces) {
    Screen::SetSize(450, 800);  // 0.625 pixels per canvas unit
    auto* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    auto* row = GameObject::Create("Row", canvas);
    row->transform()->SetSize(300, 80);
    row->AddComponent<HorizontalLayoutGroup>()->spacing = 5;
    auto* grid = GameObject::Create("Grid", canvas);
    grid->transform()->SetSize(300, 200);
    grid->AddComponent<GridLayoutGroup>()->cellSize = {70, 70};
    auto* free = GameObject::Create("Free", canvas);
    free->transform()->SetSize(70, 70);
    // The free object has no layout group above it and serves as the plain case beside the two
    // placed ones.
    std::vector<GameObject*> targets = {free};
    for (auto* parent : {row, grid}) {
        for (int i = 0; i < 3; ++i) {
            auto* c = GameObject::Create("c" + std::to_string(i), parent);
            c->transform()->SetSize(70, 70);
        }
        // The middle child of three, so the layout has a neighbour on either side of it.
        targets.push_back(parent->GetChild(1));
    }
    // The layout has to run once before a rest position can be measured.
    Frames(1);
    // Corners 0 and 2 are opposite, so their mean is the centre. Measuring in screen pixels
    // catches an offset that is set on the object but lost before drawing.
    auto middlePixel = [](GameObject* g) {
        Vec2 c[4];
        g->transform()->GetWorldCorners(c);
        return (WorldToScreen(c[0]).x + WorldToScreen(c[2]).x) / 2;
    };
    for (auto* t : targets) {
        SCOPED_TRACE(t->Path());
        const float rest = middlePixel(t);
        const float restY = t->transform()->position().y;
        Tweens::ShakeX(t, WorldUnitsToCanvas(0.1f), 0.3f);
        float widest = 0;
        for (int i = 0; i < 8; ++i) {  // frames as drawn: tweens, then layout
            Frames(1);
            widest = std::max(widest, std::fabs(middlePixel(t) - rest));
            EXPECT_FLOAT_EQ(t->transform()->position().y, restY);
        }
        // 0.1 world units are 10 canvas units: about 6 pixels here at the widest.
        EXPECT_GT(widest, 3.f) << "the shake never showed";
        // 10 canvas units at 0.625 are 6.25 pixels, with a little room for rounding.
        EXPECT_LE(widest, 10 * 0.625f + 0.01f);
        Frames(10);
        EXPECT_NEAR(middlePixel(t), rest, 1e-3) << "back where the layout puts it";
        // Cut short (a clip on the same object kills its tweens): still back at rest.
        Tweens::ShakeX(t, WorldUnitsToCanvas(0.1f), 0.3f);
        Frames(2);
        // Makes sure the shake is away from rest when it is cut. Otherwise the last check would
        // pass without proving anything.
        ASSERT_GT(std::fabs(middlePixel(t) - rest), 1.f);
        // With false nothing is completed, so the offset has to be removed by the kill itself. The
        // frame after it lets the layout place the object again.
        Tweens::KillAll(t, false);
        Frames(1);
        EXPECT_NEAR(middlePixel(t), rest, 1e-3) << "a killed shake leaves no offset";
    }
}
