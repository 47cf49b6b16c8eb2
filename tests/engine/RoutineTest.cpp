/*
 * Checks when coroutines started on a component resume within a frame, and when they end. The
 * runner's coroutines note the frame number at which they continue, and the tests step frames by
 * hand and compare those notes. A routine runs at once up to its first wait, and after that only
 * moves on while frames are being run. Stopping, failing and refused starts are covered too, by
 * handle, by running count and by the lifetime of a shared pointer.
 */
#include <stdexcept>

#include "EngineFixture.h"
#include "engine/Object.h"
#include "engine/UI.h"

using namespace eng;

namespace {
struct Runner : Component {
    std::vector<std::string> log;
    // Stays -1 until a waiting routine has resumed, so a test can tell "not yet" from any real
    // frame number.
    long long endFrame = -1;
    long renderedFramesAtEnd = -1;

    Routine WaitHalfSecond() {
        log.push_back("begin@" + std::to_string(Time::frameCount()));
        co_await Seconds{0.5f};
        endFrame = Time::frameCount();
    }
    Routine NextFrames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            log.push_back("next@" + std::to_string(Time::frameCount()));
        }
    }
    Routine AtEndOfFrame(NullGraphics* g) {
        co_await EndOfFrame{};
        endFrame = Time::frameCount();
        renderedFramesAtEnd = g ? g->frames : -1;
    }
    // Only the pointer is kept, so the flag must outlive the wait.
    Routine Until(bool* flag) {
        co_await WaitUntil{[flag] { return *flag; }};
        endFrame = Time::frameCount();
    }
    Routine Guarded(std::shared_ptr<int> guard) {
        // The frame owns a copy: destroying the coroutine releases it.
        co_await Seconds{10};
        log.push_back("never");
        (void)guard;
    }
    // Waits first, so the exception is thrown while a frame is run and not inside StartRoutine.
    Routine Failing() {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    }
    // Logged beside the routine's entries to show which of the two ran first in a frame.
    void Update() override { log.push_back("update@" + std::to_string(Time::frameCount())); }
};

class RoutineTest : public EngineTest {
protected:
    Runner* Make() {
        // Runs a frame before the runner exists, so its own first update falls in the next frame
        // the test runs.
        Frames(1);
        return GameObject::Create("R")->AddComponent<Runner>();
    }
};
}  // namespace

TEST_F(RoutineTest, HalfASecondAtThirtyFramesPerSecondEndsFifteenFramesLater) {
    Runner* r = Make();
    long long start = Time::frameCount();
    r->StartRoutine(r->WaitHalfSecond());
    ASSERT_EQ(r->log.size(), 1u);  // ran synchronously up to the first wait
    Frames(14);
    // 0.5 seconds at 30 frames per second is 15 frames, so after 14 the wait must still hold.
    EXPECT_EQ(r->endFrame, -1);
    Frames(1);
    EXPECT_EQ(r->endFrame, start + 15);
}

TEST_F(RoutineTest, NextFrameResumesAfterTheUpdatesOfEachFollowingFrame) {
    Runner* r = Make();
    Frames(1);  // Start + first update
    r->log.clear();
    r->StartRoutine(r->NextFrames(2));
    Frames(2);
    // Make used frame 1 and the runner's first update frame 2, so the routine's two waits end in
    // frames 3 and 4.
    EXPECT_EQ(r->log, (std::vector<std::string>{"update@3", "next@3", "update@4", "next@4"}));
}

TEST_F(RoutineTest, EndOfFrameResumesAfterRenderInTheSameFrame) {
    Runner* r = Make();
    // Something new on screen, so this frame is drawn (a still one would not be).
    GameObject::Create("C")->AddComponent<Canvas>()->gameObject()->AddComponent<Image>();
    long renderedBefore = gfx()->frames;
    r->StartRoutine(r->AtEndOfFrame(gfx()));
    Frames(1);
    EXPECT_EQ(r->endFrame, Time::frameCount());
    // The count has already gone up when the routine reads it. Resuming before the render would
    // still give renderedBefore.
    EXPECT_EQ(r->renderedFramesAtEnd, renderedBefore + 1);
}

TEST_F(RoutineTest, SeveralRunAtOnceAndWaitUntilChecksEveryFrame) {
    Runner* r = Make();
    bool flag = false;
    long long start = Time::frameCount();
    auto h1 = r->StartRoutine(r->Until(&flag));
    r->StartRoutine(r->NextFrames(3));
    EXPECT_EQ(Routines::Count(), 2);
    // Uses up the three waits of the second routine, leaving only the one that watches the flag.
    Frames(3);
    EXPECT_TRUE(r->IsRoutineRunning(h1));
    flag = true;
    Frames(1);
    // The flag changes between frames, so the fourth frame is the first to see it.
    EXPECT_EQ(r->endFrame, start + 4);
    EXPECT_FALSE(r->IsRoutineRunning(h1));
    EXPECT_EQ(Routines::Count(), 0);
}

TEST_F(RoutineTest, StoppingHidingOrDestroyingTheOwnerDestroysTheSuspendedFrame) {
    for (int how = 0; how < 3; ++how) {
        Runner* r = Make();
        auto guard = std::make_shared<int>(1);
        auto h = r->StartRoutine(r->Guarded(guard));
        // One reference is the local, the other is the copy held by the suspended coroutine.
        EXPECT_EQ(guard.use_count(), 2) << how;
        if (how == 0) r->StopRoutine(h);
        if (how == 1) r->gameObject()->SetActive(false);
        if (how == 2) GameObject::Destroy(r->gameObject());
        // The routine waits 10 seconds, so it cannot finish by itself in this one frame. A drop to
        // one reference must come from the stop, hide or destroy.
        Frames(1);
        EXPECT_EQ(guard.use_count(), 1) << "case " << how;
        EXPECT_FALSE(Routines::IsRunning(h));
    }
}

TEST_F(RoutineTest, AnExceptionInsideIsLoggedAndEndsTheRoutine) {
    Runner* r = Make();
    auto h = r->StartRoutine(r->Failing());
    Frames(1);
    EXPECT_TRUE(Log::ContainsError("routine failed"));
    EXPECT_FALSE(r->IsRoutineRunning(h));
    // Another frame shows that the failed routine is not resumed and its error is not logged
    // twice.
    Frames(1);
    EXPECT_EQ(Log::Count("routine failed"), 1);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
    Runner* r = Make();
    r->gameObject()->SetActive(false);
    // Handle 0 means the routine was not started, and the count below confirms that nothing was
    // kept.
    EXPECT_EQ(r->StartRoutine(r->NextFrames(1)), 0u);
    EXPECT_EQ(Routines::Count(), 0);
}
