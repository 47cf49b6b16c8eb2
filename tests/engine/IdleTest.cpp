// A still screen is neither drawn nor presented, and the loop knows how long it may sleep;
// anything that changes the picture is drawn on the frame it happens.
#include <algorithm>
#include <cmath>
#include <functional>

#include "EngineFixture.h"
#include "engine/AppState.h"
#include "engine/Object.h"
#include "engine/Platform.h"
#include "engine/Render.h"
#include "engine/TestDriver.h"
#include "engine/UI.h"
#include "engine/sdl/SdlBackend.h"

using namespace eng;

namespace {
// One Step of the fixture's 30 fps clock, and what nextStepIn answers while the loop must stay
// awake.
constexpr double kFrame = 1.0 / 30;

struct Later : Component {
    Image* target = nullptr;
    Routine RedAfterTwoSeconds() {
        co_await Seconds{2};
        target->color = Color(1, 0, 0);
    }
};

// The canvas holds the box, the button's image and the label, created in that order, so a drawn
// frame has three draws and draws[1] is the button.
class IdleTest : public EngineTest {
protected:
    GameObject* canvas = nullptr;
    Image* box = nullptr;
    Text* label = nullptr;
    Button* button = nullptr;
    int clicks = 0;

    void SetUp() override {
        // The base class comes first: it resets the world, which would take these objects with it.
        // The final Settle lets a test start from a still screen, so the drawn frames it counts
        // are its own doing.
        EngineTest::SetUp();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        box = Add("Box", {200, 200}, {0, 300});
        auto* b = Add("Play", {300, 100}, {0, -300});
        button = b->gameObject()->AddComponent<Button>();
        button->onClick.Subscribe([this] { ++clicks; });
        label = GameObject::Create("Label", canvas)->AddComponent<Text>();
        label->SetText("पहेली");
        Settle();
    }
    Image* Add(const std::string& name, Vec2 size, Vec2 pos) {
        auto* go = GameObject::Create(name, canvas);
        go->transform()->SetSize(size);
        go->transform()->anchoredPosition = pos;
        return go->AddComponent<Image>();
    }
    // Until a frame draws nothing: entrance work done.
    void Settle() {
        // At most 60 frames, two seconds of game time. A failure here during SetUp is fatal, so
        // the test body does not run.
        for (int i = 0; i < 60; ++i) {
            Frames(1);
            if (!App::Get().lastStepDrew()) return;
        }
        FAIL() << "the screen never stood still";
    }
    long drawn() const { return FramesDrawn(); }
    // The tint the last drawn frame gave the box (it draws as one untextured quad).
    Color BoxTint() {
        // Finds the box by its top edge: centre at y 300 plus half of its height of 200 gives 400.
        // That holds only while the box is neither moved nor resized; with no match the answer is
        // transparent black.
        for (auto& d : gfx()->draws)
            if (d.texture == nullptr && std::fabs(d.dst.p[0].y - WorldToScreen({0, 400}).y) < 1) return d.tint;
        return Color(0, 0, 0, 0);
    }
};
}  // namespace

TEST_F(IdleTest, AStillScreenDrawsNoFrameForASecondAndTheLoopMaySleep) {
    long before = drawn();
    long presented = gfx()->frames;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_FALSE(App::Get().lastStepDrew()) << "frame " << i;
        // Nothing due: the desktop loop waits for input, looking again at the latest after this.
        EXPECT_DOUBLE_EQ(App::Get().nextStepIn(), App::kStillCheckSeconds);
    }
    EXPECT_EQ(drawn(), before);
    EXPECT_EQ(gfx()->frames, presented) << "nothing handed to the backend either";
    // What the backend showed last is still the whole screen.
    EXPECT_EQ(gfx()->draws.size(), 3u);
}

