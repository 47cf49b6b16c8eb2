// Two copies of the real game binary on one save folder. The first holds the folder while it
// plays; a second one started meanwhile must refuse to start, say why, and leave the folder as it
// was; whatever each copy reports having earned is on disk at the end.
//
// The first copy is held at a known point without any timing: its stdout is a one-page pipe that
// the test stops reading at the line it waits for, so the copy blocks in its next prints until
// the test reads on.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/Formats.h"
#include "data/StaticBehaviors.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

constexpr int kStartCoins = 40;  // the packed configuration's

struct Riddle {
    std::vector<std::string> units;
    int cost = 0;
};

// The packed catalogue's first section, as the scripts spell it.
std::vector<Riddle> PackedRiddles(int count) {
    OrderedMap<std::string, SectionData> catalogue;
    std::string error;
    EXPECT_TRUE(ReadCatalogue(ReadFile(fs::path(AKSHAR_SOURCE_ROOT) / "assets" / "Hindi.json"), catalogue, &error)) << error;
    std::vector<Riddle> out;
    auto* s = catalogue.find("ghar");
    for (int i = 0; s && i < count && i < static_cast<int>(s->Levels.size()); ++i) {
        Riddle r;
        for (auto& u : StaticBehaviors::SpaceInCharater(s->Levels[i].rightAnswer))
            if (u != " ") r.units.push_back(u);
        r.cost = s->Levels[i].cost;
        out.push_back(r);
    }
    return out;
}

// Consent when asked, the start menu (printed: the store has read the folder by then), an
// optional hold, then the riddle at row `row` spelled tile by tile ("GameScene" printed once it
// is recorded and paid), continue, quit.
std::string Script(bool askConsent, int row, const Riddle& riddle, bool hold) {
    std::ostringstream s;
    s << "frames 3\n";
    if (askConsent) s << "tap AcceptBtn\n";
    s << "frames 8\nprint-scene\n";
    // Far more than a pipe page: the copy stops in here while the test does not read.
    if (hold)
        for (int i = 0; i < 200; ++i) s << "print-objects\n";
    s << "tap PlayBtn\nwait 0.6\ntap Section_0\nframes 4\ntap Row_" << row << "\nwait 1.2\n";
    for (auto& u : riddle.units) s << "tap-text " << u << "\n";
    s << "wait 3\nprint-scene\nframes 20\ntap ContinueBtn\nframes 4\nquit\n";
    return s.str();
}

struct Copy {
    pid_t pid = -1;
    int out = -1;  // read end of its stdout pipe, or -1 when stdout went to a file
    fs::path outFile, errFile;
};

Copy Start(const fs::path& dir, const fs::path& work, const std::string& name, const std::string& script, bool piped) {
    Copy c;
    fs::path scriptPath = work / (name + ".script");
    { std::ofstream(scriptPath) << script; }
    c.outFile = work / (name + ".out");
    c.errFile = work / (name + ".err");
    std::vector<std::string> args = {AKSHAR_BIN, "--headless", "--offline", "--seed", "7", "--data-dir", dir.string(),
                                     "--script", scriptPath.string()};
    std::vector<std::string> envs = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + work.string(), "PATH=/usr/bin:/bin"};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (piped) {
        EXPECT_EQ(::pipe2(pipeFds, O_CLOEXEC), 0);
        ::fcntl(pipeFds[1], F_SETPIPE_SZ, 4096);
        posix_spawn_file_actions_adddup2(&fa, pipeFds[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&fa, 1, c.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&fa, 2, c.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&fa);
    if (piped) {
        ::close(pipeFds[1]);
        c.out = pipeFds[0];
    }
    return c;
}

// Reads the copy's stdout up to and including the first line equal to `line` (or to its end).
std::string ReadUntilLine(const Copy& c, const std::string& line) {
    std::string got;
    char ch;
    while (::read(c.out, &ch, 1) == 1) {
        got += ch;
        if (ch == '\n') {
            auto start = got.rfind('\n', got.size() - 2);
            start = start == std::string::npos ? 0 : start + 1;
            if (got.compare(start, got.size() - 1 - start, line) == 0) break;
        }
    }
    return got;
}

struct Ended {
    int exitCode = -1;  // -1 when killed
    std::string out, err;
    int riddlesPaid = 0;  // "GameScene" lines: riddles recorded with their coins landed
};

Ended Finish(Copy& c, std::string alreadyRead = {}) {
    Ended e;
    const bool piped = c.out >= 0;
    if (piped) {
        char buf[4096];
        for (ssize_t n; (n = ::read(c.out, buf, sizeof buf)) > 0;) alreadyRead.append(buf, static_cast<std::size_t>(n));
        ::close(c.out);
        c.out = -1;
    }
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    e.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    e.out = piped ? alreadyRead : ReadFile(c.outFile);
    e.err = ReadFile(c.errFile);
    std::istringstream lines(e.out);
    for (std::string l; std::getline(lines, l);) e.riddlesPaid += l == "GameScene" ? 1 : 0;
    return e;
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) out[e.path().filename().string()] = ReadFile(e.path());
    return out;
}

