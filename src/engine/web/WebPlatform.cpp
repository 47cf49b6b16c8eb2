// The page's frame loop and the entry points the page's script calls (back key, test commands,
// frame benchmark). Saved data lives in /data, an IndexedDB-backed folder that pre.js loads
// before main and writes back after every change.
#include <SDL_mixer.h>
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/App.h"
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
    if (app.quitRequested()) {
        // A page cannot close itself: stop the frames and let the page offer a restart.
        Log::Info("The game closed");
        emscripten_cancel_main_loop();
        js_game_closed();
    }
}

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void RunPageFrames() {
    // Animation frames come at the display's rate; take every n-th for the game's target rate.
    akshar_keep_sdl_helpers();
    const int fps = std::max(1, Time::targetFrameRate());
    emscripten_set_main_loop(&PageFrame, 0, 0);
    emscripten_set_main_loop_timing(EM_TIMING_RAF, std::max(1, (60 + fps / 2) / fps));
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
