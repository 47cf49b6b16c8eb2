/*
 * Puts a small canvas in front of each input test, feeds it taps, drags, keys and wheel turns, and
 * compares click counters, scroll offsets and printed lines with fixed values. Input arrives in
 * two ways: through the driver, which looks up its target by name or label, or as raw events
 * pushed to the input queue, which are followed by a frame step before the result is checked.
 * Buttons report through counters owned by the test body. The script test builds its own scene and
 * runs whole command texts, and the command line test at the end uses neither canvas nor driver.
 */
#include <sstream>

#include "EngineFixture.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/TestDriver.h"
#include "engine/UI.h"

using namespace eng;

namespace {
class InputTest : public EngineTest {
protected:
    GameObject* canvas = nullptr;
    Driver driver;
    void SetUp() override {
        // The base fixture is set up first, so the canvas is created on top of its state and not
        // before it.
        EngineTest::SetUp();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // The Image makes the box something a raycast can hit, so a box laid over a button takes its
    // taps until raycastTarget is cleared.
    GameObject* Box(GameObject* parent, const std::string& name, Vec2 size, Vec2 pos) {
        auto* go = GameObject::Create(name, parent);
        go->transform()->SetSize(size);
        go->transform()->anchoredPosition = pos;
        go->AddComponent<Image>();
        return go;
    }
    // The click handler keeps the raw pointer, so the counter must live as long as the button can
    // be clicked. The caption sits on a child named "Text", which lets a test aim at the label
    // instead of the button.
    Button* MakeButton(GameObject* parent, const std::string& name, Vec2 pos, const std::string& caption, int* clicks) {
        auto* go = Box(parent, name, {200, 80}, pos);
        auto* b = go->AddComponent<Button>();
        auto* label = GameObject::Create("Text", go)->AddComponent<Text>();
        label->SetText(caption);
        b->onClick.Subscribe([clicks] { ++*clicks; });
        return b;
    }
};
}  // namespace

TEST_F(InputTest, TapsGoThroughRaycastsToTheTopmostGraphic) {
    int clicks = 0;
    Button* b = MakeButton(canvas, "Play", {0, 0}, "खेलें", &clicks);
    EXPECT_TRUE(driver.Tap("Canvas/Play"));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(driver.Tap("Text"));  // a label is no raycast target: the button under it gets it
    EXPECT_EQ(clicks, 2);

    // Tap answers whether something visible was there to tap, not whether a click followed. A
    // disabled button therefore still gives true, and only the unchanged counter shows that
    // nothing fired.
    b->interactable = false;
    EXPECT_TRUE(driver.Tap("Play"));
    EXPECT_EQ(clicks, 2);
    b->interactable = true;

    // A later sibling covering the button takes the tap, like a finger would.
    auto* cover = Box(canvas, "Cover", {720, 1280}, {0, 0});
    // The result is true here as well although the cover swallows the tap, so the counter is the
    // check that matters.
    EXPECT_TRUE(driver.Tap("Play"));
    EXPECT_EQ(clicks, 2);
    cover->GetComponent<Image>()->raycastTarget = false;
    EXPECT_TRUE(driver.Tap("Play"));
    EXPECT_EQ(clicks, 3);
    cover->SetActive(false);
    b->gameObject()->SetActive(false);
    EXPECT_FALSE(driver.Tap("Play"));  // hidden: nothing to tap
    EXPECT_FALSE(driver.Tap("Nowhere"));
}

TEST_F(InputTest, AClickNeedsTheReleaseOverTheSameObject) {
    int a = 0, b = 0;
    MakeButton(canvas, "A", {0, 200}, "a", &a);
    MakeButton(canvas, "B", {0, -200}, "b", &b);
    Frames(1);
    Vec2 pa = WorldToScreen({0, 200}), pb = WorldToScreen({0, -200});
    // Press and release land in separate frames over different buttons. The sum of both counters
    // must stay 0, so neither the pressed button nor the one under the release may count a click.
    Input::Push({InputEvent::Type::PointerDown, pa});
    Frames(1);
    Input::Push({InputEvent::Type::PointerUp, pb});
    Frames(1);
    EXPECT_EQ(a + b, 0);
    // Small wobble under the drag threshold still clicks.
    Input::Push({InputEvent::Type::PointerDown, pa});
    // The pointer shifts 5 px on each axis, about 7.1 px in a straight line. Press, move and
    // release are all queued before a single frame runs, so the click must survive being handled
    // in one go.
    Input::Push({InputEvent::Type::PointerMove, Vec2{pa.x + 5, pa.y + 5}});
    Input::Push({InputEvent::Type::PointerUp, Vec2{pa.x + 5, pa.y + 5}});
    Frames(1);
    EXPECT_EQ(a, 1);
}

TEST_F(InputTest, DragsFromAButtonInsideAScrollViewScrollItAndDoNotClick) {
    auto* view = Box(canvas, "View", {600, 400}, {0, 0});
    view->AddComponent<RectMask>();
    auto* scroll = view->AddComponent<ScrollRect>();
    auto* content = GameObject::Create("Content", view);
    auto* ct = content->transform();
    // The content hangs from the top edge of the view and takes its full width. With 1200 units of
    // height in a 400 unit view, 800 units are left to scroll.
    ct->anchorMin = {0, 1};
    ct->anchorMax = {1, 1};
    ct->pivot = {0.5f, 1};
    ct->sizeDelta = {0, 1200};
    scroll->content = ct;
    int clicks = 0, hidden = 0;
    // Offsets count from the middle of the content, which is 600 units below its top. Row is thus
    // centred 100 units down, inside the 400 visible ones, and Far 1100 units down, well outside.
    MakeButton(content, "Row", {0, 500}, "row", &clicks);    // near the top of the list
    MakeButton(content, "Far", {0, -500}, "far", &hidden);  // below the mask
    Frames(1);
    EXPECT_TRUE(driver.Drag("Row", 0, -100));  // finger moves up 100 px
    EXPECT_EQ(clicks, 0);
    // The drag is given in screen pixels but the scroll offset is in canvas units. At a scale of
    // 0.5, for example, 100 px would be 200 units.
    float scaled = 100 / CanvasScale();
    EXPECT_GE(scroll->scrollOffset(), scaled - 0.5f);  // followed the finger, then glides on
    // These frames let the glide die out. One more frame must then leave the offset exactly where
    // it was, which makes it a steady base for the wheel check further down.
    Frames(150);
    float rest = scroll->scrollOffset();
    Frames(1);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), rest);  // the glide has stopped
    EXPECT_GT(rest, scaled);
    EXPECT_LE(rest, scroll->contentRange());
    // Clipped away: the point is not over anything.
    Vec2 far[4];
    // Corners 0 and 2 lie diagonally opposite, so their average is the centre of the button.
    World::Get().FindByPath("Canvas/View/Content/Far")->transform()->GetWorldCorners(far);
    Vec2 farCentre = WorldToScreen({(far[0].x + far[2].x) / 2, (far[0].y + far[2].y) / 2});
    EXPECT_EQ(RaycastGraphic(farCentre), nullptr);
    // Wheel over the list scrolls it too.
    InputEvent wheel{InputEvent::Type::Wheel, WorldToScreen({0, 0})};
    // One positive wheel step moves the list back towards its top, lowering the offset by one
    // wheelSensitivity.
    wheel.wheel = 1;
    Input::Push(wheel);
    Frames(1);
    EXPECT_NEAR(scroll->scrollOffset(), rest - scroll->wheelSensitivity, 1e-3);
}