// The names of the files added, removed or changed between two looks at a folder.
std::vector<std::string> Changed(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
    std::vector<std::string> out;
    for (auto& [name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes) out.push_back(name);
    for (auto& [name, bytes] : b)
        if (!a.count(name)) out.push_back(name);
    return out;
}

struct Saved {
    bool consentGiven = false;
    int coins = kStartCoins;
    std::vector<int> solved;
};

Saved Read(const fs::path& dir) {
    Saved s;
    if (!fs::exists(dir / "settings.json")) return s;
    json j = json::parse(ReadFile(dir / "settings.json"), nullptr, false);
    if (!j.is_object()) {
        ADD_FAILURE() << "settings.json does not read";
        return s;
    }
    s.consentGiven = j.value("PRIVACYPPSKEY", 1) == 0;
    s.coins = j.value("COINS", kStartCoins);
    OrderedMap<std::string, std::shared_ptr<DataToSave>> progress;
    std::string error;
    if (!ReadProgress(j.value("SOLVE_PUZZLES", std::string()), progress, &error)) ADD_FAILURE() << error;
    if (auto* g = progress.find("ghar"); g && *g) s.solved = (*g)->solvedLevels;
    return s;
}

class TwoCopies : public ::testing::Test {
protected:
    void SetUp() override {
        riddles = PackedRiddles(2);
        ASSERT_EQ(riddles.size(), 2u);
        char tmpl[] = "/tmp/akshar-two-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        work = tmpl;
        dir = work / "data";
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work, ec);
    }
    std::vector<Riddle> riddles;
    fs::path work, dir;
};

// A first copy reads the folder and plays on; a second, started on the same folder meanwhile,
// would play the same riddle on the same old view and write it back. It refuses instead; once
// the first copy has quit, a new start plays on from everything the first one saved.
TEST_F(TwoCopies, ASecondCopyOnTheSameFolderRefusesAndNothingEitherEarnedIsLost) {
    Copy first = Start(dir, work, "first", Script(true, 0, riddles[0], true), true);
    std::string firstOut = ReadUntilLine(first, "StartMenu");
    ASSERT_NE(firstOut.find("StartMenu"), std::string::npos) << "the first copy never reached the start menu";
    const auto heldFolder = Files(dir);

    // The same player's script from what the folder holds now, started while the first copy
    // sits at its start menu.
    Copy second = Start(dir, work, "second", Script(!Read(dir).consentGiven, 0, riddles[0], false), false);
    Ended refused = Finish(second);
    EXPECT_EQ(refused.exitCode, 3) << "the second copy played: " << refused.out;
    EXPECT_NE(refused.err.find("another copy of the game is using the save folder " + dir.string()), std::string::npos)
        << refused.err.substr(0, 400);
    EXPECT_EQ(Changed(heldFolder, Files(dir)), std::vector<std::string>{}) << "the second copy changed the folder the first one holds";

    Ended firstEnd = Finish(first, firstOut);
    ASSERT_EQ(firstEnd.exitCode, 0) << firstEnd.err.substr(0, 400);
    ASSERT_EQ(firstEnd.riddlesPaid, 1) << firstEnd.out.substr(0, 400);

    // Started again once the first has quit, the second copy plays the next riddle.
    Saved afterFirst = Read(dir);
    Copy again = Start(dir, work, "again", Script(!afterFirst.consentGiven, static_cast<int>(afterFirst.solved.size()),
                                                  riddles[afterFirst.solved.size() % riddles.size()], false),
                       false);
    Ended againEnd = Finish(again);
    EXPECT_EQ(againEnd.exitCode, 0) << againEnd.err.substr(0, 400);

    // Every riddle a copy reported paid is on disk, each paid once.
    Saved end = Read(dir);
    EXPECT_TRUE(end.consentGiven);
    const int paidRuns = refused.riddlesPaid + firstEnd.riddlesPaid + againEnd.riddlesPaid;
    EXPECT_EQ(static_cast<int>(end.solved.size()), paidRuns) << "riddles reported solved and riddles kept differ";
    int earned = 0;
    for (int k = 0; k < firstEnd.riddlesPaid; ++k) earned += riddles[0].cost;
    for (int k = 0; k < refused.riddlesPaid; ++k) earned += riddles[0].cost;
    if (againEnd.riddlesPaid) earned += riddles[afterFirst.solved.size() % riddles.size()].cost;
    EXPECT_EQ(end.coins, kStartCoins + earned) << "coins a copy reported earning are not all on disk";
    EXPECT_EQ(end.solved, (std::vector<int>{0, 1}));
}

// The lock dies with its process: a copy killed with SIGKILL while it holds the folder leaves
// nothing that keeps the next start out.
TEST_F(TwoCopies, AKilledCopyLeavesTheFolderFreeForTheNextStart) {
    Copy first = Start(dir, work, "first", Script(true, 0, riddles[0], true), true);
    ASSERT_NE(ReadUntilLine(first, "StartMenu").find("StartMenu"), std::string::npos);
    ::kill(first.pid, SIGKILL);
    Ended killed = Finish(first);
    EXPECT_EQ(killed.exitCode, -1);

    Copy next = Start(dir, work, "next", Script(!Read(dir).consentGiven, 0, riddles[0], false), false);
    Ended e = Finish(next);
    EXPECT_EQ(e.exitCode, 0) << e.err.substr(0, 400);
    EXPECT_EQ(e.riddlesPaid, 1);
    Saved end = Read(dir);
    EXPECT_EQ(end.solved, std::vector<int>{0});
    EXPECT_EQ(end.coins, kStartCoins + riddles[0].cost);
}

}  // namespace
