// The real game binary killed with SIGKILL the moment after a reward became the player's: a
// rewarded ad whose countdown is over but whose close button was never pressed (earn coins,
// double coins, the wheel's extra spin), and a riddle whose coins are still flying to the
// counter. The next start must hold every such coin, paid once.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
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

constexpr int kStartCoins = 40;  // the packed configuration's
// Printed by the script once the reward is the player's; the kill follows it.
constexpr const char* kMarker = "GameScene";
constexpr const char* kMenuMarker = "StartMenu";

std::optional<std::string> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

json Settings(const fs::path& dir) {
    auto t = ReadFile(dir / "settings.json");
    return t ? json::parse(*t, nullptr, false) : json();
}

int Coins(const fs::path& dir) {
    json j = Settings(dir);
    return j.is_object() && j.contains("COINS") && j["COINS"].is_number_integer() ? j["COINS"].get<int>() : kStartCoins;
}

std::vector<int> Solved(const fs::path& dir) {
    json j = Settings(dir);
    if (!j.is_object() || !j.contains("SOLVE_PUZZLES") || !j["SOLVE_PUZZLES"].is_string()) return {};
    OrderedMap<std::string, std::shared_ptr<DataToSave>> progress;
    std::string error;
    if (!ReadProgress(j["SOLVE_PUZZLES"].get<std::string>(), progress, &error)) return {-1};
    auto* g = progress.find("ghar");
    return g && *g ? (*g)->solvedLevels : std::vector<int>{};
}

struct Packed {
    std::vector<std::string> firstAnswer;  // riddle 1 of the first section, by tiles
    int firstCost = 0;
    std::vector<int> wheel;  // the wheel's prizes
};

Packed ReadPacked() {
    Packed p;
    auto cat = ReadFile(fs::path(AKSHAR_SOURCE_ROOT) / "assets" / "Hindi.json");
    OrderedMap<std::string, SectionData> catalogue;
    std::string error;
    EXPECT_TRUE(cat && ReadCatalogue(*cat, catalogue, &error)) << error;
    if (auto* s = catalogue.find("ghar"); s && !s->Levels.empty()) {
        for (auto& u : StaticBehaviors::SpaceInCharater(s->Levels[0].rightAnswer))
            if (u != " ") p.firstAnswer.push_back(u);
        p.firstCost = s->Levels[0].cost;
    }
    auto cfg = ReadFile(fs::path(AKSHAR_SOURCE_ROOT) / "assets" / "RemoteConfig.json");
    RemoteConfig rc;
    EXPECT_TRUE(cfg && ReadRemoteConfig(*cfg, rc, &error)) << error;
    p.wheel = rc.dialyRewardCoins;
    return p;
}

struct GameRun {
    bool killed = false;
    bool sawMarker = false;
    int exitCode = -1;
    std::string out, err;
};

// Runs the game (ads from the local test network, no downloads) on dir with script. With
// killAt, SIGKILL follows the first stdout line that reads it; a run that never prints it is
// ended after a generous bound and reported.
GameRun RunGame(const fs::path& dir, const fs::path& work, const std::string& script, const std::string& killAt) {
    fs::path scriptPath = work / "script.txt", outPath = work / "out.txt", errPath = work / "err.txt";
    { std::ofstream(scriptPath) << script; }
    std::vector<std::string> args = {"/usr/bin/stdbuf", "-oL", AKSHAR_BIN, "--headless", "--go-offline", "--seed", "7",
                                     "--data-dir", dir.string(), "--script", scriptPath.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envs = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + work.string(), "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    GameRun r;
    pid_t pid = 0;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) {
        r.err = "spawn failed";
        return r;
    }
    auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int status = 0;
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < bound) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            done = true;
            break;
        }
        if (!killAt.empty()) {
            std::istringstream lines(ReadFile(outPath).value_or(""));
            for (std::string l; std::getline(lines, l);)
                if (l == killAt) r.sawMarker = true;
            if (r.sawMarker) break;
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
    return r;
}

std::string SolveFirstRiddle(const Packed& p) {
    std::ostringstream s;
    s << "frames 3\ntap AcceptBtn\nframes 8\ntap PlayBtn\nwait 0.6\ntap Section_0\nframes 4\ntap Row_0\nwait 1.2\n";
    for (auto& u : p.firstAnswer) s << "tap-text " << u << "\n";
    return s.str();
}

// The wheel's sector from the end angle the game logs as it chooses one (-1800 - 45 (i + 0.5)).
std::vector<int> LoggedSectors(const std::string& log) {
    std::vector<int> sectors;
    std::istringstream lines(log);
    for (std::string l; std::getline(lines, l);) {
        if (l.empty() || l[0] != '-' || l.find_first_not_of("-0123456789.") != std::string::npos) continue;
        double e = std::stod(l);
        if (e > -1800 || e < -2160) continue;
        sectors.push_back(static_cast<int>(std::lround((-e - 1800) / 45.0 - 0.5)));
    }
    return sectors;
}