TEST_F(InputTest, KeysAreDownForOneFrameOnly) {
    // Notes the frame number on each update that sees the key go down, so a key reported as down
    // for two frames would leave two entries.
    struct KeyWatch : Component {
        std::vector<long long> downFrames;
        void Update() override {
            if (Input::GetKeyDown(Key::Escape)) downFrames.push_back(Time::frameCount());
        }
    };
    auto* w = GameObject::Create("W")->AddComponent<KeyWatch>();
    Frames(1);
    driver.PressKey(KeyFromName("back"));
    // The key still counts as held straight after PressKey and must be released within the three
    // frames that follow.
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    Frames(3);
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    // One frame ran before the press, so the only entry is frame 2.
    EXPECT_EQ(w->downFrames, (std::vector<long long>{2}));
    EXPECT_EQ(KeyFromName("Q"), Key::Q);
    EXPECT_EQ(KeyFromName("jump"), Key::Unknown);
}

TEST_F(InputTest, TapTextFindsTheVisibleInteractableButtonByItsLabel) {
    int play = 0, other = 0;
    MakeButton(canvas, "Play", {0, 0}, "खेलें", &play);
    Button* off = MakeButton(canvas, "Off", {0, 300}, "सेटिंग", &other);
    off->interactable = false;
    EXPECT_TRUE(driver.TapText("खेलें"));
    EXPECT_EQ(play, 1);
    // Unlike Tap, which returns true for a disabled button, TapText refuses one and reports that
    // nothing was tapped.
    EXPECT_FALSE(driver.TapText("सेटिंग"));
    EXPECT_FALSE(driver.TapText("खेल"));  // exact text only
    // The label list does include the disabled button: its text can be seen even though it cannot
    // be tapped.
    auto labels = driver.VisibleLabels();
    EXPECT_EQ(labels, (std::vector<std::string>{"खेलें", "सेटिंग"}));
}

