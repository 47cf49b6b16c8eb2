#include <cstdio>
#include "engine/App.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include <stdlib.h>

#include "engine/AppState.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "engine/TestDriver.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/UI.h"
#ifdef __EMSCRIPTEN__
#include "engine/web/WebServices.h"
#endif

namespace eng {

// Built on the first call, so code running during static initialisation can use it too.
AppState& State() {
    static AppState s;
    return s;
}

// ---------------------------------------------------------------------------------------------
// Command line

namespace {
// Accepts decimal digits that fill the whole string. A leading sign is refused because strtoull
// would take "-1" and wrap it to 18446744073709551615.
bool ParseUnsigned(const std::string& s, std::uint64_t& out) {
    if (s.empty() || s[0] == '-' || s[0] == '+') return false;
    char* end = nullptr;
    // strtoull leaves errno alone on success, so an old error would otherwise be read as an
    // overflow of this number.
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0') return false;
    out = v;
    return true;
}

// The engine's options: name, value, help and what each does to the config, in help order.
const std::vector<OptionSpec>& EngineOptions() {
    using V = const std::string&;
    // Built once and kept for the life of the process, so ParseCommandLine can hold a pointer to
    // an entry while it applies it.
    static const std::vector<OptionSpec> opts = {
        {"data-dir", true, "folder for settings and saved progress", "DIR",
         [](V value, AppConfig& out, std::string& error) {
             if (value.empty()) {
                 error = "option --data-dir needs a folder";
                 return false;
             }
             out.dataDir = value;
             return true;
         }},
        {"seed", true, "seed of the random source (also AKSHAR_SEED)", "N",
         [](V value, AppConfig& out, std::string& error) {
             std::uint64_t v;
             if (!ParseUnsigned(value, v)) {
                 error = "invalid value for --seed: '" + value + "' (expected a whole number)";
                 return false;
             }
             out.seed = v;
             return true;
         }},
        {"headless", false, "no window: virtual clock, software renderer", "",
         [](V, AppConfig& out, std::string&) { return out.headless = true; }},
        {"seconds", true, "run this many seconds, then quit", "N",
         [](V value, AppConfig& out, std::string& error) {
             char* end = nullptr;
             float v = std::strtof(value.c_str(), &end);
             // Written as !(v >= 0) rather than v < 0 so that "nan", which strtof accepts, is
             // refused as well. The check on end catches trailing text such as "5s".
             if (value.empty() || !end || *end != '\0' || !(v >= 0)) {
                 error = "invalid value for --seconds: '" + value + "' (expected a number of seconds)";
                 return false;
             }
             out.seconds = v;
             return true;
         }},
        {"screenshot", true, "write a PNG of the last frame at the end", "FILE",
         [](V value, AppConfig& out, std::string&) {
             out.screenshot = value;
             return true;
         }},
        {"script", true, "play a test-driver script (implies --headless)", "FILE",
         [](V value, AppConfig& out, std::string&) {
             out.script = value;
             // The driver steps the game itself, so a script never needs the window, whatever
             // order the options come in.
             out.headless = true;
             return true;
         }},
        {"offline", false, "the device reports no network", "",
         [](V, AppConfig& out, std::string&) { return out.offline = true; }},
        {"window", true, "window (or headless view) size in pixels, e.g. 720x1280", "WxH",
         [](V value, AppConfig& out, std::string& error) {
             int w = 0, h = 0;
             char tail = 0;
             // The trailing %c is there to fail: "720x1280" fills two fields and passes,
             // "720x1280p" fills three and is refused, "720x" fills one. Negative sizes fall to
             // the minimum checks.
             if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 90 || h < 160 || w > 8192 || h > 8192) {
                 error = "invalid value for --window: '" + value + "' (expected WIDTHxHEIGHT, e.g. 720x1280)";
                 return false;
             }
             out.windowWidth = w;
             out.windowHeight = h;
             return true;
         }},
        {"no-idle-skip", false, "draw every frame even when nothing changed (for comparison)", "",
         [](V, AppConfig& out, std::string&) {
             out.idleSkip = false;
             return true;
         }},
        {"help", false, "show this help", "", [](V, AppConfig& out, std::string&) { return out.help = true; }},
    };
    return opts;
}
}  // namespace

