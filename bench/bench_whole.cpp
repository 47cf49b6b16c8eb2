// The whole game's costs: cold start to the first start-menu frame, a frame of every scene in
// play (update and render apart), the catalogue load against a plain simdjson parse, opening a
// level list of 1,000 riddles, one save of 10,000 riddle records, and the peak memory of a
// scripted play-through of the real binary.
#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include <simdjson.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "data/Formats.h"
#include "data/LevelManager.h"
#include "data/StaticBehaviors.h"
#include "engine/App.h"
#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/TestDriver.h"
#include "engine/Time.h"
#include "puzzle/Letter.h"
#include "puzzle/LetterField.h"
#include "puzzle/UIManager.h"
#include "screens/Screens.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

std::string MakeTempDir(const char* what) {
    std::string pattern = std::string("/tmp/akshar-bench-") + what + "-XXXXXX";
    std::vector<char> t(pattern.begin(), pattern.end());
    t.push_back(0);
    return mkdtemp(t.data());
}

void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A returning player's folder: consent given, the packed catalogue and configuration in place.
void PrepareFolder(const std::string& dir) {
    auto res = eng::MakeResources();
    WriteFile(fs::path(dir) / "Hindi.json", res->LoadText("Hindi.json").value_or("{}"));
    WriteFile(fs::path(dir) / "LocalRemoteConfig.json", res->LoadText("RemoteConfig.json").value_or("{}"));
    WriteFile(fs::path(dir) / "settings.json", R"({"PRIVACYPPSKEY": 0})");
}

// A catalogue of `sections` sections of `riddles` riddles, real Hindi text from the packed one.
std::string BigCatalogue(int sections, int riddles) {
    auto res = eng::MakeResources();
    auto packed = nlohmann::ordered_json::parse(res->LoadText("Hindi.json").value_or("{}"));
    std::vector<nlohmann::ordered_json> pool;
    for (auto& [k, s] : packed.items())
        for (auto& l : s["Levels"]) pool.push_back(l);
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (int s = 0; s < sections; ++s) {
        nlohmann::ordered_json sec;
        sec["name"] = "अध्याय " + std::to_string(s + 1);
        sec["orderNumber"] = s + 1;
        sec["Levels"] = nlohmann::ordered_json::array();
        for (int i = 0; i < riddles; ++i) {
            auto l = pool[static_cast<size_t>(s * riddles + i) % pool.size()];
            l["number"] = i + 1;
            sec["Levels"].push_back(l);
        }
        out["s" + std::to_string(s)] = sec;
    }
    return out.dump(2);
}

