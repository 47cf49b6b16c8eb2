// The real game binary, killed with SIGKILL while it plays and saves: at random (seeded)
// moments, and in the middle of a write to its data folder (write_faults.cc, preloaded, stores
// half of the chosen write and kills the process). After every kill each file in the data
// folder must still read, and nothing the last finished save held may be gone: no solved
// riddle, no coin, no consent. A second test takes the store's temporary file away and checks
// that the same loop reports every kill as damage.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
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
    std::map<std::string, ino_t> inodes;  // a finished replace of a file gives it a new one
    std::set<std::string> temporaries;    // "NAME.tmp..." files
    bool consentGiven = false;
    int coins = kStartCoins;
    std::vector<int> solved;
};

// The file a temporary file was written for ("settings.json.tmp-42" -> "settings.json").
std::string TemporaryOf(const std::string& name) { return name.substr(0, name.find(".tmp")); }

Observed Inspect(const fs::path& dir) {
    Observed o;
    auto fail = [&](const std::string& why) {
        if (o.problem.empty()) o.problem = why;
    };
    for (const char* name : {"settings.json", "settings.last-good.json", "saves.json", "Hindi.json", "LocalRemoteConfig.json"}) {
        struct stat st {};
        if (::stat((dir / name).c_str(), &st) != 0) continue;
        o.files.insert(name);
        o.inodes[name] = st.st_ino;
    }
    // A file moved aside means a start found one that did not read.
    for (auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        if (n.find(".tmp") != std::string::npos) o.temporaries.insert(n);
        if (n.find(".corrupt") != std::string::npos) fail("a start found a damaged file and moved it aside: " + n);
    }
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
    // The copy a damaged settings.json is read from must read as well.
    if (auto t = ReadFile(dir / "settings.last-good.json"); t && !json::parse(*t, nullptr, false).is_object())
        fail("settings.last-good.json does not read: " + t->substr(0, 80));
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
// up to kRiddlesPerRun riddles spelled tile by tile. The scene name is printed once each riddle is
// recorded and its coins have landed (from then on both must be on disk), then the continue
// button is tapped a few frames later; stdout counts what was achieved.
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
        s << "wait 3\nprint-scene\nframes 20\ntap ContinueBtn\nframes 4\n";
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

// How a run is ended early: SIGKILL after killAfter seconds, or inside its dieAtWrite-th write
// to the folder (0: none). inPlace takes the store's temporary file away.
struct Fault {
    double killAfter = 60;
    long dieAtWrite = 0;
    std::string dieIn;  // count only the writes to this file (its temporary included)
    bool inPlace = false;
};

// Runs the game on dir with the script, with write_faults.cc preloaded; writeLog (when given)
// gets one line per write to the folder.
RunResult RunGame(const fs::path& dir, const fs::path& work, const std::string& script, const Fault& fault,
                  const fs::path& writeLog = {}) {
    fs::path scriptPath = work / "script.txt", outPath = work / "out.txt", errPath = work / "err.txt";
    { std::ofstream(scriptPath) << script; }
    std::vector<std::string> args = {"/usr/bin/stdbuf", "-oL", AKSHAR_BIN,   "--headless", "--offline", "--seed", "7",
                                     "--data-dir",      dir.string(), "--script", scriptPath.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envs = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + work.string(),
                                     "PATH=/usr/bin:/bin", std::string("LD_PRELOAD=") + AKSHAR_WRITE_FAULTS,
                                     "AKSHAR_FAULTS_DIR=" + dir.string()};
    if (fault.dieAtWrite > 0) envs.push_back("AKSHAR_FAULTS_DIE_AT_WRITE=" + std::to_string(fault.dieAtWrite));
    if (!fault.dieIn.empty()) envs.push_back("AKSHAR_FAULTS_DIE_IN=" + fault.dieIn);
    if (fault.inPlace) envs.push_back("AKSHAR_FAULTS_IN_PLACE=1");
    if (!writeLog.empty()) envs.push_back("AKSHAR_FAULTS_LOG=" + writeLog.string());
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
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(fault.killAfter);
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

// What one run did to the folder, against what it reported: empty when all is as it must be.
std::vector<std::string> Problems(const Observed& before, const Observed& after, const RunResult& r,
                                  const std::vector<Riddle>& riddles) {
    std::vector<std::string> out;
    if (!after.problem.empty()) out.push_back(after.problem);
    for (auto& f : before.files)
        if (!after.files.count(f)) out.push_back(f + " is gone");
    if (before.consentGiven && !after.consentGiven) out.push_back("consent was given and is asked again");
    // Nothing solved before may be lost; every riddle the run reported is kept, with its coins.
    for (int lvl : before.solved)
        if (std::find(after.solved.begin(), after.solved.end(), lvl) == after.solved.end())
            out.push_back("riddle " + std::to_string(lvl) + " no longer solved");
    const int had = static_cast<int>(before.solved.size());
    const int reported = std::min<int>(r.markers, kChainRiddles - had);
    if (static_cast<int>(after.solved.size()) < had + reported)
        out.push_back("run reported " + std::to_string(reported) + " solved, folder has " + std::to_string(after.solved.size()) +
                      " (was " + std::to_string(had) + "); out: " + r.out + " err: " + r.err.substr(0, 300));
    int earned = 0;
    for (int k = 0; k < reported; ++k) earned += riddles[had + k].cost;
    if (after.coins < before.coins + earned)
        out.push_back("coins " + std::to_string(after.coins) + " < " + std::to_string(before.coins) + " + " + std::to_string(earned));
    // And no coin is paid that a riddle solved in this run did not pay: a coin counted twice, or
    // paid for a riddle that is not recorded, shows here.
    int payable = 0;
    for (int lvl : after.solved)
        if (std::find(before.solved.begin(), before.solved.end(), lvl) == before.solved.end() && lvl >= 0 &&
            lvl < static_cast<int>(riddles.size()))
            payable += riddles[lvl].cost;
    if (after.coins > before.coins + payable)
        out.push_back("coins " + std::to_string(after.coins) + " > " + std::to_string(before.coins) + " + " +
                      std::to_string(payable) + " the newly solved riddles pay");
    // A killed write may leave its temporary file, one at most since a run dies in one write; a
    // finished write of a file clears those its file had, so they never pile up.
    std::vector<std::string> added;
    for (auto& t : after.temporaries)
        if (!before.temporaries.count(t)) added.push_back(t);
    const bool finished = !r.killed && r.exitCode == 0;
    if (added.size() > (finished ? 0u : 1u))
        out.push_back(std::to_string(added.size()) + " new temporary files, first " + added.front());
    if (finished) {
        for (auto& t : before.temporaries) {
            std::string file = TemporaryOf(t);
            auto b = before.inodes.find(file), a = after.inodes.find(file);
            bool rewritten = a != after.inodes.end() && (b == before.inodes.end() || a->second != b->second);
            if (rewritten && after.temporaries.count(t)) out.push_back(t + " is still there after " + file + " was written");
        }
        // A run that ended by itself saved at its quit: exactly what it reported.
        if (after.coins != before.coins + earned || static_cast<int>(after.solved.size()) != had + reported)
            out.push_back("a finished run left coins " + std::to_string(after.coins) + " and " + std::to_string(after.solved.size()) +
                          " solved; expected " + std::to_string(before.coins + earned) + " and " + std::to_string(had + reported));
    }
    if (!r.killed && r.exitCode != 0) out.push_back("the game ended with " + std::to_string(r.exitCode) + ": " + r.err.substr(0, 300));
    return out;
}

struct Tally {
    std::mutex mu;
    int momentKills = 0, writeKills = 0, naturalEnds = 0, scriptFailures = 0, riddlesSolved = 0, chains = 0;
    int flaggedWriteKills = 0;  // write kills after which Problems() found something
    std::vector<std::string> failures;
    void Fail(const std::string& s) {
        std::lock_guard<std::mutex> lock(mu);
        if (failures.size() < 20) failures.push_back(s);
    }
    int kills() const { return momentKills + writeKills; }
};

struct Plan {
    int kills = 0;            // per worker
    double runSeconds = 1;    // an undisturbed run
    long writesPerRun = 1;    // the writes of an undisturbed first run
    bool everyKillInAWrite = false;  // else every second one
    bool inPlace = false;
};

// One worker: chains of launches on a fresh folder, killed until the chain's riddles are all
// solved, then a new folder.
void Worker(int id, unsigned seed, const Plan& plan, const std::vector<Riddle>& riddles, const fs::path& root, Tally& tally) {
    std::mt19937 rng(seed);
    // Anywhere in a run: start-up writes, the riddle's completion save, the coin flight, the
    // quit; a few runs end by themselves first.
    std::uniform_real_distribution<double> moment(0.02, plan.runSeconds * 1.05);
    // Any of a run's writes; later runs write less than the first, so some end by themselves.
    std::uniform_int_distribution<long> write(1, plan.writesPerRun);
    fs::path work = root / ("w" + std::to_string(id));
    int chain = 0;
    int done = 0, launches = 0;
    while (done < plan.kills) {
        fs::path dir = work / ("data" + std::to_string(chain++));
        fs::create_directories(dir);
        {
            std::lock_guard<std::mutex> lock(tally.mu);
            ++tally.chains;
        }
        Observed before = Inspect(dir);
        int stalls = 0;
        while (done < plan.kills && static_cast<int>(before.solved.size()) < kChainRiddles) {
            Fault fault;
            fault.inPlace = plan.inPlace;
            const bool inWrite = plan.everyKillInAWrite || launches % 2 == 1;
            if (inWrite)
                fault.dieAtWrite = write(rng);
            else
                fault.killAfter = moment(rng);
            RunResult r = RunGame(dir, work, ScriptFor(before, riddles), fault);
            Observed after = Inspect(dir);
            std::string tag = "worker " + std::to_string(id) + " " + dir.filename().string() + " " +
                              (inWrite ? "to die in write " + std::to_string(fault.dieAtWrite)
                                       : "to be killed at " + std::to_string(fault.killAfter) + " s") +
                              (r.killed ? "" : " (ended first)") + ": ";
            auto problems = Problems(before, after, r, riddles);
            for (auto& p : problems) tally.Fail(tag + p);
            {
                std::lock_guard<std::mutex> lock(tally.mu);
                tally.riddlesSolved += static_cast<int>(after.solved.size() - std::min(after.solved.size(), before.solved.size()));
                if (r.killed && inWrite) {
                    ++tally.writeKills;
                    tally.flaggedWriteKills += problems.empty() ? 0 : 1;
                } else if (r.killed) {
                    ++tally.momentKills;
                } else if (r.exitCode == 0) {
                    ++tally.naturalEnds;
                } else {
                    ++tally.scriptFailures;
                }
            }
            done += r.killed ? 1 : 0;
            if (++launches > plan.kills * 2) {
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

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // 200 kills of a sanitized game take minutes, and a preloaded library would come before
        // the sanitizer's runtime; the Debug suite runs these on the same code.
        GTEST_SKIP() << "the kill loop runs in the Debug suite";
#endif
        riddles = PackedRiddles("ghar", kChainRiddles);
        ASSERT_EQ(static_cast<int>(riddles.size()), kChainRiddles);
        // On tmpfs when there is one: a kill tests the process, not the disk, and the game syncs
        // every write, which on a real disk makes the runs wait rather than play.
        std::string base = fs::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/akshar-kill-XXXXXX";
        std::vector<char> tmpl(pattern.begin(), pattern.end());
        tmpl.push_back(0);
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl.data();
        // Launches run in parallel, one per core this process may use (each is one busy thread).
        cpu_set_t cpus;
        CPU_ZERO(&cpus);
        int cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 2;
        workers = std::clamp(cores, 2, 6);
        // One undisturbed run sets the range of kill moments and of writes to die in.
        fs::path work = root / "calibrate";
        fs::create_directories(work / "data");
        auto c0 = std::chrono::steady_clock::now();
        RunResult r = RunGame(work / "data", work, ScriptFor(Observed{}, riddles), Fault{}, work / "writes.txt");
        plan.runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - c0).count();
        ASSERT_EQ(r.exitCode, 0) << r.err.substr(0, 300);
        ASSERT_EQ(r.markers, 1) << "the script did not solve its riddle: " << r.out << r.err.substr(0, 300);
        Observed o = Inspect(work / "data");
        ASSERT_EQ(o.solved, std::vector<int>{0});
        ASSERT_EQ(o.coins, kStartCoins + riddles[0].cost);
        std::istringstream log(ReadFile(work / "writes.txt").value_or(""));
        plan.writesPerRun = 0;
        for (std::string l; std::getline(log, l);) ++plan.writesPerRun;
        // Consent, the restored catalogue and configuration, the riddle's saves, every landing coin.
        ASSERT_GE(plan.writesPerRun, 8) << "write_faults.cc saw too few writes: is it preloaded?";
    }
    void TearDown() override {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
    void RunWorkers() {
        std::vector<std::thread> threads;
        for (int w = 0; w < workers; ++w)
            threads.emplace_back([&, w] { Worker(w, 1000u + static_cast<unsigned>(w), plan, riddles, root, tally); });
        for (auto& t : threads) t.join();
    }

    std::vector<Riddle> riddles;
    fs::path root;
    int workers = 2;
    Plan plan;
    Tally tally;
};

TEST_F(KillTest, SigkillAtRandomMomentsAndInsideWritesLosesNoSavedProgress) {
    plan.kills = (200 + workers - 1) / workers + 1;
    auto t0 = std::chrono::steady_clock::now();
    RunWorkers();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();

    std::cout << "[ kills    ] " << workers << " workers, a run takes " << plan.runSeconds << " s and writes "
              << plan.writesPerRun << " times; " << tally.momentKills << " kills at a moment, " << tally.writeKills
              << " inside a write, " << tally.naturalEnds << " runs ended by themselves, " << tally.scriptFailures
              << " ended with an error, " << tally.riddlesSolved << " riddles solved in " << tally.chains << " folders, "
              << seconds << " s\n";
    for (auto& f : tally.failures) ADD_FAILURE() << f;
    EXPECT_GE(tally.kills(), 200);
    EXPECT_GE(tally.writeKills, 60) << "too few kills landed inside a write";
    EXPECT_GT(tally.riddlesSolved, 20) << "the runs hardly played: the kills prove little";

    // Whatever the kills left, the game still starts on it and plays a riddle: each worker's
    // last folder, the one its kills ended in. Its quit clears what temporaries it replaced.
    std::vector<std::thread> threads;
    std::vector<RunResult> finals(workers);
    std::vector<Observed> befores(workers);
    std::vector<fs::path> finalDirs(workers);
    for (int w = 0; w < workers; ++w) {
        fs::path work = root / ("w" + std::to_string(w));
        fs::path last;
        for (auto& entry : fs::directory_iterator(work))
            if (entry.is_directory() && (last.empty() || entry.path().filename().string().size() > last.filename().string().size() ||
                                         (entry.path().filename().string().size() == last.filename().string().size() &&
                                          entry.path().filename() > last.filename())))
                last = entry.path();
        befores[w] = Inspect(last);
        if (static_cast<int>(befores[w].solved.size()) >= kChainRiddles) continue;
        finalDirs[w] = last;
        threads.emplace_back([&, w, work, last] { finals[w] = RunGame(last, work, ScriptFor(befores[w], riddles), Fault{}); });
    }
    for (auto& t : threads) t.join();
    for (int w = 0; w < workers; ++w) {
        if (finalDirs[w].empty()) continue;
        EXPECT_EQ(finals[w].exitCode, 0) << finalDirs[w] << ": " << finals[w].err.substr(0, 300);
        EXPECT_GE(finals[w].markers, 1) << finalDirs[w] << " played no riddle after the kills";
        for (auto& p : Problems(befores[w], Inspect(finalDirs[w]), finals[w], riddles)) ADD_FAILURE() << finalDirs[w] << ": " << p;
    }
}

// The loop must see a store that writes in place: with the temporary file taken away, every kill
// inside a write leaves a file cut short, and the loop reports each one.
TEST_F(KillTest, TheLoopReportsEveryKillOfAStoreThatWritesInPlace) {
    plan.kills = 8;
    plan.everyKillInAWrite = true;
    plan.inPlace = true;
    RunWorkers();
    std::cout << "[ in place ] " << tally.writeKills << " kills inside a write, " << tally.flaggedWriteKills
              << " reported; first: " << (tally.failures.empty() ? std::string("(none)") : tally.failures.front()) << "\n";
    EXPECT_GE(tally.writeKills, workers * plan.kills);
    EXPECT_EQ(tally.flaggedWriteKills, tally.writeKills) << "a kill inside an in-place write went unreported";
}

// The first save of a new player writes the section progress into settings.json, then
// saves.json. Killed between the two, the folder holds a solved riddle in SOLVE_PUZZLES and no
// saves.json; the next start must still count the riddle solved, and keep it through its own save.
TEST_F(KillTest, AKillInsideTheFirstSavesWriteKeepsTheSolvedRiddle) {
    fs::path work = root / "first-save", dir = work / "data";
    fs::create_directories(dir);
    Fault f;
    f.dieIn = "saves.json";
    f.dieAtWrite = 1;
    RunResult r = RunGame(dir, work, ScriptFor(Observed{}, riddles), f);
    ASSERT_TRUE(r.killed) << "the run wrote no saves.json: " << r.err.substr(0, 300);
    Observed killed = Inspect(dir);
    ASSERT_FALSE(killed.files.count("saves.json"));
    ASSERT_EQ(killed.solved, std::vector<int>{0}) << "the progress was not written before saves.json";
    // The next start plays riddle 2 (its row is right below the solved one) and quits.
    RunResult next = RunGame(dir, work, ScriptFor(killed, riddles), Fault{});
    Observed after = Inspect(dir);
    EXPECT_EQ(next.exitCode, 0) << next.err.substr(0, 300);
    EXPECT_EQ(after.solved, (std::vector<int>{0, 1})) << "the first riddle was solved before the kill";
}

}  // namespace
