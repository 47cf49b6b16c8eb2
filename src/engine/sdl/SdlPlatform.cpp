// The desktop platform: SDL start-up, the window (or a headless software surface), the input
// pump and the wiring of the SDL backends into the engine.
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/Audio.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Render.h"
#include "engine/Services.h"
#include "engine/Speech.h"
#include "engine/sdl/EspeakSpeech.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlGraphics.h"
#include "engine/sdl/SdlLibraries.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/WebServices.h"
#endif

namespace eng {

namespace sdl {
namespace {

// Turns SDL events into engine input events and owns the objects behind the engine's graphics,
// sound, speech and services. InitDesktopPlatform builds them into one DesktopState, hands the
// engine raw pointers to them and keeps the state in g_state; ShutdownDesktopPlatform withdraws
// those pointers, then destroys the objects in a fixed order. In between, PumpEvents feeds window
// events to Translate, which places pointer positions using the letterbox last computed by
// UpdateLayout and queues the result with Input::Push. Without a window, the pump handles only
// quitting and a changed canvas size.
Key KeyFromSdl(SDL_Keycode k) {
    // Letters map by offset, so Key::A to Key::Z must stay consecutive and in alphabetical order:
    // SDLK_c is SDLK_a + 2 and becomes Key::A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    switch (k) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: return Key::Escape;
        case SDLK_RETURN: case SDLK_KP_ENTER: return Key::Return;
        case SDLK_SPACE: return Key::Space;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        default: return Key::Unknown;
    }
}

// Borrows the window and the graphics, so both must outlive it. A null window means headless; with
// a window, the graphics must not be null, since UpdateLayout uses it unchecked.
class SdlPlatform : public IPlatform {
public:
    SdlPlatform(SDL_Window* window, SdlGraphics* graphics)
        : window_(window), graphics_(graphics), start_(SDL_GetPerformanceCounter()),
          frequency_(static_cast<double>(SDL_GetPerformanceFrequency())) {
        // Gives Screen its size and the graphics its letterbox before the first pump or frame.
        UpdateLayout();
    }

    bool headless() const override { return window_ == nullptr; }
    // The ticks are subtracted as integers before the conversion to double, so a large counter
    // value costs no precision. With 1,000,000 ticks a second, 2,500,000 elapsed ticks give 2.5.
    double NowSeconds() override { return static_cast<double>(SDL_GetPerformanceCounter() - start_) / frequency_; }
    void SleepSeconds(double s) override {
        if (s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(s));
    }
    // Sleeps up to s seconds but returns as soon as an event arrives; a headless run has no input
    // worth waking for and sleeps the whole time.
    void WaitForEvent(double s) override {
        if (s <= 0) return;
        if (!window_) {
            SleepSeconds(s);
            return;
        }
        // The event is taken here and handled first by the next PumpEvents: peeking would leave it
        // behind SDL's end-of-poll marker, and that pump would not see it.
        if (!hasWaited_ && SDL_WaitEventTimeout(&waited_, static_cast<int>(std::ceil(s * 1000))) == 1) hasWaited_ = true;
    }

    void PumpEvents() override {
        if (!window_) {
            PumpHeadless();
            return;
        }
        // The held event left the queue before whatever is in it now, so it goes first to keep
        // input in order.
        if (hasWaited_) {
            hasWaited_ = false;
            Translate(waited_);
        }
        SDL_Event e;
        while (SDL_PollEvent(&e)) Translate(e);
    }

private:
    // Empties the queue and drops everything but a quit request.
    void PumpHeadless() {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) Push(InputEvent::Type::Quit);  // Ctrl+C still ends a headless run
        // No window event announces a new canvas size here, so each pump compares the canvas with
        // what Screen last heard.
        if (graphics_ && (Screen::width() != graphics_->headlessWidth() || Screen::height() != graphics_->headlessHeight()))
            UpdateLayout();
    }

