// The real game binary, killed with SIGKILL at random (seeded) moments while it plays and
// saves. After every kill each file in the data folder must still read, and nothing the last
// finished save held may be gone: no solved riddle, no coin.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/Formats.h"
#include "data/StaticBehaviors.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::optional<std::string> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The riddles the script plays, in order: the packed catalogue's first section.
struct Riddle {
    std::vector<std::string> units;
    int cost = 0;
};

std::vector<Riddle> PackedRiddles(const std::string& section, int count) {
    auto text = ReadFile(fs::path(AKSHAR_SOURCE_ROOT) / "assets" / "Hindi.json");
    EXPECT_TRUE(text.has_value());
    OrderedMap<std::string, SectionData> catalogue;
    std::string error;
    EXPECT_TRUE(text && ReadCatalogue(*text, catalogue, &error)) << error;
    std::vector<Riddle> out;
    auto* s = catalogue.find(section);
    if (!s) return out;
    for (int i = 0; i < count && i < static_cast<int>(s->Levels.size()); ++i) {
        Riddle r;
        for (auto& u : StaticBehaviors::SpaceInCharater(s->Levels[i].rightAnswer))
            if (u != " ") r.units.push_back(u);
        r.cost = s->Levels[i].cost;
        out.push_back(r);
    }
    return out;
}

constexpr int kStartCoins = 40;  // the packed configuration's
constexpr int kChainRiddles = 6;  // rows past this would need the list scrolled
constexpr int kRiddlesPerRun = 1;

// What the folder says, read the way a fresh start would need to read it.
struct Observed {
    std::string problem;  // empty: everything read
    std::set<std::string> files;
    bool consentGiven = false;
    int coins = kStartCoins;
    std::vector<int> solved;
};

Observed Inspect(const fs::path& dir) {
    Observed o;
    auto fail = [&](const std::string& why) {
        if (o.problem.empty()) o.problem = why;
    };
    for (const char* name : {"settings.json", "saves.json", "Hindi.json", "LocalRemoteConfig.json"})
        if (fs::exists(dir / name)) o.files.insert(name);
    // A killed write may leave its temporary file until the next write of that file clears it;
    // more than one per file means they pile up. A file moved aside means a start found one
    // that did not read.
    int temporaries = 0;
    for (auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        if (n.find(".tmp") != std::string::npos) ++temporaries;
        if (n.find(".corrupt") != std::string::npos) fail("a start found a damaged file and moved it aside: " + n);
    }
    if (temporaries > 4) fail(std::to_string(temporaries) + " temporary files left behind");
    if (auto t = ReadFile(dir / "settings.json")) {
        json j = json::parse(*t, nullptr, false);
        if (!j.is_object()) {
            fail("settings.json does not read: " + t->substr(0, 80));
        } else {
            if (j.contains("SOLVE_PUZZLES.unreadable")) fail("a start found SOLVE_PUZZLES unreadable");
            if (j.contains("PRIVACYPPSKEY")) o.consentGiven = j["PRIVACYPPSKEY"] == 0;
            if (j.contains("COINS")) {
                if (!j["COINS"].is_number_integer()) fail("COINS is not a number");
                else o.coins = j["COINS"];
            }
            if (j.contains("SOLVE_PUZZLES")) {
                if (!j["SOLVE_PUZZLES"].is_string()) {
                    fail("SOLVE_PUZZLES is not a string");
                } else {
                    OrderedMap<std::string, std::shared_ptr<DataToSave>> progress;
                    std::string error;
                    if (!ReadProgress(j["SOLVE_PUZZLES"].get<std::string>(), progress, &error))
                        fail("SOLVE_PUZZLES does not read: " + error);
                    else if (auto* g = progress.find("ghar"); g && *g)
                        o.solved = (*g)->solvedLevels;
                }
            }
        }
    }
    if (auto t = ReadFile(dir / "saves.json")) {
        OrderedMap<std::string, std::shared_ptr<SectionInfo>> saves;
        std::string error;
        if (!ReadSaves(*t, saves, &error)) fail("saves.json does not read: " + error);
    }
    if (auto t = ReadFile(dir / "Hindi.json")) {
        OrderedMap<std::string, SectionData> c;
        std::string error;
        if (!ReadCatalogue(*t, c, &error) || !c.find("ghar")) fail("Hindi.json does not read: " + error);
    }
    if (auto t = ReadFile(dir / "LocalRemoteConfig.json")) {
        RemoteConfig c;
        std::string error;
        if (!ReadRemoteConfig(*t, c, &error)) fail("LocalRemoteConfig.json does not read: " + error);
    }
    return o;
}

