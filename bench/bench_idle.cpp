// What a screen costs in a window while the player only looks at it: CPU seconds per wall
// second of the whole process, the real game in an SDL window, with frames that change nothing
// skipped and, in the same run, with every frame drawn (as --no-idle-skip). Also how soon the
// frame after a press is on screen when the loop was asleep.
//
// Needs a display: xvfb-run -s "-screen 0 1200x2500x24" build/release/bench/bench_bench_idle [SECONDS] [WxH]
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/TestDriver.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#include "screens/Screens.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Now() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A returning player's folder: consent given, the packed catalogue and configuration in place.
void PrepareFolder(const std::string& dir) {
    auto res = eng::MakeResources();
    auto write = [&](const char* name, const std::string& text) { std::ofstream(fs::path(dir) / name, std::ios::binary) << text; };
    write("Hindi.json", res->LoadText("Hindi.json").value_or("{}"));
    write("LocalRemoteConfig.json", res->LoadText("RemoteConfig.json").value_or("{}"));
    write("settings.json", R"({"PRIVACYPPSKEY": 0})");
}

eng::Driver& Drv() {
    static eng::Driver d;
    return d;
}

// The frame loop as App::Run has it, for a while of real time.
void Run(double seconds) {
    auto& app = eng::App::Get();
    double end = Now() + seconds;
    while (Now() < end && !app.quitRequested()) {
        app.Step();
        app.WaitForNextStep();
    }
}

bool WaitScene(const std::string& name) {
    double end = Now() + 10;
    while (Now() < end) {
        if (Drv().SceneName() == name && eng::World::Get().pendingSceneName().empty()) return true;
        Run(0.05);
    }
    return false;
}

bool StartMenu() {
    eng::World::Get().LoadSceneImmediate("StartMenu");
    if (!WaitScene("StartMenu")) return false;
    Run(0.5);
    if (auto* w = eng::Driver::Find("WheelDialog"); w && w->activeInHierarchy()) {
        Run(0.8);
        Drv().Tap("WheelCloseBtn");
    }
    return true;
}
bool LevelList() {
    if (!StartMenu() || !Drv().Tap("PlayBtn")) return false;
    Run(0.8);
    return Drv().Tap("Section_0") && WaitScene("PuzzlesScene");
}
bool Riddle() { return LevelList() && Drv().Tap("Row_0") && WaitScene("GameScene"); }

struct Figures {
    double cpuPerWall = 0;
    double drawnPerSecond = 0;
    double stepsPerSecond = 0;
};

// The figures of `seconds` of the frame loop from now.
Figures Sample(double seconds) {
    long drawn0 = eng::FramesDrawn();
    std::int64_t steps0 = eng::Time::frameCount();
    double cpu0 = CpuSeconds(), wall0 = Now();
    Run(seconds);
    double wall = Now() - wall0;
    Figures f;
    f.cpuPerWall = (CpuSeconds() - cpu0) / wall;
    f.drawnPerSecond = static_cast<double>(eng::FramesDrawn() - drawn0) / wall;
    f.stepsPerSecond = static_cast<double>(eng::Time::frameCount() - steps0) / wall;
    return f;
}

Figures Measure(double seconds, bool skip) {
    auto& app = eng::App::Get();
    app.SetIdleSkip(skip);
    Run(0.5);  // whatever the switch started has settled
    Figures f = Sample(seconds);
    app.SetIdleSkip(true);
    return f;
}

// Presses (and lets go of, away from it) the object through SDL's queue from another thread at
// a moment the loop does not know, and times the press until the end of the Step that drew it.
double PressLatencyMs(eng::GameObject* go, double after) {
    eng::RunLayout();
    eng::Vec2 c[4];
    go->transform()->GetWorldCorners(c);
    eng::Vec2 p = eng::WorldToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
    std::atomic<double> pushedAt{-1};
    std::thread presser([&] {
        std::this_thread::sleep_for(std::chrono::duration<double>(after));
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.x = static_cast<int>(p.x);
        e.button.y = static_cast<int>(p.y);
        pushedAt = Now();
        SDL_PushEvent(&e);
    });
    auto& app = eng::App::Get();
    double latency = -1, end = Now() + after + 2;
    while (Now() < end) {
        app.Step();
        if (pushedAt >= 0 && app.lastStepDrew()) {
            latency = (Now() - pushedAt) * 1000;
            break;
        }
        app.WaitForNextStep();
    }
    presser.join();
    SDL_Event up{};
    up.type = SDL_MOUSEBUTTONUP;
    up.button.button = SDL_BUTTON_LEFT;
    up.button.state = SDL_RELEASED;
    up.button.x = 2;
    up.button.y = 2;
    SDL_PushEvent(&up);
    Run(1.0);
    return latency;
}

// A mouse moving over the still screen without pressing: 125 motion events a second pushed from
// another thread, as a desktop mouse sends them.
Figures Hover(double seconds, bool skip) {
    auto& app = eng::App::Get();
    app.SetIdleSkip(skip);
    Run(0.5);
    std::atomic<bool> stop{false};
    std::thread mover([&] {
        int i = 0;
        while (!stop) {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.x = 100 + (i % 200);
            e.motion.y = 700 + (i % 50);
            e.motion.xrel = 1;
            SDL_PushEvent(&e);
            ++i;
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
        }
    });
    Figures f = Sample(seconds);
    stop = true;
    mover.join();
    app.SetIdleSkip(true);
    Run(0.5);
    return f;
}

