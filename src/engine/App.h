#pragma once
#include <cstdint>
#include <map>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// Options of the command line. The engine knows the common ones; the game adds its own
// (for example --catalogue-url URL) before parsing.
struct AppConfig;
struct OptionSpec {
    std::string name;  // without the leading dashes
    bool takesValue = false;
    std::string help;
    std::string valueName = "VALUE";  // how the help shows the value
    // Puts the value into the config; false with error set when it is not one. Without it the
    // value (or "1") lands in AppConfig::options under the name.
    std::function<bool(const std::string& value, AppConfig& out, std::string& error)> apply;
};

struct AppConfig {
    std::string dataDir;                // empty: the default data folder
    std::optional<std::uint64_t> seed;  // --seed N or AKSHAR_SEED; else from the clock
    bool headless = false;              // no window, virtual clock, software renderer
    float seconds = -1;                 // run this long, then quit (virtual seconds when headless)
    std::string screenshot;             // PNG written at --seconds or at quit
    std::string script;                 // test-driver script (implies headless)
    bool offline = false;               // the device reports no network
    bool help = false;
    int windowWidth = 450, windowHeight = 800;  // window size in pixels (headless: the view)
    int fps = 30;                       // virtual clock step and the default frame target
    bool idleSkip = true;               // --no-idle-skip: draw, present and tick every frame
    std::map<std::string, std::string> options;  // game options: name -> value ("1" for flags)
};

// Parses argv. On a bad option returns false with one clear line in error.
bool ParseCommandLine(int argc, char** argv, const std::vector<OptionSpec>& gameOptions, AppConfig& out, std::string& error);
std::string Usage(const std::vector<OptionSpec>& gameOptions);

// The frame loop. Order within a frame:
//   platform events -> input events -> finished downloads (HTTP poll) -> Start of new
//   components -> Update/LateUpdate -> routines resumed after the frame's updates -> tweens ->
//   pending destroys -> layout -> render -> labels of closed panels shaped (two) -> end-of-frame
//   routines -> settings flush -> pending destroys again -> deferred scene load.
//
// A frame whose draw calls equal the last drawn frame's is neither drawn nor presented; one that
// differs starts from the backend's kept copy of the unchanged commands at its bottom. After
// each Step the App knows how soon the next one is needed: one frame time while anything moves
// (a frame drew, input arrived, tweens, routines waiting a frame, queued work), else until the
// earliest timed routine or WakeIn() time, checking at least every kStillCheckSeconds for what
// game code does in Update. The desktop loop waits that long for input; a browser loop skips its
// ticks until StepDue().
class App {
public:
    static App& Get();
    // Installs the backends and services (SDL window or headless software renderer, desktop
    // services on the data folder). Returns false with an error logged when it cannot.
    bool Init(const AppConfig& config);
    // Tests: install nothing but what is already set in Services/Graphics/Audio, headless.
    bool InitForTests(const AppConfig& config);
    void Step();                           // one frame
    static constexpr double kStillCheckSeconds = 0.1;  // well below the clock's 1/3 s stall clamp
    // Seconds after the start of the last Step before the next is needed if no input comes.
    double nextStepIn() const;
    // Whether the next Step is due at realtime `now` (same clock as IPlatform::NowSeconds): input
    // is queued, or the wait of nextStepIn() has passed.
    bool StepDue(double now) const;
    bool lastStepDrew() const;  // the last Step drew and presented a frame
    // The desktop loop's pause after a Step: the rest of the frame time while anything moves; on
    // a still screen until input arrives or nextStepIn() has passed. Nothing when headless.
    void WaitForNextStep();
    void SetIdleSkip(bool on);  // as --no-idle-skip when off (benchmarks compare both)
    // Game-side work with a due time the engine cannot see (a timer kept in Update): a Step runs
    // no later than this many real seconds from now. Main thread only.
    void WakeIn(double seconds);
    int Run(const std::string& firstScene);  // until quit; handles --seconds, --screenshot, --script
    void Shutdown();
    bool quitRequested() const;
    void RequestQuit();  // the window was closed or the game asked to quit: stop after this frame
    const AppConfig& config() const;
    std::string Option(const std::string& name, const std::string& fallback = "") const;
    bool running() const;
    // Frame timing of the last frame, for benchmarks.
    double lastUpdateMs() const;
    double lastRenderMs() const;
    bool renderingEnabled = true;

private:
    double NextStepIn(bool busy) const;
};

}  // namespace eng