    // Recomputes everything that depends on size. Two units meet here: the renderer's output is in
    // pixels, while the window's size and mouse positions are in points, which differ on
    // high-density displays.
    void UpdateLayout() {
        if (!window_) {
            const int w = graphics_ ? graphics_->headlessWidth() : 0, h = graphics_ ? graphics_->headlessHeight() : 0;
            viewW_ = w;
            viewH_ = h;
            box_ = Letterbox{0, 0, w, h};
            Screen::SetWindowSize(w, h);
        } else {
            int pw = 0, ph = 0, ww = 0, wh = 0;
            SDL_GetRendererOutputSize(graphics_->renderer(), &pw, &ph);
            SDL_GetWindowSize(window_, &ww, &wh);
            // A window 800 points wide with 1600 pixels of output gives 2, so a mouse x of 100
            // means pixel 200. The same factor serves y, and a zero width falls back to 1 rather
            // than dividing by zero.
            pointToPixel_ = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.f;
            drawableW_ = pw;
            drawableH_ = ph;
            box_ = ComputeLetterbox(pw, ph);
            // The graphics draws with the same box that pointer positions are mapped through; if
            // the two differed, clicks would land beside what is shown.
            graphics_->SetLetterbox(box_);
            viewW_ = box_.w;
            viewH_ = box_.h;
            Screen::SetWindowSize(ww, wh);
        }
        Screen::SetSize(viewW_, viewH_);
        Screen::SetSafeArea(Rect{0, 0, static_cast<float>(viewW_), static_cast<float>(viewH_)});
    }

    void Push(InputEvent::Type type, Vec2 pos = {}, float wheel = 0, Key key = Key::Unknown) {
        InputEvent ev{type, pos, wheel, key};
        Input::Push(ev);
    }

    Vec2 FromWindowPoints(float x, float y) const {
        return WindowToView({x * pointToPixel_, y * pointToPixel_}, box_, viewW_, viewH_);
    }
    // SDL reports fingers as fractions of the window, so the drawable size alone takes them to
    // pixels: 0.5 across 1600 pixels is 800. The point factor plays no part.
    Vec2 FromTouch(float nx, float ny) const {
        return WindowToView({nx * static_cast<float>(drawableW_), ny * static_cast<float>(drawableH_)}, box_, viewW_, viewH_);
    }

