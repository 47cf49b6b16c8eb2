// The desktop platform as App starts it: headless, and a (dummy-driver) window with the input
// pump, letterboxing and resizes.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/Audio.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Services.h"
#include "engine/sdl/SdlBackend.h"

namespace {

using namespace eng;

// Whatever the other tests installed comes back afterwards.
class SdlDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        saved = Services::Get();
        savedGraphics = Graphics();
        savedAudio = Audio();
        savedW = Screen::width();
        savedH = Screen::height();
        setenv("SDL_VIDEODRIVER", "dummy", 0);  // a window without a display
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Input::Reset();
    }
    void TearDown() override {
        ShutdownDesktopPlatform();
        Services::Get() = saved;
        SetGraphics(savedGraphics);
        SetAudio(savedAudio);
        Screen::SetSize(savedW, savedH);
        Input::Reset();
        Log::SetEcho(true);
    }
    // Queue an SDL event as the OS would, pump it and let Input process the frame.
    void Deliver(SDL_Event e) {
        SDL_PushEvent(&e);
        Platform()->PumpEvents();
        Input::ProcessFrame();
    }

    Services saved;
    IGraphics* savedGraphics = nullptr;
    IAudio* savedAudio = nullptr;
    int savedW = 0, savedH = 0;
};

TEST_F(SdlDesktopTest, HeadlessInstallsEveryBackendAndKeepsTheViewSize) {
    AppConfig config;
    config.headless = true;
    config.windowWidth = 360;
    config.windowHeight = 640;
    ASSERT_TRUE(InitDesktopPlatform(config));
    ASSERT_NE(Platform(), nullptr);
    EXPECT_TRUE(Platform()->headless());
    EXPECT_EQ(sdl::DesktopWindow(), nullptr);
    EXPECT_EQ(Screen::width(), 360);
    EXPECT_EQ(Screen::height(), 640);
    ASSERT_NE(Graphics(), nullptr);
    EXPECT_NE(Graphics(), savedGraphics);
    EXPECT_NE(Audio(), nullptr);
    EXPECT_NE(Services::Get().http, nullptr);
    EXPECT_NE(Services::Get().browser, nullptr);
    EXPECT_NE(Services::Get().haptics, nullptr);

    Screen::SetSize(100, 100);
    Platform()->PumpEvents();
    EXPECT_EQ(Screen::width(), 360) << "headless pumping keeps the configured view";

    const double t0 = Platform()->NowSeconds();
    Platform()->SleepSeconds(0.02);
    EXPECT_GE(Platform()->NowSeconds() - t0, 0.015);

    Graphics()->BeginFrame(360, 640, Color::Hex(0x224466));
    Graphics()->EndFrame();
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(sdl::ReadFramePixels(Graphics(), px, w, h));
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);
    EXPECT_EQ(px[0] & 0xFFFFFF, 0x224466u);

    IHttp* http = Services::Get().http;
    ShutdownDesktopPlatform();
    EXPECT_EQ(Platform(), nullptr);
    EXPECT_NE(Services::Get().http, http);
    EXPECT_EQ(Services::Get().http, nullptr);
}

TEST_F(SdlDesktopTest, WindowLetterboxesAndMapsInputIntoTheView) {
    AppConfig config;
    config.windowWidth = 450;
    config.windowHeight = 800;
    ASSERT_TRUE(InitDesktopPlatform(config)) << "the dummy video driver opens windows";
    ASSERT_FALSE(Platform()->headless());
    // A real display adds its own pointer events and resizes asynchronously.
    if (std::string(SDL_GetCurrentVideoDriver()) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";
    SDL_Window* window = sdl::DesktopWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Screen::width(), 450);
    EXPECT_EQ(Screen::height(), 800);

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 300;
    Deliver(e);
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), Vec2(100, 300));
    e.type = SDL_MOUSEBUTTONUP;
    Deliver(e);
    EXPECT_FALSE(Input::pointerHeld());

    // Wider window: bars left and right, the view stays 9:16 and clicks shift with it.
    SDL_SetWindowSize(window, 1000, 800);
    Platform()->PumpEvents();
    EXPECT_EQ(Screen::width(), 450);
    EXPECT_EQ(Screen::height(), 800);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = 275 + 100;
    e.button.y = 300;
    Deliver(e);
    EXPECT_EQ(Input::pointerPosition(), Vec2(100, 300));
    e.type = SDL_MOUSEBUTTONUP;
    Deliver(e);

    // Taller and larger, a 9:20 phone: the view is the whole window and clicks map 1:1.
    SDL_SetWindowSize(window, 900, 2000);
    Platform()->PumpEvents();
    EXPECT_EQ(Screen::width(), 900);
    EXPECT_EQ(Screen::height(), 2000);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = 100;
    e.button.y = 1900;
    Deliver(e);
    EXPECT_EQ(Input::pointerPosition(), Vec2(100, 1900));
    e.type = SDL_MOUSEBUTTONUP;
    Deliver(e);

    // The draw lands in the letterbox: the frame is the view's size.
    Graphics()->BeginFrame(Screen::width(), Screen::height(), Color::Hex(0x336699));
    Graphics()->EndFrame();
    std::vector<std::uint32_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(sdl::ReadFramePixels(Graphics(), px, w, h));
    EXPECT_EQ(w, 900);
    EXPECT_EQ(h, 2000);
    EXPECT_EQ(px[w * h / 2] & 0xFFFFFF, 0x336699u);
}

TEST_F(SdlDesktopTest, KeysTouchAndLifecycleEventsBecomeInput) {
    AppConfig config;
    ASSERT_TRUE(InitDesktopPlatform(config));
    if (std::string(SDL_GetCurrentVideoDriver()) != "dummy") GTEST_SKIP() << "needs SDL_VIDEODRIVER=dummy";

    struct KeyCase {
        SDL_Keycode sdl;
        Key key;
    } keys[] = {{SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Escape}, {SDLK_RETURN, Key::Return}, {SDLK_q, Key::Q}};
    for (const auto& k : keys) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k.sdl;
        Deliver(e);
        EXPECT_TRUE(Input::GetKeyDown(k.key)) << SDL_GetKeyName(k.sdl);
        e.type = SDL_KEYUP;
        Deliver(e);
        EXPECT_FALSE(Input::GetKey(k.key));
    }

    // A touch at the middle of the window is the middle of the view; a second finger is ignored.
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    Deliver(f);
    EXPECT_TRUE(Input::pointerHeld());
    EXPECT_EQ(Input::pointerPosition(), Vec2(Screen::width() * 0.5f, Screen::height() * 0.25f));
    SDL_Event other = f;
    other.tfinger.fingerId = 8;
    other.type = SDL_FINGERUP;
    Deliver(other);
    EXPECT_TRUE(Input::pointerHeld());
    f.type = SDL_FINGERUP;
    Deliver(f);
    EXPECT_FALSE(Input::pointerHeld());
}

}  // namespace