// Options are applied to out as they are read, so when the same one is given twice the later value
// wins, and on a false return out may already hold the options before the bad one.
bool ParseCommandLine(int argc, char** argv, const std::vector<OptionSpec>& gameOptions, AppConfig& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "-h") arg = "--help";
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) {
            error = "unexpected argument '" + arg + "'";
            return false;
        }
        std::string name = arg.substr(2), value;
        bool inlineValue = false;
        // Cuts at the first '=' so that a value may contain more of them: "--script=a=b" gives the
        // name "script" and the value "a=b".
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const OptionSpec* spec = nullptr;
        // Engine options are looked up first; a game option with the same name would never be
        // reached.
        for (auto& o : EngineOptions())
            if (o.name == name) spec = &o;
        if (!spec)
            for (auto& o : gameOptions)
                if (o.name == name) spec = &o;
        if (!spec) {
            error = "unknown option --" + name;
            return false;
        }
        if (spec->takesValue && !inlineValue) {
            if (i + 1 >= argc) {
                error = "option --" + name + " needs a value";
                return false;
            }
            // The next argument is taken as the value even when it starts with dashes, so "--seed
            // --headless" fails as a bad number instead of turning headless on.
            value = argv[++i];
        } else if (!spec->takesValue && inlineValue) {
            error = "option --" + name + " takes no value";
            return false;
        }
        if (!spec->apply) {
            // An option without its own apply is kept as text for App::Option to look up; a plain
            // flag is stored as "1" to tell it from an absent one.
            out.options[name] = spec->takesValue ? value : "1";
            continue;
        }
        if (!spec->apply(value, out, error)) return false;
    }
    // The environment is a fallback: with a seed already in the config AKSHAR_SEED is not even
    // parsed, so a malformed one does no harm then. An empty variable counts as unset.
    if (!out.seed) {
        if (const char* env = std::getenv("AKSHAR_SEED"); env && *env) {
            std::uint64_t v;
            if (!ParseUnsigned(env, v)) {
                error = std::string("invalid AKSHAR_SEED: '") + env + "' (expected a whole number)";
                return false;
            }
            out.seed = v;
        }
    }
    return true;
}

std::string Usage(const std::vector<OptionSpec>& gameOptions) {
    std::ostringstream u;
    u << "Usage: akshar [options]\n\nOptions:\n";
    auto line = [&](const OptionSpec& o) {
        std::string left = "--";
        left += o.name;
        if (o.takesValue) {
            left += ' ';
            left += o.valueName;
        }
        u << "  " << left;
        // Pads the left column to 24 characters: "--window WxH" has 12 and gets 12 more. A longer
        // entry gets no padding, just the single space before its help.
        for (std::size_t n = left.size(); n < 24; ++n) u << ' ';
        u << ' ' << o.help << "\n";
    };
    for (auto& o : EngineOptions()) line(o);
    for (auto& o : gameOptions) line(o);
    return u.str();
}

// ---------------------------------------------------------------------------------------------
// Frame loop

void SeedRandom(const AppConfig& config) {
    std::uint64_t seed;
    if (config.seed) {
        seed = *config.seed;
    } else {
        // Without a given seed, two clocks are mixed so that runs differ; such a run cannot be
        // repeated, since the seed is not reported here.
        seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    }
    Random::Seed(seed);
}

App& App::Get() {
    static App app;
    return app;
}