    void Translate(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: Push(InputEvent::Type::Quit); break;
            case SDL_APP_WILLENTERBACKGROUND: Push(InputEvent::Type::Pause); break;
            case SDL_APP_DIDENTERFOREGROUND: Push(InputEvent::Type::Resume); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                    UpdateLayout();
                // The window's picture is not kept for us: present again even if nothing changed.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED ||
                    e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                    e.window.event == SDL_WINDOWEVENT_RESTORED)
                    RequestRedraw();
                break;
            case SDL_RENDER_TARGETS_RESET:
                graphics_->OnTargetsReset();
                RequestRedraw();
                break;
            case SDL_RENDER_DEVICE_RESET:
                // SDL sends this when textures in general are lost, not just render targets, hence
                // the log line on top of the same rebuild.
                Log::Error("The graphics device was reset; pictures may be missing until restart");
                graphics_->OnTargetsReset();
                RequestRedraw();
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events; SDL's mouse copies of them are skipped.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                Push(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp,
                     FromWindowPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                // Sent whether or not a button is held, so hovering reaches the game too.
                Push(InputEvent::Type::PointerMove, FromWindowPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_MOUSEWHEEL: {
                if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
                float dy = e.wheel.preciseY;
                // A flipped wheel reports the opposite sign; undoing it gives dy one meaning on
                // every system, so -1.5 flipped becomes 1.5.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
                int mx = 0, my = 0;
                // The position comes from SDL's current mouse state, in window points like the
                // button events.
                SDL_GetMouseState(&mx, &my);
                Push(InputEvent::Type::Wheel, FromWindowPoints(static_cast<float>(mx), static_cast<float>(my)), dy);
                break;
            }
            case SDL_FINGERDOWN:
                if (fingerDown_) break;  // one pointer: later fingers are ignored
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
                Push(InputEvent::Type::PointerDown, FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                if (fingerDown_ && e.tfinger.fingerId == finger_)
                    Push(InputEvent::Type::PointerMove, FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERUP:
                // Only the finger that began the press can end it. If a second finger lands and
                // lifts meanwhile, nothing is pushed; if the first lifts while the second stays
                // down, the second remains ignored until it touches again.
                if (fingerDown_ && e.tfinger.fingerId == finger_) {
                    fingerDown_ = false;
                    Push(InputEvent::Type::PointerUp, FromTouch(e.tfinger.x, e.tfinger.y));
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat is dropped, so a held key gives one KeyDown and one KeyUp.
                if (e.key.repeat) break;
                const Key k = KeyFromSdl(e.key.keysym.sym);
                if (k == Key::Unknown) break;
                Push(e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp, {}, 0, k);
                break;
            }
            case SDL_TEXTINPUT: {
                // Built by hand because Push has no text argument. The text is UTF-8 and may hold
                // several characters.
                InputEvent ev{InputEvent::Type::Text, {}};
                ev.text = e.text.text;
                Input::Push(ev);
                break;
            }
            default: break;
        }
    }

    SDL_Window* window_;
    SdlGraphics* graphics_;
    Uint64 start_;
    double frequency_;
    Letterbox box_;
    int viewW_ = 0, viewH_ = 0;
    // Renderer output in pixels, used to place touches; stays 0 when headless.
    int drawableW_ = 0, drawableH_ = 0;
    float pointToPixel_ = 1;
    bool fingerDown_ = false;
    // Meaningful only while fingerDown_ is true.
    SDL_FingerID finger_ = 0;
    SDL_Event waited_{};  // what ended the last WaitForEvent
    bool hasWaited_ = false;
};

// Owns all that start-up creates. The window and the two flags have no destructor to release what
// they stand for, so that must be done explicitly.
struct DesktopState {
    bool librariesUp = false;
    bool controllers = false;
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlGraphics> graphics;
    std::unique_ptr<IAudio> audio;
    std::unique_ptr<ISpeech> speech;
    std::unique_ptr<IBrowser> browser;
    std::unique_ptr<IHaptics> haptics;
    std::unique_ptr<IClipboard> clipboard;
    std::unique_ptr<IHttp> http;
    std::unique_ptr<IInstall> install;
    std::unique_ptr<SdlPlatform> platform;
};
// Null before a successful start and after shutdown. Being a raw pointer, it tears nothing down at
// process exit unless ShutdownDesktopPlatform has run.
DesktopState* g_state = nullptr;

}  // namespace
}  // namespace sdl