// print-objects lines: the rectangle in view pixels, the interactable flag, then the texts of the
// labels the player sees on the object (hidden, switched-off and empty ones left out).
TEST_F(InputTest, PrintObjectsListsRectanglesFlagsAndShownLabels) {
    Screen::SetSize(360, 640);  // half the reference view: canvas units are halved
    int clicks = 0;
    MakeButton(canvas, "Play", {0, 0}, "खेलें", &clicks);
    MakeButton(canvas, "Off", {0, 300}, "सेटिंग", &clicks)->interactable = false;
    GameObject* card = Box(canvas, "Card", {300, 100}, {0, -300});
    // Adds a label under the card and returns it, so that each caller can hide it in a different
    // way.
    auto line = [&](const std::string& name, const std::string& text) {
        auto* t = GameObject::Create(name, card)->AddComponent<Text>();
        t->SetText(text);
        return t;
    };
    // The line break must come out as a space, because each object is printed on one line.
    line("Two", "पहेली\nदो");
    line("Faded", "छिपा")->color.a = 0;
    line("Unlit", "बुझा")->SetEnabled(false);
    line("Closed", "बंद")->gameObject()->SetActive(false);
    line("Blank", "");
    line("Three", "तीन");
    Box(canvas, "Gap", {40, 20}, {-200, 0});
    GameObject::Create("Gone", canvas)->SetActive(false);

    std::ostringstream out, err;
    // A partial name is enough: P lists Play and G lists Gap, while the inactive Gone stays out of
    // the result.
    ASSERT_EQ(driver.RunScriptText("print-view\nprint-objects P\nprint-objects Off\nprint-objects Card\nprint-objects G\n", out, err), 0)
        << err.str();
    // Play is 200 by 80 units, which is 100 by 40 px at half scale. Centred on (180, 320), its
    // left edge is 180 - 50 = 130 and its top 320 - 20 = 300. Off sits 300 units higher, so its
    // top is 150 px less. The flag is 0 for the disabled button and also for Card and Gap, which
    // have no button at all.
    EXPECT_EQ(out.str(),
              "360 640\n"
              "Play 130 300 100 40 1 खेलें\n"
              "Off 130 150 100 40 0 सेटिंग\n"
              "Card 105 445 150 50 0 पहेली दो | तीन\n"
              "Gap 70 315 20 10 0\n");
    // The page's tests tap the centre of the listed rectangle: it must be where the button is.
    const auto play = driver.VisibleObjects("Play");
    ASSERT_EQ(play.size(), 1u);
    std::istringstream in(play[0]);
    std::string name;
    float x = 0, y = 0, w = 0, h = 0;
    in >> name >> x >> y >> w >> h;
    // The listed rectangle 130 300 100 40 gives the point (180, 320). Flag and label text stay
    // unread in the stream.
    Input::Push({InputEvent::Type::PointerDown, {x + w / 2, y + h / 2}});
    Frames(1);
    Input::Push({InputEvent::Type::PointerUp, {x + w / 2, y + h / 2}});
    Frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputTest, ScriptsRunCommandsAndStopAtTheFirstError) {
    int clicks = 0;
    // The scene counts into the same local variable as the checks below, so it must not be loaded
    // after this test ends.
    World::Get().RegisterScene("Menu", [&] {
        auto* c = GameObject::Create("Canvas");
        c->AddComponent<Canvas>();
        MakeButton(c, "Play", {0, 0}, "Play", &clicks);
    });
    World::Get().LoadSceneImmediate("Menu");
    struct Case {
        std::string script;
        int rc;
        std::string out, errStart;
        int clicks;
    };
    const Case cases[] = {
        {"# comment\n\nwait 0.5\nframes 2\ntap Canvas/Play\ntap-text Play\nkey escape\nprint-scene\nprint-labels\n", 0,
         "Menu\nPlay\n", "", 2},
        {"frames 1\njump 3\ntap Play\n", 1, "", "script line 2: unknown command 'jump'", 0},
        {"tap Canvas/Missing\nprint-scene\n", 1, "", "script line 1: tap: nothing visible to tap at 'Canvas/Missing'", 0},
        {"tap-text Nothing\n", 1, "", "script line 1: tap-text: no visible button reads 'Nothing'", 0},
        {"wait soon\n", 1, "", "script line 1: wait needs a number of seconds", 0},
        {"key hyperspace\n", 1, "", "script line 1: unknown key 'hyperspace'", 0},
        {"drag Play 0 -50\nquit\nprint-scene\n", 0, "", "", 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.script);
        // All cases share one counter, so it starts again from 0 each time.
        clicks = 0;
        std::ostringstream out, err;
        EXPECT_EQ(driver.RunScriptText(c.script, out, err), c.rc);
        EXPECT_EQ(out.str(), c.out);
        const std::string e = err.str();
        // With a start position of 0, rfind can match only at the very beginning, which makes this
        // a starts-with check.
        EXPECT_EQ(e.rfind(c.errStart, 0), 0u) << e;
        EXPECT_LE(std::count(e.begin(), e.end(), '\n'), 1);  // one clear line
        EXPECT_EQ(clicks, c.clicks);
        App::Get().InitForTests(AppConfig{});  // clears the quit request
    }
}

