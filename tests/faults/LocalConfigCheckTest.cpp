// The local configuration file is held to the checks a download must pass, every time the game
// reads it: a copy on disk that is well-formed but one the checker refuses (left by an older game
// whose checks were fewer, or changed on disk) is replaced by the packed one, as a broken file
// is. Played on the real game binary, offline, so the local copy is all it has.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Played {
    int exitCode = -1;
    std::string out, err;
};

Played Play(const fs::path& dir, const fs::path& work, const std::string& script) {
    fs::path scriptPath = work / "script.txt", outPath = work / "out.txt", errPath = work / "err.txt";
    { std::ofstream(scriptPath) << script; }
    std::vector<std::string> args = {AKSHAR_BIN, "--headless", "--offline", "--data-dir", dir.string(), "--script", scriptPath.string()};
    std::vector<std::string> envs = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + work.string(), "PATH=/usr/bin:/bin"};
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Played r;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return r;
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(outPath);
    r.err = ReadFile(errPath);
    return r;
}

// The coin counter's line of print-objects at the start menu: "CoinText x y w h 0 BALANCE".
std::string CoinCounter(const std::string& out) {
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);)
        if (l.rfind("CoinText ", 0) == 0) return l.substr(l.rfind(' ') + 1);
    return "(no coin counter)";
}

TEST(LocalConfig, ACopyTheCheckerRefusesIsReplacedByThePackedOneWhenRead) {
    char tmpl[] = "/tmp/akshar-localconfig-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path work = tmpl, dir = work / "data";
    fs::create_directories(dir);
    const std::string toStartMenu = "frames 3\ntap AcceptBtn\nframes 8\nprint-objects CoinText\nquit\n";
    Played first = Play(dir, work, toStartMenu);
    ASSERT_EQ(first.exitCode, 0) << first.err.substr(0, 400);
    const std::string packed = ReadFile(fs::path(AKSHAR_SOURCE_ROOT) / "assets" / "RemoteConfig.json");
    ASSERT_EQ(ReadFile(dir / "LocalRemoteConfig.json"), packed) << "the first start did not put the packed copy in place";
    const std::string packedCoins = CoinCounter(first.out);

    // Well-formed, so the reader alone takes it: 500 start coins and a hint that pays to use.
    const std::string hostile = R"({"startCoins": 500, "hintsCost": [-30, 20, 5]})";
    std::ofstream(dir / "LocalRemoteConfig.json", std::ios::trunc) << hostile;
    Played second = Play(dir, work, "frames 3\nframes 8\nprint-objects CoinText\nquit\n");
    EXPECT_EQ(second.exitCode, 0) << second.err.substr(0, 400);
    EXPECT_NE(second.err.find("LocalRemoteConfig.json is not valid (config: hintsCost[0] is negative (-30)); restoring the packed "
                              "configuration"),
              std::string::npos)
        << second.err.substr(0, 600);
    EXPECT_EQ(ReadFile(dir / "LocalRemoteConfig.json"), packed);
    EXPECT_EQ(CoinCounter(second.out), packedCoins) << "the refused configuration's start coins reached the player";
    std::error_code ec;
    fs::remove_all(work, ec);
}

}  // namespace