// Returns true at once if already started, ignoring the new config. On failure g_state stays null,
// so a later call can try again.
bool InitDesktopPlatform(const AppConfig& config) {
    using namespace sdl;
    if (g_state) return true;
    auto state = std::make_unique<DesktopState>();
    // Must come before InitLibraries, because SDL reads the driver variables when it starts.
    if (config.headless) SetDefaultDriversForHeadless();
    if (!InitLibraries()) return false;
    state->librariesUp = true;

    if (config.headless) {
        state->graphics = SdlGraphics::CreateHeadless(config.windowWidth, config.windowHeight);
    } else {
        // Controllers are optional: a failure here is only remembered, so that the subsystem is
        // later quit only if it started.
        state->controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        state->window = SDL_CreateWindow("Akshar", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.windowWidth,
                                         config.windowHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!state->window) {
            Log::Error(std::string("Cannot open a window: ") + SDL_GetError() +
                       " (no display? run with --headless)");
        } else {
            SDL_SetWindowMinimumSize(state->window, 180, 320);
            state->graphics = SdlGraphics::CreateForWindow(state->window);
            SDL_StopTextInput();  // keys only; no input method popping up over the game
        }
    }
    // Both modes meet here on failure, whether the window or the graphics is missing. What did
    // start is undone in reverse, ending with the QuitLibraries that the successful InitLibraries
    // requires.
    if (!state->graphics) {
        state->graphics.reset();
        if (state->window) SDL_DestroyWindow(state->window);
        if (state->controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        QuitLibraries();
        return false;
    }

    state->audio = MakeMixerAudio();
#ifdef __EMSCRIPTEN__
    state->speech = web::MakePageSpeech();  // the phone's voice; none: the speaker button hides
    state->browser = web::MakePageBrowser();
    state->haptics = web::MakePageHaptics();
    state->clipboard = web::MakePageClipboard();
    state->http = web::MakeFetchHttp();
    state->install = web::MakePageInstall();
#else
    state->speech = MakeEspeakSpeech();
    state->browser = MakeDesktopBrowser();
    state->haptics = MakeDesktopHaptics();
    state->clipboard = MakeDesktopClipboard();
    state->http = MakeCurlHttp();
#endif
    state->platform = std::make_unique<SdlPlatform>(state->window, state->graphics.get());
    // From here the game decides when typing is on; typed text then arrives in Translate as
    // SDL_TEXTINPUT.
    Input::SetTextInputSwitch([](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); });
#ifdef __EMSCRIPTEN__
    web::InstallPageKeyboard();  // the desktop has no on-screen keyboard to raise
#endif

    // The engine receives plain pointers while the state keeps ownership, which is why shutdown
    // must clear them before destroying anything.
    SetGraphics(state->graphics.get());
    SetAudio(state->audio.get());
    SetSpeech(state->speech.get());
    auto& services = Services::Get();
    services.browser = state->browser.get();
    services.haptics = state->haptics.get();
    services.clipboard = state->clipboard.get();
    services.http = state->http.get();
    // Null outside the browser build, where nothing creates an install service.
    services.install = state->install.get();
    g_state = state.release();
    return true;
}

void ShutdownDesktopPlatform() {
    using namespace sdl;
    if (!g_state) return;
    std::unique_ptr<DesktopState> state(g_state);
    // Cleared first, so Platform() and DesktopWindow() already return null while the rest is taken
    // down.
    g_state = nullptr;
    Input::SetTextInputSwitch(nullptr);
#ifdef __EMSCRIPTEN__
    web::RemovePageKeyboard();
#endif
    auto& services = Services::Get();
    // Each pointer is cleared only if it is still ours; a service that something else put in its
    // place stays.
    if (services.browser == state->browser.get()) services.browser = nullptr;
    if (services.haptics == state->haptics.get()) services.haptics = nullptr;
    if (services.clipboard == state->clipboard.get()) services.clipboard = nullptr;
    if (services.http == state->http.get()) services.http = nullptr;
    if (services.install == state->install.get()) services.install = nullptr;
    if (Speech() == state->speech.get()) SetSpeech(nullptr);
    if (Audio() == state->audio.get()) SetAudio(nullptr);
    if (Graphics() == state->graphics.get()) SetGraphics(nullptr);
    // Goes before the graphics and the window, since it holds pointers to both.
    state->platform.reset();
    state->http.reset();
    state->haptics.reset();  // closes the controller before its subsystem goes
    state->browser.reset();
    state->speech.reset();
    state->audio.reset();
    // The renderer has to go before its window, and both before the libraries they rely on are
    // shut down.
    state->graphics.reset();
    if (state->window) SDL_DestroyWindow(state->window);
    if (state->controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    QuitLibraries();
}

// Also null in a headless run, even after a successful start.
SDL_Window* sdl::DesktopWindow() { return sdl::g_state ? sdl::g_state->window : nullptr; }

// The pointer is valid only until ShutdownDesktopPlatform, so callers should not keep it beyond
// that.
IPlatform* Platform() { return sdl::g_state ? sdl::g_state->platform.get() : nullptr; }

}  // namespace eng