TEST(CommandLineTest, ParsesEngineAndGameOptionsAndRejectsBadOnes) {
    // The second field says whether the option takes a value: catalogue-url does, no-ads is a
    // plain switch.
    std::vector<OptionSpec> game = {{"catalogue-url", true, "catalogue address"}, {"no-ads", false, "no ads"}};
    // The argument strings are taken by value, so the char pointers in argv stay valid until
    // ParseCommandLine returns. Entry 0 stands for the program name.
    auto parse = [&](std::vector<std::string> args, AppConfig& cfg, std::string& err) {
        std::vector<char*> argv{const_cast<char*>("akshar")};
        for (auto& a : args) argv.push_back(a.data());
        return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), game, cfg, err);
    };
    AppConfig cfg;
    std::string err;
    // Both spellings of a value are covered, as a separate argument and joined with an equals
    // sign.
    ASSERT_TRUE(parse({"--data-dir", "/tmp/d", "--seed=42", "--seconds", "2.5", "--screenshot", "a.png", "--offline",
                       "--catalogue-url", "http://x/h.json", "--no-ads"},
                      cfg, err))
        << err;
    EXPECT_EQ(cfg.dataDir, "/tmp/d");
    EXPECT_EQ(cfg.seed, 42u);
    EXPECT_FLOAT_EQ(cfg.seconds, 2.5f);
    EXPECT_EQ(cfg.screenshot, "a.png");
    EXPECT_TRUE(cfg.offline);
    EXPECT_FALSE(cfg.headless);
    EXPECT_EQ(cfg.options["catalogue-url"], "http://x/h.json");
    // A game switch has no value of its own and is stored as "1".
    EXPECT_EQ(cfg.options["no-ads"], "1");

    AppConfig w;
    ASSERT_TRUE(parse({"--window", "720x1280"}, w, err));
    EXPECT_EQ(w.windowWidth, 720);
    EXPECT_EQ(w.windowHeight, 1280);

    // A fresh config is used so that headless can only have been turned on by the script option.
    AppConfig s;
    ASSERT_TRUE(parse({"--script", "play.txt"}, s, err));
    EXPECT_TRUE(s.headless);  // a script runs headless

    struct Bad {
        std::vector<std::string> args;
        std::string error;
    };
    // Each row starts with a new config and error text. The two --window rows cover a missing
    // height and extra text after a complete size.
    for (const Bad& b : {Bad{{"--fly"}, "unknown option --fly"}, Bad{{"--seed"}, "option --seed needs a value"},
                         Bad{{"--seed", "abc"}, "invalid value for --seed: 'abc' (expected a whole number)"},
                         Bad{{"--seconds", "-1"}, "invalid value for --seconds: '-1' (expected a number of seconds)"},
                         Bad{{"--headless=yes"}, "option --headless takes no value"},
                         Bad{{"--window", "720x"}, "invalid value for --window: '720x' (expected WIDTHxHEIGHT, e.g. 720x1280)"},
                         Bad{{"--window", "720x1280px"}, "invalid value for --window: '720x1280px' (expected WIDTHxHEIGHT, e.g. 720x1280)"},
                         Bad{{"extra"}, "unexpected argument 'extra'"}}) {
        AppConfig c;
        std::string e;
        EXPECT_FALSE(parse(b.args, c, e));
        EXPECT_EQ(e, b.error);
    }
    EXPECT_NE(Usage(game).find("--catalogue-url"), std::string::npos);
}