class RewardKillTest : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the kill tests run in the Debug suite";
#endif
        packed = ReadPacked();
        ASSERT_FALSE(packed.firstAnswer.empty());
        ASSERT_EQ(packed.wheel.size(), 8u);
        std::string base = fs::exists("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = base + "/akshar-rewardkill-XXXXXX";
        std::vector<char> tmpl(pattern.begin(), pattern.end());
        tmpl.push_back(0);
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl.data();
    }
    void TearDown() override {
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }
    Packed packed;
    fs::path root;
};

// Each case: how the folder is prepared, the script up to the moment the reward is the player's
// (the marker is printed there, then the game idles on the open ad or the flying coins), and
// what the folder must hold after the kill.
TEST_F(RewardKillTest, AKillAfterARewardIsEarnedKeepsItPaidOnce) {
    struct Case {
        const char* name;
        bool wheelDue;       // a first start has been made and the daily wheel is due
        std::string script;  // ends by printing kMarker or kMenuMarker
        std::string marker;
        int coins;            // expected; -1: from the wheel's logged sectors
        std::vector<int> solved;
    };
    const std::string watchTheAd = "wait 5.6\nprint-labels\n";  // the countdown is over, close never pressed
    const std::string idle = "wait 100000\n";
    const std::vector<Case> cases = {
        {"earn-coins ad, killed on its close button", false,
         "frames 3\ntap AcceptBtn\nframes 8\ntap PlayBtn\nwait 0.6\ntap Section_0\nframes 4\ntap Row_0\nwait 1.2\n"
         "tap EarnCoinsBtn\nwait 0.5\ntap WatchAdBtn\n" +
             watchTheAd + "print-scene\n" + idle,
         kMarker, kStartCoins + 25, {}},
        {"double-coins ad, killed on its close button", false,
         SolveFirstRiddle(packed) + "wait 4\ntap DoubleCoinsBtn\n" + watchTheAd + "print-scene\n" + idle, kMarker,
         kStartCoins + 2 * packed.firstCost, {0}},
        {"a riddle's coins killed in flight", false, SolveFirstRiddle(packed) + "wait 1.0\nprint-labels\nprint-scene\n" + idle,
         kMarker, kStartCoins + packed.firstCost, {0}},
        {"the wheel's extra spin, killed on its ad's close button", true,
         "frames 12\ntap SpinBtn\nwait 8\ntap AdSpinBtn\n" + watchTheAd + "print-scene\n" + idle, kMenuMarker, -1, {}},
    };
    int k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path work = root / ("case" + std::to_string(k++)), dir = work / "data";
        fs::create_directories(dir);
        if (c.wheelDue) {
            GameRun first = RunGame(dir, work, "frames 3\ntap AcceptBtn\nframes 8\nprint-scene\nquit\n", "");
            ASSERT_EQ(first.exitCode, 0) << first.err.substr(0, 300);
            json j = Settings(dir);
            ASSERT_TRUE(j.is_object() && j.contains("Daily_Reward_Time")) << "the first start sets the wheel's clock";
            j["Daily_Reward_Time"] = "";  // due now
            std::ofstream(dir / "settings.json") << j.dump();
        }
        GameRun r = RunGame(dir, work, c.script, c.marker);
        ASSERT_TRUE(r.sawMarker) << "the script did not get there: " << r.out << "\n" << r.err.substr(r.err.size() > 600 ? r.err.size() - 600 : 0);
        ASSERT_TRUE(r.killed);
        int expected = c.coins;
        if (expected < 0) {
            auto sectors = LoggedSectors(r.err);
            ASSERT_EQ(sectors.size(), 2u) << "the day's spin and the extra one: " << r.err.substr(0, 300);
            ASSERT_EQ(sectors[0], 0) << "a first wheel is day 1's sector";
            expected = kStartCoins + packed.wheel[sectors[0]] + packed.wheel[sectors[1]];
        }
        EXPECT_EQ(Coins(dir), expected) << "out at the kill: " << r.out;
        EXPECT_EQ(Solved(dir), c.solved);

        // The next start pays nothing again, and plays on.
        GameRun next = RunGame(dir, work, "frames 12\nprint-scene\nquit\n", "");
        EXPECT_EQ(next.exitCode, 0) << next.err.substr(0, 300);
        EXPECT_NE(next.out.find(kMenuMarker), std::string::npos) << next.out;
        EXPECT_EQ(Coins(dir), expected) << "paid once";
        EXPECT_EQ(Solved(dir), c.solved);
    }
}

}  // namespace