namespace {
class FixedNetwork : public INetwork {
public:
    explicit FixedNetwork(bool reachable) : reachable_(reachable) {}
    bool IsReachable() override { return reachable_; }

private:
    bool reachable_;
};

// The data folder InitForTests makes when none is given goes away with the test process.
struct TempFolder {
    std::string path;
    ~TempFolder() {
        std::error_code ec;
        // The error_code overload keeps remove_all from throwing out of a destructor. The path
        // stays empty when no folder was made, and then nothing is removed.
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};
TempFolder& TestDataFolder() {
    static TempFolder t;
    return t;
}

constexpr int kLabelsPreparedPerStep = 2;
bool loadedLastStep = false;  // the last Step ended with a scene load

// Real time from the steady clock, for measuring what a Step costs. The game's own Time may be
// virtual and would show no cost.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

namespace {
// Puts a service in the registry's slot unless one is there; the app state owns it.
template <class Service, class Owned, class Make>
void InstallIfMissing(Service*& slot, std::unique_ptr<Owned>& owner, Make make) {
    // A filled slot wins, so a service that a test put there beforehand is kept and make is not
    // called.
    if (slot) return;
    owner = make();
    slot = owner.get();
}
}  // namespace

// Can be called again in the same process: it clears the per-run state, while graphics, audio and
// services already in place are kept. Time is switched to the virtual clock before it is reset.
bool App::InitForTests(const AppConfig& config) {
    auto& st = State();
    st.config = config;
    st.config.headless = true;
    st.platform = nullptr;
    st.quit = false;
    st.rendered = false;
    st.wakeAt = -1;
    st.nextStepIn = 0;
    st.lastStepDrew = false;
    loadedLastStep = false;
    ForgetShownFrame();
    Time::UseVirtualClock(true);
    Time::SetTargetFrameRate(config.fps);
    Time::Reset();
    SeedRandom(config);
    Screen::SetSize(config.windowWidth, config.windowHeight);
    if (!Graphics()) {
        st.graphics = MakeNullGraphics();
        SetGraphics(st.graphics.get());
    }
    if (!Audio()) {
        st.audio = std::make_unique<RecordingAudio>();
        SetAudio(st.audio.get());
    }
    auto& sv = Services::Get();
    if (!sv.data) {
        std::string dir = config.dataDir;
        if (dir.empty()) {
            // mkdtemp writes the final name into this buffer, so it must be a writable array. If
            // it fails, dir stays empty and no data service is installed.
            char tmpl[] = "/tmp/akshar-test-XXXXXX";
            if (char* d = ::mkdtemp(tmpl)) dir = TestDataFolder().path = d;
        }
        if (!dir.empty()) {
            st.data = MakeDataFolder(dir);
            sv.data = st.data.get();
        }
    }
    // Each service a test did not install itself: a test-friendly one, owned by the app.
    InstallIfMissing(sv.settings, st.settings, [] { return MakeMemorySettingsStore(); });
    InstallIfMissing(sv.resources, st.resources, [] { return MakeResources(); });
    InstallIfMissing(sv.clock, st.clock, [] { return MakeSystemClock(); });
    InstallIfMissing(sv.browser, st.browser, [] { return MakeRecordingBrowser(); });
    InstallIfMissing(sv.haptics, st.haptics, [] { return MakeRecordingHaptics(); });
    InstallIfMissing(sv.network, st.network, [&] { return std::make_unique<FixedNetwork>(!config.offline); });
    InstallIfMissing(sv.quit, st.quitService, [] { return MakeQuit(); });
    // A quit service kept from an earlier run may still hold its request, which would stop the new
    // run at once.
    sv.quit->requested = false;
    st.running = true;
    return true;
}

// Runs one frame in a fixed order: time, input, network, starts and updates, routines, tweens,
// destroys, then layout and drawing. Work that comes after the drawing is counted in lateWork, so
// that a further frame follows soon enough to show it.
void App::Step() {
    auto& st = State();
    auto& world = World::Get();
    double t0 = NowMs();
    double real = 1.0 / Time::targetFrameRate();
    if (st.platform) {
        double now = st.platform->NowSeconds();
        // Without a platform, and on the first Step with one, there is no earlier reading to
        // subtract, so the nominal frame length stands.
        if (st.lastNow >= 0) real = now - st.lastNow;
        st.lastNow = now;
        st.stepStart = now;
    }
    Time::BeginFrame(static_cast<float>(real));
    // A wake time that has been reached is cleared; left in place it would hold NextStepIn at one
    // frame for good and a still screen would never rest. The small tolerance absorbs rounding in
    // the summed clock.
    if (st.wakeAt >= 0 && Time::realtimeAsDouble() + 1e-6 >= st.wakeAt) st.wakeAt = -1;
    if (st.platform) st.platform->PumpEvents();
    // Asked before ProcessFrame works through the input, so that a frame which had some is still
    // known to be busy at the end of the Step.
    bool hadInput = Input::HasPending();
    Input::ProcessFrame();
    if (auto* http = Services::Get().http) http->Poll();
    world.RunStarts();
    world.RunUpdates();
    Routines::ResumeAfterUpdates();
    UpdateTweens(Time::deltaTime());
    // Runs before layout so that objects destroyed during the updates are neither laid out nor
    // drawn. The second call below serves the end-of-frame routines.
    world.RunPendingDestroys();
    double t1 = NowMs();
    RunLayout();
    bool drew = false;
    if (renderingEnabled && Graphics()) {
        drew = RenderFrame(st.config.idleSkip);
        st.rendered = true;
    }
    double t2 = NowMs();
    // Spare work after the picture: labels of closed panels are shaped a couple a frame, so a
    // panel's first frame does not shape them all. Not beside a scene load or its first frame,
    // which are the heaviest frames already.
    if (!loadedLastStep && world.pendingSceneName().empty()) PrepareHiddenText(kLabelsPreparedPerStep);
    int lateRoutines = Routines::ResumeEndOfFrame();
    if (auto* s = Services::Get().settings) s->EndOfFrame();
    // What runs after the frame was drawn shows in the next one.
    bool lateWork = lateRoutines > 0 || world.HasPendingWork();
    world.RunPendingDestroys();
    // Noted before the deferred load runs, while the pending name is still there to see; the next
    // Step then leaves out the label preparation.
    loadedLastStep = !world.pendingSceneName().empty();
    world.RunDeferredLoad();
    st.lastUpdateMs = t1 - t0;
    st.lastRenderMs = t2 - t1;
    st.lastStepDrew = drew;
    st.nextStepIn = NextStepIn(drew || hadInput || lateWork);
    if (quitRequested()) st.running = false;
}

// Gives the seconds from the start of this Step to the next. Anything still moving asks for one
// frame; otherwise the nearest of the still check, the next routine and the WakeIn time decides.
// With a routine due in 0.3 s and a wake in 0.1 s the answer is at most 0.1 s, and never less than
// a frame.
double App::NextStepIn(bool busy) const {
    auto& st = State();
    double frame = 1.0 / Time::targetFrameRate();
    if (!st.config.idleSkip || busy || Tweens::ActiveCount() > 0 || Input::HasPending() || World::Get().HasPendingWork())
        return frame;
    double wait = kStillCheckSeconds;
    // A negative NextWake means that no routine sets a time, so it must not enter the minimum.
    if (double r = Routines::NextWake(); r >= 0) wait = std::min(wait, r);
    if (st.wakeAt >= 0) wait = std::min(wait, st.wakeAt - Time::realtimeAsDouble());
    return std::max(frame, wait);
}

double App::nextStepIn() const { return State().nextStepIn; }
bool App::lastStepDrew() const { return State().lastStepDrew; }

// now has to come from the platform's clock, the one stepStart was read from.
bool App::StepDue(double now) const {
    auto& st = State();
    return Input::HasPending() || now >= st.stepStart + st.nextStepIn;
}

void App::WaitForNextStep() {
    auto& st = State();
    // Headless runs do not wait at all, so they go as fast as the Steps can be computed.
    if (st.config.headless || !st.platform) return;
    double frame = 1.0 / Time::targetFrameRate();
    double spent = st.platform->NowSeconds() - st.stepStart;
    if (st.nextStepIn <= frame) {
        // Something moves: frames keep their pace, input in this sleep is taken at the next.
        if (spent < frame) st.platform->SleepSeconds(frame - spent);
        return;
    }
    // A still screen: wait for input or the next due time, whichever comes first. Input wakes
    // the loop at once, but no sooner than half a frame after the last Step, so a pointer moving
    // over a still screen costs at most twice the frame rate of cheap Steps.
    if (spent < frame / 2) st.platform->SleepSeconds(frame / 2 - spent);
    // Worked out afresh because the sleep above used up part of the wait. Input that is already
    // queued skips the wait, so it is not held until the next event.
    double left = st.stepStart + st.nextStepIn - st.platform->NowSeconds();
    if (left > 0 && !Input::HasPending()) st.platform->WaitForEvent(left);
}

void App::SetIdleSkip(bool on) {
    State().config.idleSkip = on;
    if (!on) RequestRedraw();
}

// Keeps one wake time, the earliest: with a wake due in 1 s, asking for 2 s changes nothing, so a
// caller needing the later one must ask again.
void App::WakeIn(double seconds) {
    auto& st = State();
    double at = Time::realtimeAsDouble() + std::max(0.0, seconds);
    if (st.wakeAt < 0 || at < st.wakeAt) st.wakeAt = at;
    // Asked between Steps (a callback on a still screen): the wait already promised shortens.
    double in = std::max(0.0, seconds);
    // nextStepIn counts from the start of the last Step, not from now. If that was 0.4 s ago,
    // WakeIn(0.1) gives 0.5, which falls due 0.1 s from now.
    if (st.platform) in += st.platform->NowSeconds() - st.stepStart;
    st.nextStepIn = std::min(st.nextStepIn, in);
}

int App::Run(const std::string& firstScene) {
    auto& st = State();
    auto& world = World::Get();
    if (!world.HasScene(firstScene)) {
        Log::Error("Scene '" + firstScene + "' couldn't be loaded because it is not registered");
        return 1;
    }
    world.LoadSceneImmediate(firstScene);
    int rc = 0;
#ifdef __EMSCRIPTEN__
    // In a page the browser owns the loop: one Step per animation frame, and no return.
    if (st.config.script.empty()) web::RunPageFrames();
#endif
    if (!st.config.script.empty()) {
        Driver driver;
        rc = driver.RunScript(st.config.script, std::cout, std::cerr);
    } else {
        while (!quitRequested()) {
            Step();
            // Checked after the Step, so a limit of 0 still runs one frame; a negative limit means
            // none. The tolerance keeps rounding in the summed frame times from adding an extra
            // frame.
            if (st.config.seconds >= 0 && Time::timeAsDouble() + 1e-6 >= st.config.seconds) break;
            WaitForNextStep();
        }
    }
    if (!st.config.screenshot.empty() && Graphics()) {
        // A quit before the first frame leaves nothing drawn, so one frame is laid out and
        // rendered for the picture.
        if (!st.rendered) {
            RunLayout();
            RenderFrame(st.config.idleSkip);
            st.rendered = true;
        }
        if (Graphics()->SaveScreenshot(st.config.screenshot)) {
            Log::Info("Screenshot written to " + st.config.screenshot);
        } else {
            Log::Error("Cannot write the screenshot " + st.config.screenshot);
            // A failing script's own exit code is kept; the screenshot error shows only if all
            // else went well.
            if (rc == 0) rc = 1;
        }
    }
    // Goes before Shutdown, which saves the settings and resets the world, so that settings
    // changed in response to the quit are still written.
    world.BroadcastQuit();
    Shutdown();
    return rc;
}

void App::Shutdown() {
    auto& st = State();
    auto& sv = Services::Get();
    if (sv.settings) sv.settings->Save();
    // Everything holding textures or sounds goes before the backend that made them.
    ForgetShownFrame();
    World::Get().Reset();
    KillAllTweens();
    Input::Reset();
    // The registry slot is cleared only if it points to the app's own object, which the next line
    // frees. Resources installed by someone else stay registered.
    if (sv.resources == st.resources.get()) sv.resources = nullptr;
    st.resources.reset();
    st.running = false;
    if (st.shutdownPlatform) {
        auto fn = st.shutdownPlatform;
        // The hook and the platform pointer are cleared before the call, so a second Shutdown does
        // not run the hook again.
        st.shutdownPlatform = nullptr;
        st.platform = nullptr;
        fn();
    }
}

// Quitting can be asked for in two ways, through RequestQuit or through the quit service, and
// either is enough.
bool App::quitRequested() const {
    auto* q = Services::Get().quit;
    return State().quit || (q && q->requested);
}
void App::RequestQuit() { State().quit = true; }
const AppConfig& App::config() const { return State().config; }
std::string App::Option(const std::string& name, const std::string& fallback) const {
    auto& o = State().config.options;
    auto it = o.find(name);
    return it == o.end() ? fallback : it->second;
}
bool App::running() const { return State().running; }
double App::lastUpdateMs() const { return State().lastUpdateMs; }
double App::lastRenderMs() const { return State().lastRenderMs; }

}  // namespace eng