void Print(const char* screen, const Figures& on, const Figures& off) {
    std::printf("| %s | %.4f | %.1f | %.1f | %.4f | %.1f | %.1f |\n", screen, on.cpuPerWall, on.drawnPerSecond, on.stepsPerSecond,
                off.cpuPerWall, off.drawnPerSecond, off.stepsPerSecond);
    std::fflush(stdout);
}

// One row: the figures with frames skipped over `seconds`, then with every frame drawn over at
// most `drawnSeconds` (a screen drawn every frame costs the same each second; a skipping one
// must be left long enough for its timers, such as the riddle's nudge at 20 s, to come due).
void Row(const char* screen, double seconds, double drawnSeconds, Figures (*measure)(double, bool) = Measure) {
    Figures on = measure(seconds, true);
    Figures off = measure(std::min(seconds, drawnSeconds), false);
    Print(screen, on, off);
}

}  // namespace

int main(int argc, char** argv) {
    // --smoke: a fraction of a second per figure on whatever video driver SDL has (the CI's
    // dummy one), so the program is known to run; its figures mean nothing then.
    // Otherwise: [SECONDS per still figure, 60 unless given] [WIDTHxHEIGHT of the window].
    const bool smoke = argc > 1 && std::string(argv[1]) == "--smoke";
    double seconds = smoke ? 0.2 : argc > 1 ? std::atof(argv[1]) : 60;
    const double drawnSeconds = 10;
    int width = 450, height = 800;
    if (argc > 2 && std::sscanf(argv[2], "%dx%d", &width, &height) != 2) {
        std::fprintf(stderr, "bad window size '%s' (expected WIDTHxHEIGHT)\n", argv[2]);
        return 1;
    }
    if (!smoke && !std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_idle needs a display (run it under xvfb-run)\n");
        return 1;
    }
    std::string dir = "/tmp/akshar-bench-idle-" + std::to_string(::getpid());
    fs::create_directories(dir);
    PrepareFolder(dir);
    eng::AppConfig cfg;
    cfg.dataDir = dir;
    cfg.seed = 5;
    cfg.windowWidth = width;
    cfg.windowHeight = height;
    cfg.offline = true;
    cfg.options["go-offline"] = "1";
    eng::Log::SetEcho(false);
    if (!eng::App::Get().Init(cfg)) {
        std::fprintf(stderr, "the game did not start in a window\n");
        return 1;
    }
    RegisterScenes();

    std::printf("Window %dx%d, %.0f s per still figure (%.0f s with every frame drawn); CPU s per wall s of the whole process.\n\n",
                cfg.windowWidth, cfg.windowHeight, seconds, std::min(seconds, drawnSeconds));
    std::printf("| screen | idle skip: CPU/wall | drawn/s | steps/s | --no-idle-skip: CPU/wall | drawn/s | steps/s |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    int rc = 0;
    if (StartMenu()) {
        Row("start menu, still", seconds, drawnSeconds);
        Row("start menu, the mouse moving over it", std::min(seconds, drawnSeconds), drawnSeconds, Hover);
        if (auto* play = eng::Driver::Find("PlayBtn")) {
            auto t = eng::Tweens::Scale(play, {1.1f, 1.1f, 1}, 0.5f).SetLoops(-1, eng::LoopType::Yoyo);
            Row("start menu, a tween running", std::min(seconds, drawnSeconds), drawnSeconds);
            t.Kill();
            Run(0.5);
            for (bool skip : {true, false}) {
                eng::App::Get().SetIdleSkip(skip);
                std::string list;
                for (double after : {0.37, 0.61, 0.83, 1.19, 1.42, 0.52, 0.71, 0.95}) {
                    double ms = PressLatencyMs(play, after);
                    list += (list.empty() ? "" : ", ") + std::to_string(static_cast<int>(ms + 0.5));
                }
                std::printf("%sA press on the still start menu, at a moment the loop does not know, drawn after (ms), %s: %s\n",
                            skip ? "\n" : "", skip ? "idle skip" : "--no-idle-skip", list.c_str());
            }
            eng::App::Get().SetIdleSkip(true);
            std::printf("\n");
        }
    } else {
        std::fprintf(stderr, "could not reach the start menu\n");
        rc = 1;
    }
    // The directory left open: nothing else moves, but its tiles pulse every 3 s.
    if (StartMenu() && Drv().Tap("PlayBtn")) {
        Run(3);  // its opening is over
        Row("sections directory, open", seconds, drawnSeconds);
    } else {
        std::fprintf(stderr, "could not open the sections directory\n");
        rc = 1;
    }
    if (LevelList()) {
        Row("level list, still", seconds, drawnSeconds);
    } else {
        std::fprintf(stderr, "could not reach the level list\n");
        rc = 1;
    }
    if (Riddle()) {
        Run(3);  // the riddle's entrance is over
        Row("riddle, left alone", seconds, drawnSeconds);
        // The same riddle still left alone: after its nudge's visits it rests.
        Figures later = Measure(seconds, true);
        Print("riddle, left alone, the minute after", later, Figures{});
    } else {
        std::fprintf(stderr, "could not reach a riddle\n");
        rc = 1;
    }
    eng::World::Get().BroadcastQuit();
    eng::App::Get().Shutdown();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}