// A port that accepts connections into its backlog and never answers: the loader waits on it.
struct SilentPort {
    int fd = -1, port = 0;
    SilentPort() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
        ::listen(fd, 64);
    }
    ~SilentPort() { ::close(fd); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

// The game as the benchmarks run it: no window, a 720x1280 view (or --view), quiet, a fixed seed.
eng::AppConfig HeadlessConfig(const std::string& dir, std::uint64_t seed) {
    eng::AppConfig cfg;
    cfg.headless = true;
    cfg.dataDir = dir;
    cfg.seed = seed;
    cfg.windowWidth = benchmain::View().width;
    cfg.windowHeight = benchmain::View().height;
    eng::Log::SetEcho(false);
    return cfg;
}

// ---- cold start ------------------------------------------------------------------------------

// The child's side of a cold start (this program run again with --cold-start-child DIR T0):
// the game from App::Init to its first drawn frame of "StartMenu", a returning player, offline.
// Prints the milliseconds since T0 (the parent's steady clock just before the exec, so loading
// the program and its libraries counts) and since App::Init.
int ColdStartChild(const char* dir, const char* t0text) {
    const auto spawned = Clock::time_point(Clock::duration(std::strtoll(t0text, nullptr, 10)));
    eng::AppConfig cfg = HeadlessConfig(dir, 3);
    cfg.offline = true;
    auto t0 = Clock::now();
    if (!eng::App::Get().Init(cfg)) return 2;
    RegisterScenes();
    eng::World::Get().LoadSceneImmediate("PrivacyPolicy");
    for (int i = 0; i < 300; ++i) {
        eng::App::Get().Step();
        // The frame just drawn was the start menu's.
        if (eng::World::Get().activeSceneName() == "StartMenu" && eng::World::Get().pendingSceneName().empty() &&
            eng::App::Get().lastRenderMs() > 0) {
            auto t1 = Clock::now();
            std::printf("%.3f %.3f\n", Ms(spawned, t1), Ms(t0, t1));
            std::fflush(stdout);
            std::_Exit(0);
        }
    }
    return 3;
}

// Exec to the first drawn frame of "StartMenu": a fresh process per start (this program run
// again), so every start is truly the first of its process and the loading of the program and
// its libraries counts. `init_to_frame_ms` is the part from App::Init on.
void BM_ColdStartToStartMenuFrame(benchmark::State& state) {
    double initSum = 0;
    int runs = 0;
    for (auto _ : state) {
        std::string dir = MakeTempDir("cold");
        PrepareFolder(dir);
        int pipefd[2];
        if (pipe(pipefd) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
        posix_spawn_file_actions_addclose(&fa, pipefd[0]);
        const std::string t0 = std::to_string(Clock::now().time_since_epoch().count());
        std::vector<std::string> args = {"/proc/self/exe", "--cold-start-child", dir, t0, "--view=" + benchmain::ViewName()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid;
        const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        close(pipefd[1]);
        std::string out;
        char buf[128];
        for (ssize_t n; rc == 0 && (n = read(pipefd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
        close(pipefd[0]);
        int status = 0;
        if (rc == 0) waitpid(pid, &status, 0);
        std::error_code ec;
        fs::remove_all(dir, ec);
        double ms = -1, init = -1;
        if (std::sscanf(out.c_str(), "%lf %lf", &ms, &init) != 2 || ms < 0) {
            state.SkipWithError("the start menu was never drawn");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        initSum += init;
        ++runs;
    }
    state.counters["init_to_frame_ms"] = runs ? initSum / runs : 0;
    state.SetLabel(benchmain::ViewName());
}
BENCHMARK(BM_ColdStartToStartMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(10));

// ---- one game for the frame benchmarks -------------------------------------------------------

struct World {
    std::string dir;
    std::unique_ptr<SilentPort> silent;
    bool ok = false;
};

World& Game() {
    static World w;
    static bool tried = false;
    if (tried) return w;
    tried = true;
    w.dir = MakeTempDir("frames");
    w.silent = std::make_unique<SilentPort>();
    eng::AppConfig cfg = HeadlessConfig(w.dir, 5);
    // The loader stays on screen while it waits for the silent server.
    cfg.options["catalogue-url"] = w.silent->Url("/Hindi.json");
    cfg.options["config-url"] = w.silent->Url("/RemoteConfig.json");
    if (!eng::App::Get().Init(cfg)) return w;
    RegisterScenes();
    w.ok = true;
    return w;
}

// False (and the benchmark skipped with why) when the shared game did not start.
bool GameStarted(benchmark::State& state) {
    if (Game().ok) return true;
    state.SkipWithError("the game did not start");
    return false;
}

eng::Driver& Drv() {
    static eng::Driver d;
    return d;
}

bool WaitScene(const std::string& name, double realSeconds = 10) {
    auto end = Clock::now() + std::chrono::duration<double>(realSeconds);
    while (Clock::now() < end) {
        if (Drv().SceneName() == name && eng::World::Get().pendingSceneName().empty()) return true;
        eng::App::Get().Step();
    }
    return false;
}

// How much the frame draws: items, and their covered area in screens (overdraw; clipped to the
// view and to masks). The software renderer's cost follows the area it blends.
struct DrawLoad {
    int items = 0;
    double screens = 0;
    double tinted = 0;  // pictures drawn with a colour or alpha other than white
    double fills = 0;   // translucent colour rectangles
};
DrawLoad MeasureDrawLoad() {
    eng::RunLayout();
    std::vector<eng::DrawItem> items;
    eng::CollectDrawOrder(items);
    DrawLoad d;
    const double W = eng::Screen::width(), H = eng::Screen::height();
    for (auto& it : items) {
        auto* g = it.graphic;
        if (!g || g->color.a <= 0) continue;
        eng::Vec2 corners[4];
        g->gameObject()->transform()->GetWorldCorners(corners);
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (auto& p : corners) {
            eng::Vec2 s = eng::WorldToScreen(p);
            x0 = std::min<double>(x0, s.x), x1 = std::max<double>(x1, s.x);
            y0 = std::min<double>(y0, s.y), y1 = std::max<double>(y1, s.y);
        }
        double cx0 = 0, cy0 = 0, cx1 = W, cy1 = H;
        if (it.clip) {
            cx0 = std::max<double>(0, it.clip->x), cy0 = std::max<double>(0, it.clip->y);
            cx1 = std::min<double>(W, it.clip->x + it.clip->width), cy1 = std::min<double>(H, it.clip->y + it.clip->height);
        }
        double w = std::min(x1, cx1) - std::max(x0, cx0), h = std::min(y1, cy1) - std::max(y0, cy0);
        if (w <= 0 || h <= 0) continue;
        ++d.items;
        const double area = w * h / (W * H);
        d.screens += area;
        auto* img = dynamic_cast<eng::Image*>(g);
        const eng::Color c = g->color;
        const bool white = c.r >= 1 && c.g >= 1 && c.b >= 1 && c.a >= 1;
        if (img && !img->sprite && c.a < 1) d.fills += area;
        else if (!white) d.tinted += area;
    }
    return d;
}

// What starts the moment measured: a tap on an object (pressed in the first timed frame, let go
// in the second) or an action such as a scene load, run just before the first timed frame.
struct Entry {
    eng::GameObject* tap = nullptr;
    std::function<void()> action;
};

eng::Vec2 PixelCentre(eng::GameObject* go) {
    eng::RunLayout();
    eng::Vec2 c[4];
    go->transform()->GetWorldCorners(c);
    return eng::WorldToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

// Steps the screen from the moment it is entered: every frame is timed, the very first ones
// (the tap, the scene load, a panel's opening) included, because those are the frames a player
// feels. Manual time is the whole frame; the counters give the spread and the engine's split.
void MeasureFrames(benchmark::State& state, const Entry& entry) {
    auto& app = eng::App::Get();
    eng::Vec2 at = entry.tap ? PixelCentre(entry.tap) : eng::Vec2{};
    if (entry.action) entry.action();
    std::vector<double> times;
    std::vector<std::string> notes;  // each frame's update and render, and its text shapings
    double update = 0, render = 0, worstUpdate = 0, worst = -1, worstSplit[2] = {0, 0};
    long drawn = 0;
    for (auto _ : state) {
        const std::size_t i = times.size();
        if (entry.tap && i == 0) eng::Input::Push({eng::InputEvent::Type::PointerDown, at});
        if (entry.tap && i == 1) eng::Input::Push({eng::InputEvent::Type::PointerUp, at});
        const long shapes0 = eng::Graphics()->textShapeCount();
        auto t0 = Clock::now();
        app.Step();
        double ms = Ms(t0, Clock::now());
        state.SetIterationTime(ms / 1000.0);
        times.push_back(ms);
        notes.push_back("u" + std::to_string(static_cast<int>(app.lastUpdateMs() * 10) / 10.0).substr(0, 4) + "r" +
                        std::to_string(static_cast<int>(app.lastRenderMs() * 10) / 10.0).substr(0, 4) + "s" +
                        std::to_string(eng::Graphics()->textShapeCount() - shapes0));
        update += app.lastUpdateMs();
        render += app.lastRenderMs();
        worstUpdate = std::max(worstUpdate, app.lastUpdateMs());
        if (ms > worst) {
            worst = ms;
            worstSplit[0] = app.lastUpdateMs();
            worstSplit[1] = app.lastRenderMs();
        }
        drawn += app.lastStepDrew() ? 1 : 0;
    }
    if (entry.tap && times.size() < 2) {  // a smoke run's single frame: let go
        eng::Input::Push({eng::InputEvent::Type::PointerUp, at});
        app.Step();
    }
    if (std::getenv("AKSHAR_BENCH_FRAME_TIMES")) {  // every frame's time, for a closer look
        std::fprintf(stderr, "%s:", Drv().SceneName().c_str());
        for (std::size_t i = 0; i < times.size(); ++i)
            if (times[i] > 2) std::fprintf(stderr, " [%zu] %.1f %s", i, times[i], notes[i].c_str());
        std::fprintf(stderr, "\n");
    }
    const double n = static_cast<double>(std::max<std::size_t>(1, times.size()));
    const std::vector<double> first(times.begin(), times.begin() + static_cast<long>(std::min<std::size_t>(10, times.size())));
    state.counters["p50_ms"] = Percentile(times, 0.5);
    state.counters["p99_ms"] = Percentile(times, 0.99);
    state.counters["worst_ms"] = Percentile(times, 1.0);
    state.counters["first10_worst_ms"] = Percentile(first, 1.0);
    state.counters["drawn_frames"] = static_cast<double>(drawn);
    state.counters["update_ms"] = update / n;
    state.counters["render_ms"] = render / n;
    state.counters["worst_update_ms"] = worstUpdate;
    // The worst frame's own split: its update (a scene built, a panel filled) and its render
    // (first draws: shaping, decoding, preparing); the rest of it is the end-of-frame work.
    state.counters["worst_frame_update_ms"] = worstSplit[0];
    state.counters["worst_frame_render_ms"] = worstSplit[1];
    DrawLoad load = MeasureDrawLoad();
    state.counters["draw_items"] = load.items;
    state.counters["overdraw_screens"] = load.screens;
    state.counters["tinted_screens"] = load.tinted;
    state.counters["fill_screens"] = load.fills;
    state.SetLabel(Drv().SceneName() + " " + benchmain::ViewName());
}

// Brings the game to the screen before the moment measured and says how that moment starts.
using Setup = std::function<bool(Entry&)>;

void SceneFrame(benchmark::State& state, const Setup& setup) {
    if (!GameStarted(state)) return;
    Entry entry;
    if (!setup(entry)) {
        state.SkipWithError("could not reach the screen");
        return;
    }
    MeasureFrames(state, entry);
}

// A scene load as a tap asks for it: deferred to the end of the frame.
Entry LoadOf(const std::string& scene) {
    Entry e;
    e.action = [scene] { eng::World::Get().LoadScene(scene); };
    return e;
}

bool StartMenu() {
    eng::World::Get().LoadSceneImmediate("StartMenu");
    if (!WaitScene("StartMenu")) return false;
    for (int i = 0; i < 5; ++i) eng::App::Get().Step();
    if (auto* w = eng::Driver::Find("WheelDialog"); w && w->activeInHierarchy()) {
        Drv().Wait(0.8f);
        Drv().Tap("WheelCloseBtn");
        Drv().Wait(0.5f);
    }
    return true;
}
// The shared game on the start menu, and its store; null (and the benchmark skipped) without.
DataManager* StoreOnStartMenu(benchmark::State& state) {
    if (!GameStarted(state)) return nullptr;
    StartMenu();
    if (!DataManager::Instance) state.SkipWithError("no store");
    return DataManager::Instance;
}
bool Directory() {
    if (!StartMenu() || !Drv().Tap("PlayBtn")) return false;
    Drv().Wait(0.6f);
    return eng::Driver::Find("Section_0") != nullptr;
}
bool LevelList() { return Directory() && Drv().Tap("Section_0") && WaitScene("PuzzlesScene"); }
bool Riddle() {
    if (!LevelList() || !Drv().Tap("Row_0") || !WaitScene("GameScene")) return false;
    Drv().Wait(1.5f);
    return UIManager::Instance() && !UIManager::Instance()->letterList.empty();
}

bool EnterConsent(Entry& e) {
    eng::Services::Get().settings->SetInt("PRIVACYPPSKEY", 1);
    e = LoadOf("PrivacyPolicy");
    return true;
}
bool EnterLoader(Entry& e) {
    eng::Services::Get().settings->SetInt("PRIVACYPPSKEY", 0);
    e = LoadOf("Loader");
    return true;
}
bool EnterStartMenu(Entry& e) {
    e = LoadOf("StartMenu");
    return true;
}
// The tap on the play button, the directory opening, then its tiles' pulse waves.
bool EnterDirectory(Entry& e) {
    if (!StartMenu()) return false;
    e.tap = eng::Driver::Find("PlayBtn");
    return e.tap != nullptr;
}
bool EnterLevelList(Entry& e) {
    if (!Directory()) return false;
    e.tap = eng::Driver::Find("Section_0");
    return e.tap != nullptr;
}
bool EnterRiddle(Entry& e) {
    if (!LevelList()) return false;
    e.tap = eng::Driver::Find("Row_0");
    return e.tap != nullptr;
}
// Every letter of the answer but the last placed; the timed frames start with the last tap,
// which opens the level-complete panel and sends its coins flying.
bool EnterLevelComplete(Entry& e) {
    if (!Riddle()) return false;
    auto* ui = UIManager::Instance();
    std::vector<std::string> units;
    for (auto& u : StaticBehaviors::SpaceInCharater(LevelManager::rightAnswer))
        if (u != " ") units.push_back(u);
    if (units.empty()) return false;
    auto letterFor = [&](const std::string& u) -> eng::GameObject* {
        for (auto* l : ui->letterList)
            if (l->interactable() && l->gameObject()->activeInHierarchy() && l->textField->text() == u) return l->gameObject();
        return nullptr;
    };
    for (std::size_t i = 0; i + 1 < units.size(); ++i)
        if (auto* go = letterFor(units[i])) Drv().Tap(go);
    Drv().Wait(0.5f);
    e.tap = letterFor(units.back());
    return e.tap != nullptr;
}

void BM_Frame_PrivacyPolicy(benchmark::State& s) { SceneFrame(s, EnterConsent); }
void BM_Frame_Loader(benchmark::State& s) { SceneFrame(s, EnterLoader); }
void BM_Frame_StartMenu(benchmark::State& s) { SceneFrame(s, EnterStartMenu); }
void BM_Frame_Directory(benchmark::State& s) { SceneFrame(s, EnterDirectory); }
void BM_Frame_LevelList(benchmark::State& s) { SceneFrame(s, EnterLevelList); }
void BM_Frame_Riddle(benchmark::State& s) { SceneFrame(s, EnterRiddle); }
void BM_Frame_LevelComplete(benchmark::State& s) { SceneFrame(s, EnterLevelComplete); }
// 300 frames: ten seconds at 30 frames a second from the tap (the directory's pulse waves at
// 1, 4 and 7 s among them); the level-complete panel's five seconds from the last tap.
BENCHMARK(BM_Frame_PrivacyPolicy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(300));
BENCHMARK(BM_Frame_Loader)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(300));
BENCHMARK(BM_Frame_StartMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(300));
BENCHMARK(BM_Frame_Directory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(300));
BENCHMARK(BM_Frame_LevelList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(300));
BENCHMARK(BM_Frame_Riddle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(300));
BENCHMARK(BM_Frame_LevelComplete)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(150));

// ---- what one screen of drawing costs the software renderer ---------------------------------

// Full-view draws of a picture: at its own size (a plain blended copy), stretched from a small
// texture (a scaled, filtered copy: what 9-slice panels and icons cost), untinted or tinted (a
// colour or alpha other than white: SDL's generic modulating blitters), and a translucent colour
// fill (the popups' dim backdrops). Time per draw, the empty frame's cost taken off.
void Blit(benchmark::State& state, const std::string& art, eng::Color tint) {
    if (!GameStarted(state)) return;
    auto* gfx = eng::Graphics();
    const bool fill = art.empty();
    auto tex = fill ? nullptr : gfx->LoadTexture(eng::Services::Get().resources->Root() + "/art/" + art + ".png");
    if (!fill && !tex) {
        state.SkipWithError("no texture");
        return;
    }
    const int W = eng::Screen::width(), H = eng::Screen::height();
    eng::Quad q{{{0, 0}, {float(W), 0}, {float(W), float(H)}, {0, float(H)}}};
    auto frame = [&](int draws) {
        auto t0 = Clock::now();
        gfx->BeginFrame(W, H, eng::Color::Black());
        for (int i = 0; i < draws; ++i) gfx->Draw(tex.get(), eng::Rect{}, q, tint);
        gfx->EndFrame();
        return Ms(t0, Clock::now());
    };
    std::vector<double> empty;
    for (int i = 0; i < 20; ++i) empty.push_back(frame(0));
    std::sort(empty.begin(), empty.end());
    const double base = empty[empty.size() / 2];
    for (auto _ : state) state.SetIterationTime(std::max(0.0, frame(4) - base) / 4 / 1000.0);
    state.counters["empty_frame_ms"] = base;
    state.SetLabel(fill ? "translucent fill" : art + " " + std::to_string(tex->width) + "x" + std::to_string(tex->height) +
                                                   (tint == eng::Color::White() ? " untinted" : " tinted"));
}
void BM_Blit_NativeSize(benchmark::State& s) { Blit(s, "bg_menu", eng::Color::White()); }
void BM_Blit_NativeSizeTinted(benchmark::State& s) { Blit(s, "bg_menu", eng::Color(1, 1, 1, 0.9f)); }
void BM_Blit_Stretched(benchmark::State& s) { Blit(s, "panel", eng::Color::White()); }
void BM_Blit_StretchedTinted(benchmark::State& s) { Blit(s, "panel", eng::Color(1, 0.9f, 0.8f, 1)); }
void BM_Blit_Fill(benchmark::State& s) { Blit(s, "", eng::Color(0, 0, 0, 0.5f)); }
BENCHMARK(BM_Blit_NativeSize)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(60));
BENCHMARK(BM_Blit_NativeSizeTinted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(60));
BENCHMARK(BM_Blit_Stretched)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(60));
BENCHMARK(BM_Blit_StretchedTinted)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(60));
BENCHMARK(BM_Blit_Fill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(60));

// ---- level list of 1,000 riddles -------------------------------------------------------------

void BM_OpenLevelList1000(benchmark::State& state) {
    auto* dm = StoreOnStartMenu(state);
    if (!dm) return;
    // One section of 1,000 riddles, a third of them solved.
    std::string text = BigCatalogue(1, 1000);
    OrderedMap<std::string, SectionData> cat;
    std::string error;
    if (!ReadCatalogue(text, cat, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto keep = dm->SectionsData;
    dm->SectionsData = std::move(cat);
    dm->currentSectionName = "s0";
    auto progress = std::make_shared<DataToSave>();
    for (int i = 0; i < 1000; i += 3) progress->solvedLevels.push_back(i);
    dm->savedData.insert_or_assign("s0", progress);
    for (auto _ : state) {
        auto t0 = Clock::now();
        eng::World::Get().LoadSceneImmediate("PuzzlesScene");
        eng::App::Get().Step();  // the first frame, drawn
        state.SetIterationTime(Ms(t0, Clock::now()) / 1000.0);
    }
    state.counters["rows_listed"] = static_cast<double>(dm->temp.size());
    dm->SectionsData = keep;
    dm->savedData.erase("s0");
    eng::World::Get().LoadSceneImmediate("StartMenu");
    eng::App::Get().Step();
}
BENCHMARK(BM_OpenLevelList1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(20));

// ---- one save of 10,000 riddle records ------------------------------------------------------

void BM_Save10000Records(benchmark::State& state) {
    auto* dm = StoreOnStartMenu(state);
    if (!dm) return;
    auto keep = dm->levelInfo;
    std::shared_ptr<SectionInfo> last;
    for (int s = 0; s < 20; ++s)
        for (int i = 0; i < 500; ++i) {
            auto info = std::make_shared<SectionInfo>("s" + std::to_string(s), i);
            info->lettersOppened = i % 3;
            info->isLettersRemoved = i % 2 == 0;
            info->revealedLettersIndex = std::vector<int>{0, 2, 3};
            dm->levelInfo.insert_or_assign(LevelKey("s" + std::to_string(s), i), info);
            last = info;
        }
    for (auto _ : state) {
        auto t0 = Clock::now();
        dm->SaveGameState(last);  // writes settings, saves.json, and reads saves.json back
        state.SetIterationTime(Ms(t0, Clock::now()) / 1000.0);
    }
    // Where a save's time goes: the text, and the reading back that follows every save.
    {
        auto t0 = Clock::now();
        std::string text = WriteSaves(dm->levelInfo);
        auto t1 = Clock::now();
        OrderedMap<std::string, std::shared_ptr<SectionInfo>> back;
        std::string error;
        ReadSaves(text, back, &error);
        auto t2 = Clock::now();
        eng::Services::Get().data->WriteText("bench-copy.json", text);
        auto t3 = Clock::now();
        eng::Services::Get().data->Remove("bench-copy.json");
        state.counters["write_text_ms"] = Ms(t0, t1);
        state.counters["read_back_ms"] = Ms(t1, t2);
        state.counters["file_write_ms"] = Ms(t2, t3);
    }
    state.counters["records"] = static_cast<double>(dm->levelInfo.size());
    state.counters["saves_json_KiB"] = static_cast<double>(ReadFile(fs::path(Game().dir) / "saves.json").size()) / 1024.0;
    dm->levelInfo = keep;
    dm->SaveGameState(nullptr);
}
BENCHMARK(BM_Save10000Records)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(20));

// ---- catalogue load against simdjson -----------------------------------------------------------

const std::string& Catalogue20x500() {
    static const std::string text = BigCatalogue(20, 500);
    return text;
}

double GameLoadMs(const std::string& text) {
    auto t0 = Clock::now();
    OrderedMap<std::string, SectionData> cat;
    std::string error;
    bool ok = ReadCatalogue(text, cat, &error);
    double ms = Ms(t0, Clock::now());
    benchmark::DoNotOptimize(cat);
    return ok ? ms : -1;
}
double SimdjsonMs(simdjson::dom::parser& parser, const simdjson::padded_string& padded) {
    auto t0 = Clock::now();
    simdjson::dom::element doc;
    auto err = parser.parse(padded).get(doc);
    double ms = Ms(t0, Clock::now());
    benchmark::DoNotOptimize(doc);
    return err ? -1 : ms;
}

void BM_CatalogueLoad_Game(benchmark::State& state) {
    const auto& text = Catalogue20x500();
    for (auto _ : state) {
        double ms = GameLoadMs(text);
        if (ms < 0) {
            state.SkipWithError("the catalogue did not read");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["MiB"] = text.size() / 1048576.0;
}
BENCHMARK(BM_CatalogueLoad_Game)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CatalogueParse_Simdjson(benchmark::State& state) {
    simdjson::padded_string padded(Catalogue20x500());
    simdjson::dom::parser parser;
    for (auto _ : state) {
        double ms = SimdjsonMs(parser, padded);
        if (ms < 0) {
            state.SkipWithError("simdjson did not parse");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}
BENCHMARK(BM_CatalogueParse_Simdjson)->UseManualTime()->Unit(benchmark::kMillisecond);

// Both on the same bytes, interleaved; the ratio of the medians is the figure.
void BM_CatalogueLoad_RatioToSimdjson(benchmark::State& state) {
    const auto& text = Catalogue20x500();
    simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    std::vector<double> game, simd;
    for (auto _ : state) {
        game.push_back(GameLoadMs(text));
        simd.push_back(SimdjsonMs(parser, padded));
        state.SetIterationTime(game.back() / 1000.0);
    }
    std::sort(game.begin(), game.end());
    std::sort(simd.begin(), simd.end());
    double g = game[game.size() / 2], s = simd[simd.size() / 2];
    state.counters["game_ms"] = g;
    state.counters["simdjson_ms"] = s;
    state.counters["ratio"] = s > 0 ? g / s : 0;
}
BENCHMARK(BM_CatalogueLoad_RatioToSimdjson)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(15));

// The store's own load of the same catalogue from the data folder (read, parse, keep).
void BM_StoreLoadsCatalogue20x500(benchmark::State& state) {
    auto* dm = StoreOnStartMenu(state);
    if (!dm) return;
    auto* folder = eng::Services::Get().data;
    const std::string keep = folder->ReadText("Hindi.json").value_or("");
    folder->WriteText("Hindi.json", Catalogue20x500());
    for (auto _ : state) {
        auto t0 = Clock::now();
        dm->InitializePuzzleData();
        state.SetIterationTime(Ms(t0, Clock::now()) / 1000.0);
    }
    state.counters["sections"] = dm->SectionsData ? static_cast<double>(dm->SectionsData->size()) : 0;
    folder->WriteText("Hindi.json", keep);
    dm->InitializePuzzleData();
}
BENCHMARK(BM_StoreLoadsCatalogue20x500)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(15));

// ---- peak memory of a full play-through ------------------------------------------------------

// The real binary plays three riddles (tiles, every hint, the reveal button, the earn-coins and
// double-coins ads, the cross-promotion), the level list, settings and the directory at
// 720x1280; the peak resident memory of that process.
void BM_PlayThroughPeakMemory(benchmark::State& state) {
    auto res = eng::MakeResources();
    OrderedMap<std::string, SectionData> cat;
    std::string error;
    if (!ReadCatalogue(res->LoadText("Hindi.json").value_or(""), cat, &error) || !cat.find("ghar")) {
        state.SkipWithError("no packed catalogue");
        return;
    }
    auto units = [&](int level) {
        std::vector<std::string> out;
        for (auto& u : StaticBehaviors::SpaceInCharater(cat.find("ghar")->Levels[level].rightAnswer))
            if (u != " ") out.push_back(u);
        return out;
    };
    std::ostringstream s;
    s << "frames 3\ntap AcceptBtn\nframes 8\ntap SettingsBtn\nwait 0.5\ntap SoundRow\ntap SoundRow\ntap SettingsCloseBtn\nwait 0.5\n"
         "tap PlayBtn\nwait 0.6\ntap Section_0\nwait 0.5\ntap Row_0\nwait 1.5\n";
    for (auto& u : units(0)) s << "tap-text " << u << "\n";
    s << "wait 2\ntap DoubleCoinsBtn\nwait 6\ntap CloseAdBtn\nwait 3\ntap ContinueBtn\nwait 1.5\n";
    s << "tap HintReveal\nwait 0.5\ntap UseHintBtn\nwait 1\ntap HintRemove\nwait 0.5\ntap UseHintBtn\nwait 1\n";
    s << "wait 30\ntap EarnCoinsBtn\nwait 0.5\ntap WatchAdBtn\nwait 6\ntap CloseAdBtn\nwait 3\n";
    // The reveal button fills the last slot of riddle 2; riddle 3 goes to the solve hint.
    s << "tap RevealBtn\nwait 4\ntap ContinueBtn\nwait 1.5\n";
    // Every second riddle of a run brings the house cross-promotion first; close it.
    s << "wait 1\ntap PromoCloseBtn\nwait 0.5\n";
    s << "tap HintSolve\nwait 0.5\ntap UseHintBtn\nwait 5\ntap ContinueBtn\nwait 1.5\n";
    s << "tap BackBtn\nwait 1\nprint-scene\nquit\n";
    std::string dir = MakeTempDir("memory");
    fs::path script = fs::path(dir) / "play.txt";
    WriteFile(script, s.str());
    fs::path data = fs::path(dir) / "data";
    for (auto _ : state) {
        // A new player each time: the script starts at the consent screen.
        std::error_code ec;
        fs::remove_all(data, ec);
        fs::create_directories(data);
        // A smoke run plays the same script in a small window: the software renderer's cost of
        // a full-size view would make it take most of a minute in a Debug build.
        std::vector<std::string> args = {AKSHAR_BIN, "--headless", "--go-offline", "--window",
                                         benchmain::Smoke() ? "180x320" : "720x1280", "--seed", "9",
                                         "--data-dir", data.string(), "--script", script.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, (fs::path(dir) / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, (fs::path(dir) / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid;
        auto t0 = Clock::now();
        if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the game");
            return;
        }
        posix_spawn_file_actions_destroy(&fa);
        // The child's own peak: ru_maxrss of a spawned child also counts the parent's memory
        // at the moment of exec, so the high-water mark is read while it runs.
        const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
        long hwmKiB = 0;
        int status = 0;
        rusage ru{};
        for (;;) {
            std::istringstream st(ReadFile(statusFile));
            for (std::string line; std::getline(st, line);)
                if (line.rfind("VmHWM:", 0) == 0) hwmKiB = std::max(hwmKiB, std::atol(line.c_str() + 6));
            if (wait4(pid, &status, WNOHANG, &ru) == pid) break;
            usleep(5000);
        }
        state.SetIterationTime(Ms(t0, Clock::now()) / 1000.0);
        state.counters["peak_rss_MiB"] = hwmKiB / 1024.0;
        state.counters["ru_maxrss_MiB"] = ru.ru_maxrss / 1024.0;
        state.counters["exit_code"] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        const bool inList = ReadFile(fs::path(dir) / "out.txt").find("PuzzlesScene") != std::string::npos;
        state.counters["ended_in_list"] = inList ? 1 : 0;
        // The figure is for the whole game only: the script played to its end, three riddles solved.
        size_t solved = 0;
        {
            auto settings = nlohmann::json::parse(ReadFile(data / "settings.json"), nullptr, false);
            OrderedMap<std::string, std::shared_ptr<DataToSave>> progress;
            if (settings.is_object() && settings.contains("SOLVE_PUZZLES") && settings["SOLVE_PUZZLES"].is_string() &&
                ReadProgress(settings["SOLVE_PUZZLES"].get<std::string>(), progress, &error))
                if (auto* g = progress.find("ghar"); g && *g) solved = (*g)->solvedLevels.size();
        }
        state.counters["riddles_solved"] = static_cast<double>(solved);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::string err = ReadFile(fs::path(dir) / "err.txt");
            auto at = err.find("script line");
            state.SkipWithError(at == std::string::npos ? "the game failed" : err.substr(at, err.find('\n', at) - at).c_str());
            break;
        }
        if (!inList || solved != 3) {
            state.SkipWithError(("the play-through stopped short: " + std::to_string(solved) + " riddles solved" +
                                 (inList ? "" : ", not back in the level list"))
                                    .c_str());
            break;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_PlayThroughPeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(1));

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--cold-start-child") return ColdStartChild(argv[2], argv[3]);
    int rc = benchmain::Run(argc, argv);
    // The game goes down before the statics that hold it.
    if (eng::App::Get().running()) eng::App::Get().Shutdown();
    return rc;
}
