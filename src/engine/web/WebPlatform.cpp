// The page's frame loop and the entry points the page's script calls (back key, test commands,
// frame benchmark). Saved data lives in /data, an IndexedDB-backed folder that pre.js loads
// before main and writes back after every change.
// The loop waits as the desktop one does: while anything moves, a Step at the game's frame rate
// on animation frames; on a still screen a timer at the next due time (at most
// App::kStillCheckSeconds away), cut short by input (the page calls Module.akshar.wake()).
#include <SDL_mixer.h>
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/App.h"
#include "engine/AppState.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/TestDriver.h"
#include "engine/Time.h"
#include "engine/web/WebServices.h"

extern "C" void akshar_keep_sdl_helpers();  // library_akshar.js

namespace eng::web {

namespace {

// clang-format off
EM_JS(void, js_game_closed, (), { if (Module.onGameClosed) Module.onGameClosed(); });
// The first drawn frame of each scene, on the page's clock (the start-up benchmark reads it).
EM_JS(void, js_scene_drawn, (const char* name), {
    var ak = Module.akshar;
    (ak.drawn = ak.drawn || []).push({ scene: UTF8ToString(name), t: performance.now() });
});
EM_JS(void, js_gl_finish, (), { if (typeof GLctx !== "undefined" && GLctx) GLctx.finish(); });
EM_JS(void, js_audible, (int on), { if (Module.akshar.audible) Module.akshar.audible(!!on); });
// The next tick: at the next animation frame (ms < 0) or after ms on a timer; input moves a
// timer's tick to the next animation frame. Ticks stop when none is asked for.
EM_JS(void, js_next_tick, (double ms), {
    var ak = Module.akshar, loop = ak.loop || (ak.loop = { steps: 0, ticks: 0 });
    if (loop.raf) cancelAnimationFrame(loop.raf);
    if (loop.timer) clearTimeout(loop.timer);
    loop.raf = loop.timer = 0;
    loop.waiting = ms >= 0;
    var run = function (woken) {
        loop.raf = loop.timer = 0;
        loop.ticks++;
        _akshar_tick(woken ? 1 : 0);
    };
    if (ms < 0) loop.raf = requestAnimationFrame(function () { run(false); });
    else loop.timer = setTimeout(function () { run(false); }, ms);
    ak.wake = function () {
        if (!loop.timer) return;
        clearTimeout(loop.timer);
        loop.timer = 0;
        loop.waiting = false;
        loop.raf = requestAnimationFrame(function () { run(true); });
    };
});
EM_JS(void, js_stepped, (), { Module.akshar.loop.steps++; });
// clang-format on

bool g_backUp = false;  // the back key goes up in the frame after it went down

void PushKey(InputEvent::Type type) {
    InputEvent ev{type, {}};
    ev.key = Key::Escape;
    Input::Push(ev);
}

std::string g_drawnScene;

// Whether anything can be heard: an effect or a voice on a channel, or music not muted. The
// page pauses the audio output while nothing can (sound off in the settings, say), so the mixer
// does not run to write silence.
int g_audible = -1;
void NoteAudible() {
    const bool on = Mix_Playing(-1) > 0 || (Mix_PlayingMusic() && Mix_VolumeMusic(-1) > 0);
    if (static_cast<int>(on) == g_audible) return;
    g_audible = on ? 1 : 0;
    js_audible(g_audible);
}

void PageFrame() {
    auto& app = App::Get();
    // The scene loaded at the start of the frame is the one this frame draws.
    const bool firstOfScene = World::Get().activeSceneName() != g_drawnScene;
    if (firstOfScene) g_drawnScene = World::Get().activeSceneName();
    app.Step();
    NoteAudible();
    if (firstOfScene) js_scene_drawn(g_drawnScene.c_str());
    if (g_backUp) {
        g_backUp = false;
        PushKey(InputEvent::Type::KeyUp);
    }
}

bool g_stopped = false;

}  // namespace

// One tick of the page's loop: a Step when one is due (or input woke it), then the next tick.
void Tick(bool woken) {
    auto& app = App::Get();
    IPlatform* platform = State().platform;
    if (g_stopped) return;
    if (woken || !platform || app.StepDue(platform->NowSeconds())) {
        PageFrame();
        js_stepped();
    }
    if (app.quitRequested()) {
        // A page cannot close itself: stop the frames and let the page offer a restart.
        Log::Info("The game closed");
        g_stopped = true;
        js_game_closed();
        return;
    }
    const double frame = 1.0 / std::max(1, Time::targetFrameRate());
    const double left = platform ? State().stepStart + app.nextStepIn() - platform->NowSeconds() : 0;
    if (app.nextStepIn() <= frame || Input::HasPending() || left <= frame)
        js_next_tick(-1);
    else
        js_next_tick(std::ceil(left * 1000) + 1);  // a timer may fire a little early
}

namespace {

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void RunPageFrames() {
    akshar_keep_sdl_helpers();
    js_next_tick(-1);
    emscripten_exit_with_live_runtime();
    __builtin_unreachable();
}

}  // namespace eng::web

extern "C" {

// One line of the --script language (tap, tap-text, frames, key, print-labels, print-objects,
// print-view...).
// Returns {"code", "out", "err"} as JSON; the page's akshar.command() wraps it (and handles
// "wait" itself, on the real clock).
EMSCRIPTEN_KEEPALIVE const char* akshar_command(const char* line) {
    static std::string result;
    std::ostringstream out, err;
    eng::Driver driver;
    const int code = driver.RunScriptText(line ? line : "", out, err);
    result = nlohmann::json{{"code", code}, {"out", out.str()}, {"err", err.str()}}.dump();
    return result.c_str();
}

EMSCRIPTEN_KEEPALIVE void akshar_tick(int woken) { eng::web::Tick(woken != 0); }

// The page stops the game's loop for good (another tab took the saves over).
EMSCRIPTEN_KEEPALIVE void akshar_stop() { eng::web::g_stopped = true; }

// Android's Back button and the desktop Escape, routed by the page (history) to the game.
EMSCRIPTEN_KEEPALIVE void akshar_back() {
    eng::web::PushKey(eng::InputEvent::Type::KeyDown);
    eng::web::g_backUp = true;
}

// The page went to the background (1) or came back (0), as a phone app is paused and resumed.
// One frame runs at once: a hidden page may get no more frames, and the game settles what is
// owed (coins in flight) and saves while it pauses.
EMSCRIPTEN_KEEPALIVE void akshar_pause(int paused) {
    eng::InputEvent ev{paused ? eng::InputEvent::Type::Pause : eng::InputEvent::Type::Resume, {}};
    eng::Input::Push(ev);
    eng::App::Get().Step();
    eng::web::NoteAudible();
}

// Benchmarks: runs n frames back to back and returns the mean milliseconds per frame. With
// finish, each frame also waits for the GPU side to finish its drawing (the whole frame);
// without, the figure is the game's own work on the main thread.
EMSCRIPTEN_KEEPALIVE double akshar_bench_frames(int n, int finish) {
    auto& app = eng::App::Get();
    double total = 0;
    for (int i = 0; i < n; ++i) {
        const double t0 = eng::web::NowMs();
        app.Step();
        if (finish) eng::web::js_gl_finish();
        total += eng::web::NowMs() - t0;
    }
    return n > 0 ? total / n : 0;
}

}  // extern "C"
