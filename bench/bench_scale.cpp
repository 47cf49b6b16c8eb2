// How the game grows with its catalogue: 507 riddles (the packed one), 5,000 and 50,000, in the
// packed catalogue's twelve sections. Each size runs in a fresh process (this program run
// again): exec to the first start-menu frame, opening the longest section's level list, a
// drawn frame of that list, one save after 1,000 riddles solved, and the process's peak memory.
// A second process per size downloads the catalogue from a local server through the loader,
// with the game's content checker, and times every loader frame until the start menu.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "contentcheck/ContentCheck.h"
#include "data/DataManager.h"
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/World.h"
#include "net/Firebase_Storage.h"
#include "screens/Screens.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }

// The packed catalogue grown to `riddles` riddles: its sections in their order, each section's
// riddles repeated (renumbered) so every section grows alike. 507 is the packed one as it is.
std::string Catalogue(int riddles) {
    auto res = eng::MakeResources();
    const std::string packed = res->LoadText("Hindi.json").value_or("{}");
    auto cat = nlohmann::ordered_json::parse(packed);
    int have = 0;
    for (auto& [k, s] : cat.items()) have += static_cast<int>(s["Levels"].size());
    if (riddles <= have) return packed;
    const int sections = static_cast<int>(cat.size());
    int left = riddles;
    int i = 0;
    for (auto& [k, s] : cat.items()) {
        const int want = left / (sections - i++);
        left -= want;
        auto pool = s["Levels"];
        nlohmann::ordered_json levels = nlohmann::ordered_json::array();
        for (int n = 0; n < want; ++n) {
            auto l = pool[static_cast<std::size_t>(n) % pool.size()];
            l["number"] = n + 1;
            levels.push_back(l);
        }
        s["Levels"] = levels;
    }
    return cat.dump();
}