// A script from where the folder stands: consent if still asked, the first unsolved row, then
// up to kRiddlesPerRun riddles spelled tile by tile. A scene name is printed once each riddle's
// coins have landed and its continue button was there to tap, so stdout counts what was achieved.
std::string ScriptFor(const Observed& o, const std::vector<Riddle>& riddles) {
    std::ostringstream s;
    s << "frames 3\n";
    if (!o.consentGiven) s << "tap AcceptBtn\n";
    s << "frames 8\ntap PlayBtn\nwait 0.6\ntap Section_0\nframes 4\n";
    int next = static_cast<int>(o.solved.size());
    s << "tap Row_" << next << "\n";
    for (int k = next; k < next + kRiddlesPerRun && k < static_cast<int>(riddles.size()); ++k) {
        s << "wait 1.2\n";
        for (auto& u : riddles[k].units) s << "tap-text " << u << "\n";
        s << "wait 3\ntap ContinueBtn\nprint-scene\nframes 4\n";
    }
    s << "quit\n";
    return s.str();
}

struct RunResult {
    bool killed = false;
    int exitCode = 0;
    int markers = 0;
    std::string out, err;
};

// Runs the game on dir with the script; kills it after killAfter seconds unless it ended first.
RunResult RunGame(const fs::path& dir, const fs::path& work, const std::string& script, double killAfter) {
    fs::path scriptPath = work / "script.txt", outPath = work / "out.txt", errPath = work / "err.txt";
    { std::ofstream(scriptPath) << script; }
    std::vector<std::string> args = {"/usr/bin/stdbuf", "-oL", AKSHAR_BIN,   "--headless", "--offline", "--seed", "7",
                                     "--data-dir",      dir.string(), "--script", scriptPath.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envs = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + work.string(),
                                     "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    RunResult r;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        r.exitCode = -1;
        r.err = "spawn failed";
        return r;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(killAfter);
    int status = 0;
    bool done = false;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            done = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!done) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(outPath).value_or("");
    r.err = ReadFile(errPath).value_or("");
    std::istringstream lines(r.out);
    for (std::string l; std::getline(lines, l);) r.markers += l.find("Scene") != std::string::npos ? 1 : 0;
    return r;
}

struct Tally {
    std::mutex mu;
    int kills = 0, naturalEnds = 0, scriptFailures = 0, riddlesSolved = 0, chains = 0;
    std::vector<std::string> failures;
    std::vector<double> killMoments;
    void Fail(const std::string& s) {
        std::lock_guard<std::mutex> lock(mu);
        if (failures.size() < 20) failures.push_back(s);
    }
};

// One worker: chains of launches on a fresh folder, killed until the chain's riddles are all
// solved, then a new folder.
void Worker(int id, int kills, unsigned seed, double runSeconds, const std::vector<Riddle>& riddles, const fs::path& root,
            Tally& tally) {
    std::mt19937 rng(seed);
    // Anywhere in a run: start-up writes, the riddle's completion save, the coin flight, the
    // quit; a few runs end by themselves first.
    std::uniform_real_distribution<double> moment(0.02, runSeconds * 1.05);
    fs::path work = root / ("w" + std::to_string(id));
    int chain = 0;
    int done = 0, launches = 0;
    while (done < kills) {
        fs::path dir = work / ("data" + std::to_string(chain++));
        fs::create_directories(dir);
        {
            std::lock_guard<std::mutex> lock(tally.mu);
            ++tally.chains;
        }
        Observed before = Inspect(dir);
        int stalls = 0;
        while (done < kills && static_cast<int>(before.solved.size()) < kChainRiddles) {
            double at = moment(rng);
            RunResult r = RunGame(dir, work, ScriptFor(before, riddles), at);
            Observed after = Inspect(dir);
            std::string tag = "worker " + std::to_string(id) + " " + dir.filename().string() + " kill at " +
                              std::to_string(at) + " s: ";
            if (!after.problem.empty()) tally.Fail(tag + after.problem);
            for (auto& f : before.files)
                if (!after.files.count(f)) tally.Fail(tag + f + " is gone");
            // Nothing solved before may be lost; every riddle the run reported solved is kept.
            for (int lvl : before.solved)
                if (std::find(after.solved.begin(), after.solved.end(), lvl) == after.solved.end())
                    tally.Fail(tag + "riddle " + std::to_string(lvl) + " no longer solved");
            int reported = std::min<int>(r.markers, kChainRiddles - static_cast<int>(before.solved.size()));
            if (static_cast<int>(after.solved.size()) < static_cast<int>(before.solved.size()) + reported)
                tally.Fail(tag + "run reported " + std::to_string(reported) + " solved, folder has " +
                           std::to_string(after.solved.size()) + " (was " + std::to_string(before.solved.size()) +
                           "); out: " + r.out + " err: " + r.err.substr(0, 300));
            int earned = 0;
            for (int k = 0; k < reported; ++k) earned += riddles[before.solved.size() + k].cost;
            if (after.coins < before.coins + earned)
                tally.Fail(tag + "coins " + std::to_string(after.coins) + " < " + std::to_string(before.coins) + " + " +
                           std::to_string(earned));
            {
                std::lock_guard<std::mutex> lock(tally.mu);
                tally.riddlesSolved += static_cast<int>(after.solved.size() - std::min(after.solved.size(), before.solved.size()));
                if (r.killed) {
                    ++tally.kills;
                    tally.killMoments.push_back(at);
                } else if (r.exitCode == 0) {
                    ++tally.naturalEnds;
                } else {
                    ++tally.scriptFailures;
                }
            }
            if (!r.killed && r.exitCode != 0)
                tally.Fail(tag + "the game ended with " + std::to_string(r.exitCode) + ": " + r.err.substr(0, 300));
            // A run that ended by itself saved at its quit: exactly what it reported.
            if (!r.killed && r.exitCode == 0 && (after.coins != before.coins + earned ||
                                                 after.solved.size() != before.solved.size() + reported))
                tally.Fail(tag + "a finished run left coins " + std::to_string(after.coins) + " and " +
                           std::to_string(after.solved.size()) + " solved; expected " + std::to_string(before.coins + earned) +
                           " and " + std::to_string(before.solved.size() + reported));
            done += r.killed ? 1 : 0;
            if (++launches > kills * 2) {
                tally.Fail(tag + "too few runs were still going when killed");
                return;
            }
            stalls = after.solved.size() > before.solved.size() ? 0 : stalls + 1;
            if (stalls > 25) {
                tally.Fail(tag + "no progress in 25 launches");
                break;
            }
            before = after;
        }
    }
}

