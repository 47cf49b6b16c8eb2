// Keyboard text input: typed text reaches game code through Input, from SDL and from scripts.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <sstream>

#include "EngineFixture.h"
#include "engine/Audio.h"
#include "engine/Graphics.h"
#include "engine/Platform.h"
#include "engine/Services.h"
#include "engine/TestDriver.h"
#include "engine/sdl/SdlBackend.h"

using namespace eng;

namespace {

// What game code sees, one line a frame: the texts typed and the keys that went down.
class TextInputTest : public EngineTest {
protected:
    std::vector<std::string> seen;
    Driver driver;
    void SetUp() override {
        EngineTest::SetUp();
        Input::TextTyped().Subscribe([this](const std::string& t) { seen.push_back(t); });
    }
    void Frame() {
        Frames(1);
        for (Key k : {Key::Space, Key::Return, Key::Backspace})
            if (Input::GetKeyDown(k)) seen.push_back(k == Key::Space ? "<space>" : k == Key::Return ? "<enter>" : "<bs>");
    }
};

TEST_F(TextInputTest, TextArrivesOnlyWhileTextInputIsOn) {
    std::vector<bool> switched;
    Input::SetTextInputSwitch([&](bool on) { switched.push_back(on); });
    EXPECT_FALSE(Input::textInputActive());

    InputEvent e{InputEvent::Type::Text, {}};
    e.text = "क";
    Input::Push(e);
    Frame();
    EXPECT_TRUE(seen.empty()) << "no text before the game asks for it";

    Input::StartTextInput();
    Input::StartTextInput();
    Input::Push(e);
    e.text = "ab";
    Input::Push(e);
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"क", "ab"}));

    Input::StopTextInput();
    Input::Push(e);
    Frame();
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(switched, (std::vector<bool>{false, true, false})) << "the platform is told once per change";

    // A reset (a test's tear-down, a restart) turns text input off and drops the listeners.
    Input::StartTextInput();
    Input::Reset();
    EXPECT_FALSE(Input::textInputActive());
    EXPECT_FALSE(Input::TextTyped().HasSubscribers());
    EXPECT_EQ(switched.back(), false);
    Input::SetTextInputSwitch(nullptr);
}

TEST_F(TextInputTest, DriverTypesOneCodePointAFrame) {
    EXPECT_FALSE(driver.TypeText("क")) << "a keyboard types into nothing while input is off";
    EXPECT_TRUE(seen.empty());

    Input::StartTextInput();
    // Frames are counted through a component so each character's frame is known.
    std::vector<std::pair<int, std::string>> perFrame;
    int frame = 0;
    struct Counter : Component {
        int* frame = nullptr;
        void Update() override { ++*frame; }
    };
    GameObject::Create("Counter")->AddComponent<Counter>()->frame = &frame;
    Input::TextTyped().Subscribe([&](const std::string& t) { perFrame.emplace_back(frame, t); });

    ASSERT_TRUE(driver.TypeText("कि a"));
    // क, the vowel sign, a space (with the Space key), a: each alone, in frames of their own.
    ASSERT_EQ(perFrame.size(), 4u);
    EXPECT_EQ(perFrame[0].second, "क");
    EXPECT_EQ(perFrame[1].second, "\u093F");
    EXPECT_EQ(perFrame[2].second, " ");
    EXPECT_EQ(perFrame[3].second, "a");
    for (std::size_t i = 1; i < perFrame.size(); ++i) EXPECT_GT(perFrame[i].first, perFrame[i - 1].first);
}

TEST_F(TextInputTest, ScriptTypeAndBackspace) {
    std::ostringstream out, err;
    EXPECT_EQ(driver.RunScriptText("type kha\n", out, err), 1);
    EXPECT_NE(err.str().find("script line 1: type: the game is not taking text input"), std::string::npos) << err.str();

    Input::StartTextInput();
    // Keys are read by a component each frame, as the puzzle screen will.
    struct Keys : Component {
        std::vector<std::string>* log = nullptr;
        void Update() override {
            if (Input::GetKeyDown(Key::Backspace)) log->push_back("<bs>");
            if (Input::GetKeyDown(Key::Space)) log->push_back("<space>");
            if (Input::GetKeyDown(Key::Return)) log->push_back("<enter>");
        }
    };
    GameObject::Create("Keys")->AddComponent<Keys>()->log = &seen;
    std::ostringstream out2, err2;
    EXPECT_EQ(driver.RunScriptText("type घर\nkey backspace\ntype \"g \"\nkey enter\n", out2, err2), 0) << err2.str();
    EXPECT_EQ(seen, (std::vector<std::string>{"घ", "र", "<bs>", "g", " ", "<space>", "<enter>"}));
}

// The SDL window: the switch reaches SDL, and SDL's text events become typed text.
TEST(SdlTextInput, WindowTextEventsReachGameCode) {
    Log::SetEcho(false);
    const Services saved = Services::Get();
    IGraphics* savedGraphics = Graphics();
    IAudio* savedAudio = Audio();
    const int w = Screen::width(), h = Screen::height();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Input::Reset();
    AppConfig config;
    ASSERT_TRUE(InitDesktopPlatform(config));
    std::vector<std::string> seen;
    Input::TextTyped().Subscribe([&](const std::string& t) { seen.push_back(t); });
    EXPECT_FALSE(SDL_IsTextInputActive());
    Input::StartTextInput();
    EXPECT_TRUE(SDL_IsTextInputActive());

    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "क्ष", sizeof e.text.text);
    SDL_PushEvent(&e);
    Platform()->PumpEvents();
    Input::ProcessFrame();
    EXPECT_EQ(seen, std::vector<std::string>{"क्ष"});
    Input::StopTextInput();
    EXPECT_FALSE(SDL_IsTextInputActive());

    ShutdownDesktopPlatform();
    Services::Get() = saved;
    SetGraphics(savedGraphics);
    SetAudio(savedAudio);
    Screen::SetSize(w, h);
    Input::Reset();
    Log::SetEcho(true);
}

}  // namespace