TEST_F(IdleTest, EachChangeIsDrawnOnTheFrameItHappensAndThenTheScreenIsStillAgain) {
    // Plain field writes and the engine's own calls alike: the frame's draw calls are compared,
    // so nothing the renderer uses can change unseen.
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    Case cases[] = {
        {"colour written", [&] { box->color = Color(0, 0, 1); }},
        {"alpha written", [&] { box->color.a = 0.5f; }},
        {"moved", [&] { box->rectTransform()->anchoredPosition.x += 10; }},
        {"resized", [&] { box->rectTransform()->sizeDelta.y += 10; }},
        {"scaled", [&] { box->rectTransform()->localScale = {1.2f, 1.2f, 1}; }},
        {"turned", [&] { box->rectTransform()->localRotationZ = 10; }},
        {"hidden", [&] { box->gameObject()->SetActive(false); }},
        {"shown", [&] { box->gameObject()->SetActive(true); }},
        {"text changed", [&] { label->SetText("उत्तर"); }},
        {"font size", [&] { label->fontSize = 40; }},
        {"created", [&] { Add("New", {50, 50}, {100, 0}); }},
        {"destroyed", [&] { GameObject::Destroy(canvas->Find("New")); }},
        {"sprite given", [&] {
             auto s = std::make_shared<Sprite>();
             s->texture = Graphics()->LoadTexture("missing.png");
             if (!s->texture) s->texture = Graphics()->RenderText("x", TextStyle{});
             box->sprite = s;
         }},
        {"sprite taken", [&] { box->sprite.reset(); }},
        {"reordered", [&] { box->gameObject()->SetAsLastSibling(); }},
        {"view resized", [&] { Screen::SetSize(500, 800); }},
        // A mask that grows over a larger picture changes nothing but the clip of the draw.
        {"mask made", [&] {
             auto* mask = GameObject::Create("Mask", canvas);
             mask->transform()->SetSize({100, 100});
             mask->AddComponent<RectMask>();
             auto* inside = GameObject::Create("Inside", mask);
             inside->transform()->SetSize({300, 300});
             inside->AddComponent<Image>();
         }},
        {"mask resized, only its clip changes", [&] { canvas->Find("Mask")->transform()->SetSize({160, 120}); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        long before = drawn();
        c.change();
        Frames(1);
        EXPECT_TRUE(App::Get().lastStepDrew());
        EXPECT_EQ(drawn(), before + 1);
        // A frame drew: the next comes a frame time later, in case more follows.
        EXPECT_DOUBLE_EQ(App::Get().nextStepIn(), kFrame);
        Frames(1);
        EXPECT_FALSE(App::Get().lastStepDrew()) << "one change, one frame";
    }
    Screen::SetSize(450, 800);
}

TEST_F(IdleTest, ATapIsDrawnOnItsFrame) {
    // Corners are read straight after, so the layout has to be current. Corners 0 and 2 lie
    // opposite each other, and their midpoint is the middle of the button.
    RunLayout();
    Vec2 c[4];
    button->rectTransform()->GetWorldCorners(c);
    Vec2 p = WorldToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
    Color idle = gfx()->draws[1].tint;
    Input::Push({InputEvent::Type::PointerDown, p});
    EXPECT_EQ(App::Get().StepDue(-1e9), true) << "queued input makes a Step due at once";
    long before = drawn();
    Frames(1);
    EXPECT_EQ(drawn(), before + 1);
    EXPECT_NE(gfx()->draws[1].tint, idle) << "the button shows the press";
    Input::Push({InputEvent::Type::PointerUp, p});
    // The click counts on the frame that sees the release; the tint may take longer to return,
    // hence Settle before comparing it with idle.
    Frames(1);
    EXPECT_EQ(clicks, 1);
    Settle();
    EXPECT_EQ(gfx()->draws[1].tint, idle);
}

TEST_F(IdleTest, ATweenDrawsEveryFrameWhileItRunsAndNotAfter) {
    Tweens::ImageColor(box, Color(0, 1, 0), 0.5f);
    long before = drawn();
    // 0.5 s at 30 fps is 15 frames, and the last of them must already show the exact end colour.
    for (int i = 0; i < 15; ++i) {
        Frames(1);
        EXPECT_TRUE(App::Get().lastStepDrew()) << "frame " << i;
        EXPECT_DOUBLE_EQ(App::Get().nextStepIn(), kFrame);
    }
    EXPECT_EQ(drawn(), before + 15);
    EXPECT_EQ(BoxTint(), Color(0, 1, 0));
    Frames(2);
    EXPECT_FALSE(App::Get().lastStepDrew());
    EXPECT_DOUBLE_EQ(App::Get().nextStepIn(), App::kStillCheckSeconds);
}

TEST_F(IdleTest, ADelayedTweenKeepsTheLoopAwakeAndDrawsWhenItStarts) {
    Tweens::ImageColor(box, Color(0, 1, 0), 0.2f).SetDelay(0.5f);
    long before = drawn();
    int firstDrawn = -1;
    // Stops at the first drawn frame, so the total grows by just one. The delay of 0.5 s is 15
    // frames, index 14 counting from zero, with up to two frames of slack; if nothing draws,
    // firstDrawn stays -1 and fails the lower bound.
    for (int i = 0; i < 30 && firstDrawn < 0; ++i) {
        Frames(1);
        EXPECT_DOUBLE_EQ(App::Get().nextStepIn(), kFrame);
        if (App::Get().lastStepDrew()) firstDrawn = i;
    }
    EXPECT_EQ(drawn(), before + 1);
    EXPECT_GE(firstDrawn, 14);
    EXPECT_LE(firstDrawn, 16);
}

TEST_F(IdleTest, ARoutineWakingAfterTwoSecondsIsDrawnOnItsFrameAndTheLoopSleepsUntilThen) {
    auto* later = canvas->AddComponent<Later>();
    later->target = box;
    Frames(2);  // its Start
    // The two seconds count from here, after Start has run, so the wake-up is due at start + 2, 60
    // frames on.
    double start = Time::timeAsDouble();
    later->StartRoutine(later->RedAfterTwoSeconds());
    long before = drawn();
    int frames = 0;
    // The limit of 90 frames ends the loop if the routine never wakes. The frame that draws leaves
    // before the bounds, which describe only the waiting.
    while (!App::Get().lastStepDrew() && frames < 90) {
        Frames(1);
        ++frames;
        if (App::Get().lastStepDrew()) break;
        // The loop may sleep, but never past the routine's wake-up.
        double left = start + 2 - Time::timeAsDouble();
        // After the first frame left is about 1.967 s: nextStepIn may not exceed that, nor be
        // shorter than the smaller of left and kStillCheckSeconds, or the loop would wake for
        // nothing. Near the end kFrame takes over as the upper bound.
        EXPECT_LE(App::Get().nextStepIn(), std::max(left, kFrame) + 1e-9) << "frame " << frames;
        EXPECT_GE(App::Get().nextStepIn(), std::min(left, App::kStillCheckSeconds) - 1e-9) << "frame " << frames;
    }
    EXPECT_EQ(frames, 60) << "drawn on the frame two seconds in";
    EXPECT_EQ(drawn(), before + 1);
    EXPECT_EQ(BoxTint(), Color(1, 0, 0));
}

TEST_F(IdleTest, ASceneLoadIsDrawnOnTheFirstFrameOfTheNewScene) {
    World::Get().RegisterScene("Other", [] {
        auto* c = GameObject::Create("Canvas");
        c->AddComponent<Canvas>();
        auto* go = GameObject::Create("Wide", c);
        go->transform()->SetSize({600, 100});
        go->AddComponent<Image>()->color = Color(1, 1, 0);
    });
    // Only asks for the load; the old screen is still standing and unchanged during the next
    // frame, so that frame draws nothing.
    LoadScene("Other");
    long before = drawn();
    Frames(1);  // the load runs at the end of this frame, after it was drawn
    EXPECT_EQ(drawn(), before);
    EXPECT_DOUBLE_EQ(App::Get().nextStepIn(), kFrame) << "no sleeping over a load";
    Frames(1);
    EXPECT_EQ(drawn(), before + 1);
    ASSERT_EQ(gfx()->draws.size(), 1u);
    EXPECT_EQ(gfx()->draws[0].tint, Color(1, 1, 0));
}

TEST_F(IdleTest, ExposedWindowsAndWakeRequestsAndTheSwitch) {
    long before = drawn();
    RequestRedraw();  // what the platform does when the window was exposed
    Frames(1);
    EXPECT_EQ(drawn(), before + 1);
    Frames(1);
    EXPECT_EQ(drawn(), before + 1);

    // Another backend has not shown this screen yet.
    NullGraphics other;
    // The other backend lives on this test's stack, so the saved one has to be set again before
    // the test ends.
    IGraphics* saved = Graphics();
    SetGraphics(&other);
    Frames(2);
    SetGraphics(saved);
    EXPECT_EQ(other.frames, 1);
    EXPECT_EQ(other.draws.size(), 3u);
    before = drawn();
    Frames(2);
    EXPECT_EQ(drawn(), before + 1) << "and the first one is drawn on again once";

    // A game-side timer the engine cannot see asks for a Step in time.
    ASSERT_GT(App::kStillCheckSeconds, 0.08);
    App::Get().WakeIn(0.08);
    EXPECT_NEAR(App::Get().nextStepIn(), 0.08, 1e-9);
    Frames(1);
    // The request outlives a Step and counts down with the clock: 0.08 less one frame of 0.0333
    // leaves about 0.0467 s.
    EXPECT_NEAR(App::Get().nextStepIn(), 0.08 - kFrame, 1e-6);

    before = drawn();
    App::Get().SetIdleSkip(false);
    Frames(5);
    EXPECT_EQ(drawn(), before + 5) << "without idle skipping every frame draws";
    EXPECT_DOUBLE_EQ(App::Get().nextStepIn(), kFrame);
    // App is one shared object, so the switch goes back on for whatever runs next.
    App::Get().SetIdleSkip(true);

    AppConfig cfg;
    std::string error;
    char a0[] = "akshar", a1[] = "--no-idle-skip";
    char* argv[] = {a0, a1};
    ASSERT_TRUE(ParseCommandLine(2, argv, {}, cfg, error)) << error;
    EXPECT_FALSE(cfg.idleSkip);
    EXPECT_NE(Usage({}).find("--no-idle-skip"), std::string::npos);
}

namespace {
// A desktop platform on a clock of the test's own: a sleep passes its time whatever comes in;
// a wait for events ends when the press the test scheduled arrives.
struct ScriptedPlatform : IPlatform {
    double now = 100;
    double pressAt = -1;  // when the player presses, platform seconds; negative: never
    Vec2 at;
    int waits = 0;
    void PumpEvents() override { Deliver(); }
    double NowSeconds() override { return now; }
    void SleepSeconds(double s) override {
        now += s;
        Deliver();
    }
    void WaitForEvent(double s) override {
        ++waits;
        if (pressAt >= 0 && pressAt < now + s) {
            now = std::max(now, pressAt);
        } else {
            now += s;
        }
        Deliver();
    }
    bool headless() const override { return false; }
    void Deliver() {
        if (pressAt >= 0 && now >= pressAt) {
            Input::Push({InputEvent::Type::PointerDown, at});
            pressAt = -1;
        }
    }
};
}  // namespace

// The loop asleep on a still screen wakes for a press and draws it at once, not at the end of
// the wait it had promised itself.
TEST_F(IdleTest, AStillLoopWakesForATapAndDrawsItAtOnce) {
    ScriptedPlatform platform;
    RunLayout();
    Vec2 c[4];
    button->rectTransform()->GetWorldCorners(c);
    platform.at = WorldToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
    auto& st = State();
    st.platform = &platform;
    st.config.headless = false;
    st.lastNow = -1;
    struct Restore {
        ~Restore() {
            State().platform = nullptr;
            State().config.headless = true;
        }
    } restore;
    Frames(2);
    ASSERT_FALSE(App::Get().lastStepDrew()) << "the screen is still";
    ASSERT_DOUBLE_EQ(App::Get().nextStepIn(), App::kStillCheckSeconds);

    // Pressed 40 ms into a wait of 100 ms.
    const double stepped = platform.now;
    platform.pressAt = stepped + 0.04;
    App::Get().WaitForNextStep();
    EXPECT_GE(platform.waits, 1) << "a still loop waits for events, it does not only sleep";
    EXPECT_NEAR(platform.now - stepped, 0.04, 1e-9) << "woken by the press";
    const Color idle = gfx()->draws[1].tint;
    long before = drawn();
    App::Get().Step();
    EXPECT_EQ(drawn(), before + 1);
    EXPECT_NE(gfx()->draws[1].tint, idle) << "the press is drawn on the Step after waking";

    // A press in the first half frame after a Step waits out that half frame, no longer.
    Input::Push({InputEvent::Type::PointerUp, platform.at});
    Frames(1);
    for (int i = 0; i < 60 && App::Get().nextStepIn() <= kFrame; ++i) {
        platform.now += kFrame;
        Frames(1);
    }
    ASSERT_GT(App::Get().nextStepIn(), kFrame) << "the release settled";
    const double still = platform.now;
    platform.pressAt = still + 0.001;
    App::Get().WaitForNextStep();
    EXPECT_NEAR(platform.now - still, kFrame / 2, 1e-9);
}

namespace {
// A little scene on the real software renderer: a fade, a slide that stops, a label that
// changes once, still stretches in between.
struct Scene {
    // The world owns these objects; the pointers are good only until its next Reset.
    Image* fade = nullptr;
    Image* slide = nullptr;
    Text* label = nullptr;
};
Scene BuildScene() {
    Scene s;
    auto* c = GameObject::Create("Canvas");
    c->AddComponent<Canvas>();
    auto* bg = GameObject::Create("Bg", c);
    bg->transform()->Stretch();
    bg->AddComponent<Image>()->color = Color::Hex(0x204060);
    auto make = [&](const char* name, Vec2 size, Vec2 pos, Color col) {
        auto* go = GameObject::Create(name, c);
        go->transform()->SetSize(size);
        go->transform()->anchoredPosition = pos;
        auto* img = go->AddComponent<Image>();
        img->color = col;
        return img;
    };
    s.fade = make("Fade", {300, 300}, {0, 300}, Color(1, 1, 1, 0));
    s.slide = make("Slide", {120, 120}, {-200, -200}, Color(1, 0.5f, 0));
    s.label = GameObject::Create("Label", c)->AddComponent<Text>();
    s.label->rectTransform()->SetSize({600, 120});
    s.label->fontSize = 48;
    s.label->SetText("पहेली");
    return s;
}
}  // namespace

TEST_F(IdleTest, TheSoftwareRenderersPicturesAreTheSameWithAndWithoutSkipping) {
    ASSERT_TRUE(sdl::InitHeadlessLibraries());
    auto sdlGraphics = sdl::MakeHeadlessGraphics(360, 640);
    ASSERT_TRUE(sdlGraphics);
    IGraphics* saved = Graphics();
    // Plays the same 90 frames with skipping on or off and returns the pixels after each one,
    // handing back the number of frames really drawn through drawnFrames.
    auto run = [&](bool skip, long& drawnFrames) {
        World::Get().Reset();
        KillAllTweens();
        SetGraphics(sdlGraphics.get());
        // Drops the remembered frame, so the first Step of a run draws regardless of what was
        // shown before it.
        ForgetShownFrame();
        Screen::SetSize(360, 640);
        App::Get().SetIdleSkip(skip);
        Scene s = BuildScene();
        std::vector<std::vector<std::uint32_t>> pictures;
        long before = FramesDrawn();
        // 90 frames are three seconds. The changes are spaced so that each ends before the next:
        // the fade runs about 9 frames from 5, the slide about 12 from 30, and the stretches
        // between stand still.
        for (int f = 0; f < 90; ++f) {
            if (f == 5) Tweens::ImageColor(s.fade, Color(1, 1, 1, 1), 0.3f);
            if (f == 30) Tweens::AnchorPos(s.slide->gameObject(), {200, -200}, 0.4f).SetEase(Ease::OutQuad);
            if (f == 60) s.label->SetText("उत्तर");
            if (f == 75) s.slide->color.a = 0.5f;
            Frames(1);
            std::vector<std::uint32_t> px;
            int w = 0, h = 0;
            // Read after skipped frames too: the renderer must still hold the last drawn picture
            // then.
            EXPECT_TRUE(sdl::ReadFramePixels(sdlGraphics.get(), px, w, h));
            pictures.push_back(std::move(px));
        }
        drawnFrames = FramesDrawn() - before;
        App::Get().SetIdleSkip(true);
        World::Get().Reset();
        ForgetShownFrame();
        SetGraphics(saved);
        return pictures;
    };
    long drawnSkipping = 0, drawnAll = 0;
    auto skipping = run(true, drawnSkipping);
    auto all = run(false, drawnAll);
    EXPECT_EQ(drawnAll, 90);
    // First frame, the fade's 9 or 10, the slide's 12 or 13, the label, the alpha.
    EXPECT_LT(drawnSkipping, 30);
    // The sum is 1 + 9 + 12 + 1 + 1 = 24, or 26 with the longer counts. The lower bound catches
    // changes that were wrongly skipped.
    EXPECT_GT(drawnSkipping, 20);
    ASSERT_EQ(skipping.size(), all.size());
    for (std::size_t f = 0; f < all.size(); ++f) EXPECT_TRUE(skipping[f] == all[f]) << "frame " << f << " differs";
    // Guards against a scene that never moves, where equal pictures would prove nothing.
    EXPECT_NE(all[0], all[89]) << "the scene did change";
    Screen::SetSize(450, 800);
}