long PeakKiB() {
    std::istringstream st(ReadFile("/proc/self/status"));
    for (std::string line; std::getline(st, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

eng::AppConfig Config(const std::string& dir) {
    eng::AppConfig cfg;
    cfg.headless = true;
    cfg.dataDir = dir;
    cfg.seed = 3;
    cfg.windowWidth = benchmain::View().width;
    cfg.windowHeight = benchmain::View().height;
    eng::Log::SetEcho(false);
    return cfg;
}

bool StepUntilStartMenuDrawn(int maxSteps, const std::function<void(double)>& eachFrame = nullptr) {
    auto& world = eng::World::Get();
    for (int i = 0; i < maxSteps; ++i) {
        auto t0 = Clock::now();
        eng::App::Get().Step();
        if (eachFrame) eachFrame(Ms(t0, Clock::now()));
        if (world.activeSceneName() == "StartMenu" && world.pendingSceneName().empty() && eng::App::Get().lastRenderMs() > 0) return true;
    }
    return false;
}

// The child's side, offline, a returning player: prints "start list_open list_frame save peak".
int StartChild(const std::string& dir, long long t0ns) {
    const auto spawned = Clock::time_point(Clock::duration(t0ns));
    eng::AppConfig cfg = Config(dir);
    cfg.offline = true;
    if (!eng::App::Get().Init(cfg)) return 2;
    RegisterScenes();
    eng::World::Get().LoadSceneImmediate("PrivacyPolicy");
    if (!StepUntilStartMenuDrawn(600)) return 3;
    const double start = Ms(spawned, Clock::now());
    auto* dm = DataManager::Instance;
    if (!dm || !dm->SectionsData || dm->SectionsData->empty()) return 4;
    std::string longest;
    std::size_t most = 0;
    for (auto& [key, section] : *dm->SectionsData)
        if (section.Levels.size() > most) most = section.Levels.size(), longest = key;
    dm->currentSectionName = longest;
    auto t1 = Clock::now();
    eng::World::Get().LoadSceneImmediate("PuzzlesScene");
    eng::App::Get().Step();
    const double open = Ms(t1, Clock::now());
    eng::App::Get().SetIdleSkip(false);
    std::vector<double> frames;
    for (int i = 0; i < 30; ++i) {
        auto t = Clock::now();
        eng::App::Get().Step();
        frames.push_back(Ms(t, Clock::now()));
    }
    std::sort(frames.begin(), frames.end());
    // 1,000 riddles solved across the sections, then one save.
    int solved = 0;
    std::shared_ptr<SectionInfo> last;
    for (auto& [key, section] : *dm->SectionsData) {
        auto progress = std::make_shared<DataToSave>();
        for (int n = 0; n < static_cast<int>(section.Levels.size()) && solved < 1000; n += 2, ++solved) {
            progress->solvedLevels.push_back(n);
            auto info = std::make_shared<SectionInfo>(key, n);
            dm->levelInfo.insert_or_assign(LevelKey(key, n), info);
            last = info;
        }
        dm->savedData.insert_or_assign(key, progress);
    }
    auto t2 = Clock::now();
    dm->SaveGameState(last);
    const double save = Ms(t2, Clock::now());
    std::printf("%.3f %.3f %.3f %.3f %ld %d\n", start, open, frames[frames.size() / 2], save, PeakKiB(), solved);
    std::fflush(stdout);
    std::_Exit(0);
}

// The child's side through the loader: the catalogue downloaded from `url`, checked by the
// content checker; prints "worst_loader_frame loader_frames loader_ms stored".
int LoaderChild(const std::string& dir, const std::string& base) {
    eng::AppConfig cfg = Config(dir);
    cfg.options["catalogue-url"] = base + "/Hindi.json";
    cfg.options["config-url"] = base + "/RemoteConfig.json";
    if (!eng::App::Get().Init(cfg)) return 2;
    RegisterScenes();
    Firebase_Storage::contentValidator = [](const std::string& text, bool catalogue) {
        return catalogue ? ContentCheck::CheckCatalogueText(text, nullptr) : ContentCheck::CheckConfigText(text);
    };
    eng::World::Get().LoadSceneImmediate("Loader");
    eng::App::Get().Step();  // the loader's first frame, built and drawn
    double worst = 0;
    int frames = 0;
    auto t0 = Clock::now();
    // Real time: the download and the check run beside the frames, at 30 frames a second.
    const bool ok = StepUntilStartMenuDrawn(100000, [&](double ms) {
        if (eng::World::Get().activeSceneName() == "Loader" && eng::World::Get().pendingSceneName().empty()) {
            worst = std::max(worst, ms);
            ++frames;
        }
        if (ms < 1000.0 / 30) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(1000.0 / 30 - ms));
    });
    if (!ok) return 3;
    const std::string stored = eng::Services::Get().data->ReadText("Hindi.json").value_or("");
    std::printf("%.3f %d %.3f %zu\n", worst, frames, Ms(t0, Clock::now()), stored.size());
    std::fflush(stdout);
    std::_Exit(0);
}

// Runs this program again with `args`; its first output line.
std::string RunChild(const std::vector<std::string>& extra) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return "";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    std::vector<std::string> args = {"/proc/self/exe"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("--view=" + benchmain::ViewName());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(pipefd[1]);
    std::string out;
    char buf[256];
    for (ssize_t n; rc == 0 && (n = read(pipefd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    close(pipefd[0]);
    int status = 0;
    if (rc == 0) waitpid(pid, &status, 0);
    return out;
}

std::string Folder(const std::string& catalogue) {
    char tmpl[] = "/tmp/akshar-bench-scale-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    auto res = eng::MakeResources();
    WriteFile(fs::path(dir) / "Hindi.json", catalogue);
    WriteFile(fs::path(dir) / "LocalRemoteConfig.json", res->LoadText("RemoteConfig.json").value_or("{}"));
    WriteFile(fs::path(dir) / "settings.json", R"({"PRIVACYPPSKEY": 0})");
    return dir;
}

const std::string& CatalogueOf(int riddles) {
    static std::map<int, std::string> made;
    auto it = made.find(riddles);
    if (it == made.end()) it = made.emplace(riddles, Catalogue(riddles)).first;
    return it->second;
}

void BM_Scale_Start(benchmark::State& state) {
    const int riddles = static_cast<int>(state.range(0));
    const std::string& catalogue = CatalogueOf(riddles);
    double open = 0, frame = 0, save = 0, peak = 0;
    int runs = 0;
    for (auto _ : state) {
        const std::string dir = Folder(catalogue);
        const std::string t0 = std::to_string(Clock::now().time_since_epoch().count());
        std::string out = RunChild({"--scale-start-child", dir, t0});
        std::error_code ec;
        fs::remove_all(dir, ec);
        double s = -1, o = 0, f = 0, sv = 0;
        long kib = 0;
        int solved = 0;
        if (std::sscanf(out.c_str(), "%lf %lf %lf %lf %ld %d", &s, &o, &f, &sv, &kib, &solved) != 6 || s < 0) {
            state.SkipWithError("the child did not reach the start menu");
            return;
        }
        state.SetIterationTime(s / 1000.0);
        open += o, frame += f, save += sv, peak = std::max(peak, kib / 1024.0);
        ++runs;
    }
    state.counters["list_open_ms"] = open / runs;
    state.counters["list_frame_ms"] = frame / runs;
    state.counters["save_1000_solved_ms"] = save / runs;
    state.counters["peak_MiB"] = peak;
    state.counters["catalogue_MiB"] = static_cast<double>(catalogue.size()) / 1048576.0;
    state.SetLabel(std::to_string(riddles) + " riddles " + benchmain::ViewName());
}

void BM_Scale_LoaderCheck(benchmark::State& state) {
    const int riddles = static_cast<int>(state.range(0));
    const std::string& catalogue = CatalogueOf(riddles);
    httplib::Server server;
    const std::string config = eng::MakeResources()->LoadText("RemoteConfig.json").value_or("{}");
    server.Get("/Hindi.json", [&](const httplib::Request&, httplib::Response& res) { res.set_content(catalogue, "application/json"); });
    server.Get("/RemoteConfig.json", [&](const httplib::Request&, httplib::Response& res) { res.set_content(config, "application/json"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    double frames = 0, total = 0;
    int runs = 0;
    bool stored = true;
    for (auto _ : state) {
        const std::string dir = Folder(CatalogueOf(507));
        std::string out = RunChild({"--scale-loader-child", dir, "http://127.0.0.1:" + std::to_string(port)});
        std::error_code ec;
        fs::remove_all(dir, ec);
        double worst = -1, ms = 0;
        int n = 0;
        std::size_t size = 0;
        if (std::sscanf(out.c_str(), "%lf %d %lf %zu", &worst, &n, &ms, &size) != 4 || worst < 0) {
            state.SkipWithError("the loader never reached the start menu");
            break;
        }
        stored = stored && size == catalogue.size();
        state.SetIterationTime(worst / 1000.0);
        frames += n, total += ms;
        ++runs;
    }
    server.stop();
    serving.join();
    if (!runs) return;
    // A catalogue over the download cap is not stored; that is a figure too, not an error.
    state.counters["stored"] = stored ? 1 : 0;
    state.counters["loader_frames"] = frames / runs;
    state.counters["loader_ms"] = total / runs;
    state.SetLabel("worst loader frame, " + std::to_string(riddles) + " riddles");
}

// In a smoke run the packed catalogue only: the larger ones take a Debug build most of a minute.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(507);
    if (!benchmain::Smoke()) b->Arg(5000)->Arg(50000);
}
BENCHMARK(BM_Scale_Start)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(3));
// And 20,000 for the loader: the largest of these under the 8 MiB download cap (50,000 riddles
// are 15 MiB: refused while downloading, never checked).
void LoaderSizes(benchmark::internal::Benchmark* b) {
    Sizes(b);
    if (!benchmain::Smoke()) b->Arg(20000);
}
BENCHMARK(BM_Scale_LoaderCheck)->Apply(LoaderSizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchmain::Iterations(3));

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--scale-start-child") return StartChild(argv[2], std::atoll(argv[3]));
    if (argc >= 4 && std::string(argv[1]) == "--scale-loader-child") return LoaderChild(argv[2], argv[3]);
    return benchmain::Run(argc, argv);
}