TEST(KillTest, SigkillAtRandomMomentsLosesNoSavedProgress) {
#if defined(__SANITIZE_ADDRESS__)
    // 200 kills of a sanitized game take minutes; the Debug suite runs this loop on the same code.
    GTEST_SKIP() << "the kill loop runs in the Debug suite";
#endif
    const auto riddles = PackedRiddles("ghar", kChainRiddles);
    ASSERT_EQ(static_cast<int>(riddles.size()), kChainRiddles);
    // On tmpfs when there is one: a kill tests the process, not the disk, and the game syncs
    // every write, which on a real disk makes the runs wait rather than play.
    std::string base = fs::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::string pattern = base + "/akshar-kill-XXXXXX";
    std::vector<char> tmpl(pattern.begin(), pattern.end());
    tmpl.push_back(0);
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    fs::path root = tmpl.data();

    // Launches run in parallel, one per core this process may use (each is one busy thread).
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 2;
    const int workers = std::clamp(cores, 2, 6);
    // How long one undisturbed run takes here sets the range of kill moments.
    double runSeconds = 0;
    {
        fs::path work = root / "calibrate";
        fs::create_directories(work / "data");
        auto c0 = std::chrono::steady_clock::now();
        RunResult r = RunGame(work / "data", work, ScriptFor(Observed{}, riddles), 60);
        runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - c0).count();
        ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 300);
        ASSERT_EQ(r.markers, 1) << "the script did not solve its riddle: " << r.out << r.err.substr(0, 300);
        Observed o = Inspect(work / "data");
        ASSERT_EQ(o.solved, std::vector<int>{0});
        ASSERT_EQ(o.coins, kStartCoins + riddles[0].cost);
    }
    const int killsEach = (200 + workers - 1) / workers + 1;
    Tally tally;
    auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&, w] { Worker(w, killsEach, 1000u + static_cast<unsigned>(w), runSeconds, riddles, root, tally); });
    for (auto& t : threads) t.join();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::cout << "[ kills    ] " << workers << " workers, a run takes " << runSeconds << " s; " << tally.kills << " kills, " << tally.naturalEnds << " runs ended by themselves, "
              << tally.scriptFailures << " ended with an error, " << tally.riddlesSolved << " riddles solved in "
              << tally.chains << " folders, " << seconds << " s\n";
    for (auto& f : tally.failures) ADD_FAILURE() << f;
    EXPECT_GE(tally.kills, 200);
    EXPECT_GT(tally.riddlesSolved, 20) << "the runs hardly played: the kills prove little";

    // Whatever the kills left, the game still starts on it and plays a riddle: each worker's
    // last folder, the one its kills ended in.
    std::vector<RunResult> finals(workers);
    std::vector<std::string> finalDirs(workers);
    threads.clear();
    for (int w = 0; w < workers; ++w) {
        fs::path work = root / ("w" + std::to_string(w));
        fs::path last;
        for (auto& entry : fs::directory_iterator(work))
            if (entry.is_directory() && (last.empty() || entry.path().filename().string().size() > last.filename().string().size() ||
                                         (entry.path().filename().string().size() == last.filename().string().size() &&
                                          entry.path().filename() > last.filename())))
                last = entry.path();
        Observed o = Inspect(last);
        if (static_cast<int>(o.solved.size()) >= kChainRiddles) continue;
        finalDirs[w] = last.string();
        threads.emplace_back([&, w, work, last, o] { finals[w] = RunGame(last, work, ScriptFor(o, riddles), 60); });
    }
    for (auto& t : threads) t.join();
    for (int w = 0; w < workers; ++w) {
        if (finalDirs[w].empty()) continue;
        EXPECT_EQ(finals[w].exitCode, 0) << finalDirs[w] << ": " << finals[w].err.substr(0, 300);
        EXPECT_GE(finals[w].markers, 1) << finalDirs[w] << " played no riddle after the kills";
    }
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
