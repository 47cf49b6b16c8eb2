// आज की पहेली and a kill in the middle of its save: the real game binary solves today's riddle
// and is killed with SIGKILL halfway through writing daily.json (write_faults.cc, preloaded).
// The next start must read every file, keep the riddle solved in its section with its coins paid
// once, and count the day when today's riddle is opened again.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "data/DailyRiddle.h"
#include "data/Formats.h"
#include "data/StaticBehaviors.h"
#include "engine/Services.h"
#include "support/GameServices.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct GameRun {
    bool killed = false;
    std::string out;
};

GameRun RunGame(const fs::path& dir, const fs::path& work, const std::string& script, const std::string& dieIn) {
    const fs::path scriptPath = work / "script.txt", outPath = work / "out.txt";
    { std::ofstream(scriptPath) << script; }
    std::vector<std::string> args = {AKSHAR_BIN, "--headless", "--offline", "--seed", "7", "--data-dir", dir.string(), "--script",
                                     scriptPath.string()};
    std::vector<std::string> envs = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + work.string(), "PATH=/usr/bin:/bin",
                                     std::string("LD_PRELOAD=") + AKSHAR_WRITE_FAULTS, "AKSHAR_FAULTS_DIR=" + dir.string()};
    if (const char* tz = std::getenv("TZ")) envs.push_back(std::string("TZ=") + tz);  // the same local date as this test
    if (!dieIn.empty()) {
        envs.push_back("AKSHAR_FAULTS_DIE_AT_WRITE=1");
        envs.push_back("AKSHAR_FAULTS_DIE_IN=" + dieIn);
    }
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    GameRun r;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return r;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < deadline) {
        done = waitpid(pid, &status, WNOHANG) == pid;
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!done) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    r.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    r.out = ReadFile(outPath);
    return r;
}

TEST(DailyKill, KilledWhileSavingTheDayTheNextStartCountsItAndPaysOnce) {
#if defined(__SANITIZE_ADDRESS__)
    // The write-fault library is preloaded, before the sanitizer's runtime could be; the Debug
    // suite runs this on the same code.
    GTEST_SKIP() << "the kill tests run in the Debug suite";
#endif
    testsupport::TempDataDir tmp{"akshar-daily-kill"};
    ASSERT_TRUE(tmp.ok());
    const fs::path work = tmp.path, dir = work / "data";
    fs::create_directories(dir);

    // Today's riddle as the game will choose it, on this machine's clock and zone.
    auto clock = eng::MakeSystemClock();
    eng::Services::Get().clock = clock.get();
    const int today = daily::TodayLocal();
    eng::Services::Get().clock = nullptr;
    const std::string catalogueText = ReadFile(fs::path(AKSHAR_SOURCE_ROOT) / "assets" / "Hindi.json");
    OrderedMap<std::string, SectionData> catalogue;
    ASSERT_TRUE(ReadCatalogue(catalogueText, catalogue, nullptr));
    const daily::RiddleRef riddle =
        daily::RiddleOfDay(today, daily::AllRiddles(catalogue), daily::ReadPins(catalogueText, catalogue));
    ASSERT_TRUE(riddle.valid());
    const PuzzleData& puzzle = catalogue.find(riddle.section)->Levels[static_cast<std::size_t>(riddle.level)];
    std::string letters;
    for (char c : puzzle.rightAnswer)
        if (c != ' ') letters += c;

    std::ostringstream play;
    play << "frames 3\ntap AcceptBtn\nframes 8\ntap DailyBtn\nwait 1.2\n";
    for (const auto& u : StaticBehaviors::HindiSplit(letters)) play << "tap-text " << u << "\n";
    play << "wait 4\nprint-scene\nquit\n";
    const GameRun first = RunGame(dir, work, play.str(), "daily.json");
    ASSERT_TRUE(first.killed) << "the write of daily.json was never reached: " << first.out;

    // Every file reads; the riddle is solved in its section and its coins are kept.
    const std::string settingsText = ReadFile(dir / "settings.json");
    const auto settings = nlohmann::json::parse(settingsText, nullptr, false);
    ASSERT_FALSE(settings.is_discarded()) << settingsText;
    OrderedMap<std::string, std::shared_ptr<DataToSave>> progress;
    ASSERT_TRUE(ReadProgress(settings.value("SOLVE_PUZZLES", std::string()), progress, nullptr));
    ASSERT_TRUE(progress.contains(riddle.section));
    const auto& solved = (*progress.find(riddle.section))->solvedLevels;
    EXPECT_NE(std::find(solved.begin(), solved.end(), riddle.level), solved.end());
    const int coins = settings.value("COINS", -1);
    // Nothing of the start coins is lost. (The riddle's own coins land with the completion
    // panel's flight, after this save, as for every riddle.)
    EXPECT_GE(coins, 40);
    OrderedMap<std::string, std::shared_ptr<SectionInfo>> saves;
    EXPECT_TRUE(ReadSaves(ReadFile(dir / "saves.json"), saves, nullptr));
    if (fs::exists(dir / "daily.json")) {
        daily::DailyRecord half;
        EXPECT_TRUE(daily::ReadDaily(ReadFile(dir / "daily.json"), half, nullptr)) << "a half write took the file's place";
    }

    // The next start: today's button counts the day from the section, and pays nothing more.
    const GameRun second = RunGame(dir, work, "frames 3\ntap DailyBtn\nframes 6\nprint-scene\nframes 3\nquit\n", "");
    EXPECT_FALSE(second.killed);
    EXPECT_NE(second.out.find("DailyStreak"), std::string::npos) << second.out;
    daily::DailyRecord record;
    ASSERT_TRUE(daily::ReadDaily(ReadFile(dir / "daily.json"), record, nullptr));
    ASSERT_NE(daily::Find(record, today), nullptr);
    EXPECT_EQ(daily::Find(record, today)->riddle, riddle);
    const auto after = nlohmann::json::parse(ReadFile(dir / "settings.json"), nullptr, false);
    EXPECT_EQ(after.value("COINS", -1), coins);
}

}  // namespace
