#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/Services.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {
class ServicesTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        // A writable array, because mkdtemp replaces the X's in place.
        char tmpl[] = "/tmp/akshar-services-XXXXXX";
        dir = ::mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Writes past the data folder under test. The temporary stream is closed at the end of the
    // statement, so the file is complete when Put returns.
    void Put(const std::string& name, const std::string& text) { std::ofstream(dir + "/" + name, std::ios::binary) << text; }
    // A missing file reads as an empty string, so callers that care about the difference check for
    // existence as well.
    std::string Get(const std::string& name) {
        std::ifstream f(dir + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    std::vector<std::string> Files() {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting makes the result comparable with a fixed list.
        std::sort(out.begin(), out.end());
        return out;
    }
    bool AnyErrorContaining(const std::string& part) {
        for (auto& l : Log::Lines())
            if (l.level == Log::Level::Error && l.text.find(part) != std::string::npos) return true;
        return false;
    }
};
}  // namespace

TEST_F(ServicesTest, SettingsRoundTripThroughTheFileOnlyWhenChanged) {
    auto folder = MakeDataFolder(dir);
    {
        // This store is gone before the second one is made, so the values checked further down can
        // only have come from the file.
        auto s = MakeJsonSettingsStore(folder.get());
        EXPECT_EQ(s->GetInt("COINS", 100), 100);
        // Asking for a value with a default must not create the key.
        EXPECT_FALSE(s->HasKey("COINS"));
        s->SetInt("COINS", 250);
        s->SetString("Daily_Reward_Time", "638400000000000000");
        s->SetInt("Music", 0);
        EXPECT_FALSE(fs::exists(dir + "/settings.json"));  // nothing written until the frame ends
        s->EndOfFrame();
        EXPECT_TRUE(fs::exists(dir + "/settings.json"));
        // With the file deleted, a needless write would show up by bringing it back.
        fs::remove(dir + "/settings.json");
        s->EndOfFrame();  // unchanged: no write
        EXPECT_FALSE(fs::exists(dir + "/settings.json"));
        s->SetInt("COINS", 250);  // same value: still unchanged
        s->Save();
        EXPECT_FALSE(fs::exists(dir + "/settings.json"));
        // Deleting a key counts as a change. Save then writes the complete store, so COINS and the
        // reward time return to disk although the file was removed above.
        s->DeleteKey("Music");
        s->Save();
    }
    auto s = MakeJsonSettingsStore(folder.get());
    EXPECT_EQ(s->GetInt("COINS"), 250);
    EXPECT_EQ(s->GetString("Daily_Reward_Time"), "638400000000000000");
    EXPECT_FALSE(s->HasKey("Music"));
    // A first start without settings.json is normal and logs nothing.
    EXPECT_TRUE(Log::Lines().empty());
    // A value of the wrong kind gives the default and is reported once per key.
    EXPECT_EQ(s->GetString("COINS", "x"), "x");
    EXPECT_EQ(s->GetString("COINS", "x"), "x");
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_TRUE(Log::ContainsError("Settings value 'COINS' in settings.json is not a text; using the default"));
}

TEST_F(ServicesTest, ACorruptSettingsFileIsKeptAsideLoggedAndTheStoreStartsEmpty) {
    // An object cut short, valid JSON that is not an object, and bytes that are not JSON at all.
    for (const char* bad : {"{\"COINS\": 12", "[1, 2, 3]", "\x01\x02 not json"}) {
        SCOPED_TRACE(bad);
        // Emptied each round so that the file set aside is number 1 again.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Log::Clear();
        Put("settings.json", bad);
        auto folder = MakeDataFolder(dir);
        auto s = MakeJsonSettingsStore(folder.get());
        EXPECT_FALSE(s->HasKey("COINS"));
        EXPECT_EQ(Get("settings.json.corrupt-1"), bad);  // kept for a look later
        EXPECT_FALSE(fs::exists(dir + "/settings.json"));
        EXPECT_TRUE(AnyErrorContaining("settings.json.corrupt-1"));
        s->SetInt("COINS", 5);
        s->Save();
        // A second store reads the file back, which shows that saving works again after the
        // corrupt file was moved away.
        EXPECT_EQ(MakeJsonSettingsStore(folder.get())->GetInt("COINS"), 5);
    }
}

// Save() keeps a last good copy beside the settings; a start that finds the file damaged in any
// way reads that copy instead, says so, and writes a readable file again.
TEST_F(ServicesTest, ADamagedSettingsFileIsReadFromTheLastGoodCopy) {
    struct Case {
        const char* name;
        const char* main;  // nullptr: the file is gone
        bool lastGoodDamaged;
        ISettingsStore::Recovery expected;
    } cases[] = {
        {"cut short", "{\"COINS\": 12", false, ISettingsStore::Recovery::Recovered},
        {"garbage", "\x01\x02 not json", false, ISettingsStore::Recovery::Recovered},
        {"an array", "[1, 2, 3]", false, ISettingsStore::Recovery::Recovered},
        {"empty", "", false, ISettingsStore::Recovery::Recovered},
        {"gone", nullptr, false, ISettingsStore::Recovery::Recovered},
        {"cut short, the copy too", "{\"COINS\": 12", true, ISettingsStore::Recovery::Lost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Log::Clear();
        auto folder = MakeDataFolder(dir);
        {
            auto s = MakeJsonSettingsStore(folder.get());
            s->SetInt("COINS", 105);
            s->SetInt("PRIVACYPPSKEY", 0);
            s->SetString("SOLVE_PUZZLES", "{\"ghar\": {}}");
            s->Save();
            s->SetInt("COINS", 110);  // a frame's flush after the last full save
            s->EndOfFrame();
        }
        ASSERT_TRUE(fs::exists(dir + "/settings.last-good.json"));
        if (c.main)
            Put("settings.json", c.main);
        else
            fs::remove(dir + "/settings.json");
        if (c.lastGoodDamaged) Put("settings.last-good.json", "{\"COINS\"");

        auto s = MakeJsonSettingsStore(folder.get());
        EXPECT_EQ(s->loadRecovery(), c.expected);
        if (c.expected == ISettingsStore::Recovery::Recovered) {
            EXPECT_EQ(s->GetInt("COINS", -1), 105);  // as of the last full save
            EXPECT_EQ(s->GetInt("PRIVACYPPSKEY", 1), 0);
            EXPECT_EQ(s->GetString("SOLVE_PUZZLES"), "{\"ghar\": {}}");
            EXPECT_TRUE(AnyErrorContaining("read the last good copy settings.last-good.json instead"));
        } else {
            EXPECT_FALSE(s->HasKey("COINS"));
            EXPECT_TRUE(AnyErrorContaining("The last good copy settings.last-good.json is unreadable"));
            EXPECT_TRUE(AnyErrorContaining("starting with empty settings"));
        }
        if (c.main) {
            EXPECT_EQ(Get("settings.json.corrupt-1"), c.main);  // kept for a look later
        }
        s->EndOfFrame();
        auto next = MakeJsonSettingsStore(folder.get());
        EXPECT_EQ(next->loadRecovery(), ISettingsStore::Recovery::None) << "the first flush did not write a readable file";
        EXPECT_EQ(next->GetInt("COINS", -1), c.expected == ISettingsStore::Recovery::Recovered ? 105 : -1);
    }
}

// A value that does not fit is damage to that value only: the rest of the file is read, the value
// is refused with a line naming it, and the last good copy's value is used when there is one.
TEST_F(ServicesTest, AValueThatDoesNotFitIsRefusedAloneAndTakenFromTheLastGoodCopy) {
    const char* damaged[] = {"1e400", "-1e400", "2147483648", "-2147483649", "18446744073709551616", "1.5", "[1e400]", "{\"a\": 1}"};
    for (bool withLastGood : {true, false}) {
        for (const char* value : damaged) {
            SCOPED_TRACE(std::string(value) + (withLastGood ? " with a last good copy" : " without one"));
            fs::remove_all(dir);
            fs::create_directories(dir);
            Log::Clear();
            if (withLastGood) Put("settings.last-good.json", R"({"COINS": 90, "Sounds": 1})");
            Put("settings.json", std::string(R"({"PRIVACYPPSKEY": 0, "COINS": )") + value +
                                     R"(, "Sounds": 0, "Daily_Reward_Time": "-8584", "Music": 1e999})");
            auto folder = MakeDataFolder(dir);
            auto s = MakeJsonSettingsStore(folder.get());
            EXPECT_EQ(s->GetInt("PRIVACYPPSKEY", 1), 0);
            EXPECT_EQ(s->GetInt("Sounds", 1), 0) << "a good value was taken from the copy";
            EXPECT_EQ(s->GetString("Daily_Reward_Time"), "-8584");
            EXPECT_FALSE(s->HasKey("Music"));  // a second damaged value, in neither file
            EXPECT_TRUE(AnyErrorContaining("Settings value 'COINS' in settings.json "));
            EXPECT_TRUE(AnyErrorContaining("Settings value 'Music' in settings.json is out of range (1e999); dropped"));
            EXPECT_EQ(s->loadRecovery(), ISettingsStore::Recovery::Lost);  // Music had no good copy
            if (withLastGood) {
                EXPECT_EQ(s->GetInt("COINS", -1), 90);
                EXPECT_TRUE(AnyErrorContaining("; using the last good copy's"));
            } else {
                EXPECT_FALSE(s->HasKey("COINS"));
            }
            EXPECT_FALSE(fs::exists(dir + "/settings.json.corrupt-1")) << "the whole file was dropped for one value";
            // The next flush writes the file back without the refused values.
            s->EndOfFrame();
            auto again = MakeJsonSettingsStore(folder.get());
            EXPECT_EQ(again->loadRecovery(), ISettingsStore::Recovery::None);
            EXPECT_EQ(again->GetInt("COINS", -1), withLastGood ? 90 : -1);
        }
    }
}

// A value of the wrong kind for what is asked (a text for the balance) is damage too: the last
// good copy's value of the right kind is given, else the caller's default.
TEST_F(ServicesTest, AValueOfTheWrongKindIsReadFromTheLastGoodCopy) {
    for (bool musicDamaged : {false, true}) {
        SCOPED_TRACE(musicDamaged ? "one value without a good copy" : "every value with one");
        fs::remove_all(dir);
        fs::create_directories(dir);
        Log::Clear();
        Put("settings.last-good.json", R"({"COINS": 90, "Daily_Reward_Time": "-8584"})");
        Put("settings.json", std::string(R"({"COINS": "many", "Daily_Reward_Time": 5)") + (musicDamaged ? R"(, "Music": "on"})" : "}"));
        auto folder = MakeDataFolder(dir);
        auto s = MakeJsonSettingsStore(folder.get());
        EXPECT_EQ(s->loadRecovery(), ISettingsStore::Recovery::None);  // nothing known wrong until asked
        EXPECT_EQ(s->GetInt("COINS", 40), 90);
        EXPECT_EQ(s->GetString("Daily_Reward_Time", ""), "-8584");
        EXPECT_TRUE(Log::ContainsError("Settings value 'COINS' in settings.json is not an integer; using the last good copy's"));
        EXPECT_EQ(s->GetInt("Music", 1), 1);
        EXPECT_EQ(s->loadRecovery(), musicDamaged ? ISettingsStore::Recovery::Lost : ISettingsStore::Recovery::Recovered);
    }
}

TEST_F(ServicesTest, ALeftoverTemporaryFileFromACrashNeverReplacesTheOriginal) {
    auto folder = MakeDataFolder(dir);
    ASSERT_TRUE(folder->WriteText("settings.json", "{\"COINS\": 40}"));
    // A run died after writing half of its temporary file.
    Put("settings.json.tmp-99999", "{\"COINS\": 9");
    auto s = MakeJsonSettingsStore(folder.get());
    EXPECT_EQ(s->GetInt("COINS"), 40);
    EXPECT_TRUE(Log::Lines().empty());
    s->SetInt("COINS", 41);
    s->Save();
    // The leftover is cleaned up; the save kept its last good copy beside the file.
    EXPECT_EQ(Files(), (std::vector<std::string>{"settings.json", "settings.last-good.json"}));
}

TEST_F(ServicesTest, AWriteThatFailsMidWayLeavesTheOldFileWholeAndNoTemporaryFile) {
    auto folder = MakeDataFolder(dir);
    const std::string original(2000, 'a');
    ASSERT_TRUE(folder->WriteText("saves.json", original));
    // Files may grow to 4 KB only: the 64 KB write fails part way through.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error instead.
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again afterwards. The 2000 bytes
    // of the original are already on disk.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and signal handler are restored, since
    // both apply to the whole process, including the test's own output.
    bool ok = folder->WriteText("saves.json", std::string(65536, 'b'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Get("saves.json"), original);
    EXPECT_EQ(Files(), (std::vector<std::string>{"saves.json"}));
    EXPECT_TRUE(AnyErrorContaining("saves.json"));
}

TEST_F(ServicesTest, DataFolderDropsAByteOrderMarkAndRefusesNamesOutsideIt) {
    auto folder = MakeDataFolder(dir + "/nested/akshar");  // created
    EXPECT_TRUE(fs::is_directory(dir + "/nested/akshar"));
    std::ofstream(dir + "/nested/akshar/Hindi.json", std::ios::binary) << "\xEF\xBB\xBF{\"a\":1}";
    EXPECT_EQ(folder->ReadText("Hindi.json"), "{\"a\":1}");
    // No value, as distinct from an empty text, stands for a missing file.
    EXPECT_FALSE(folder->ReadText("missing.json").has_value());
    // A parent path, an absolute path, and one that enters a folder but climbs out further than it
    // went in.
    for (const char* bad : {"../escape.json", "/etc/passwd", "a/../../b"}) {
        EXPECT_FALSE(folder->WriteText(bad, "x")) << bad;
        EXPECT_FALSE(folder->ReadText(bad).has_value()) << bad;
    }
    // The place where "../escape.json" would have landed.
    EXPECT_FALSE(fs::exists(dir + "/nested/escape.json"));
    std::string aside;
    ASSERT_TRUE(folder->MoveAside("Hindi.json", &aside));
    EXPECT_EQ(aside, "Hindi.json.corrupt-1");
    EXPECT_FALSE(folder->Exists("Hindi.json"));
}

TEST_F(ServicesTest, ResourcesFindTextsByNameAndNameWhatIsMissing) {
    fs::create_directories(dir + "/Thumbnail");
    Put("Hindi.json", "\xEF\xBB\xBF[1]");
    // Not an image on purpose: List gives names and does not depend on the content.
    Put("Thumbnail/one.png", "not a png");
    auto res = MakeResources(dir);
    EXPECT_EQ(res->LoadText("Hindi"), "[1]");  // extension optional, BOM dropped
    EXPECT_EQ(res->List("Thumbnail"), (std::vector<std::string>{"one.png"}));
    EXPECT_FALSE(res->LoadText("RemoteConfig").has_value());
    EXPECT_TRUE(Log::ContainsError("Resource not found: RemoteConfig"));
    EXPECT_EQ(res->LoadSprite("Thumbnail\\missing"), nullptr);  // backslash names work like '/'
    // The message repeats the name as it was asked for, backslash included.
    EXPECT_TRUE(Log::ContainsError("Resource not found: Thumbnail\\missing"));
    EXPECT_FALSE(res->LoadText("../../etc/passwd").has_value());
}

TEST_F(ServicesTest, DefaultDataFolderFollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied, because the pointer from getenv may no longer be valid once setenv has run.
    std::string keep = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", "/data/x", 1);
    EXPECT_EQ(DefaultDataFolderPath(), "/data/x/akshar");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(DefaultDataFolderPath(), std::string(std::getenv("HOME")) + "/.local/share/akshar");
    // If the variable was not set before, the unsetenv above has already put things back.
    if (oldXdg) ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
}

TEST_F(ServicesTest, ClocksBrowserAndHaptics) {
    ManualClock m;
    m.utcTicks = kUnixEpochTicks + 86400 * kTicksPerSecond;
    EXPECT_EQ(m.NowUtcSeconds(), 86400);
    // 86400 + 1.5 is 86401.5, and whole seconds round down to 86401.
    m.AdvanceSeconds(1.5);
    EXPECT_EQ(m.NowUtcSeconds(), 86401);

    auto sys = MakeSystemClock();
    // Ticks count from an earlier origin than Unix time, so that offset comes off first. The two
    // clock reads happen at different moments, hence the tolerance of 2 seconds.
    EXPECT_NEAR(static_cast<double>((sys->NowUtcTicks() - kUnixEpochTicks) / kTicksPerSecond),
                static_cast<double>(sys->NowUtcSeconds()), 2);
    const char* oldTz = std::getenv("TZ");
    std::string keep = oldTz ? oldTz : "";
    ::setenv("TZ", "Asia/Kolkata", 1);
    ::tzset();
    // India is 5 hours 30 minutes ahead: 18000 + 1800 = 19800 seconds. tzset makes the C library
    // pick up the changed TZ.
    EXPECT_EQ(sys->UtcOffsetSeconds(1700000000), 5 * 3600 + 1800);
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    EXPECT_EQ(sys->UtcOffsetSeconds(1700000000), 0);
    // TZ belongs to the whole process, so it is put back for the tests that follow.
    if (oldTz) ::setenv("TZ", keep.c_str(), 1); else ::unsetenv("TZ");
    ::tzset();

    auto browser = MakeRecordingBrowser();
    EXPECT_TRUE(browser->Open("https://example.org/privacy"));
    EXPECT_TRUE(browser->Open("HTTP://example.org"));
    EXPECT_FALSE(browser->Open("file:///etc/passwd"));
    EXPECT_FALSE(browser->Open("javascript:alert(1)"));
    // The two refused addresses are not recorded.
    EXPECT_EQ(browser->opened.size(), 2u);
    EXPECT_TRUE(Log::ContainsError("Refusing to open an address that is not http or https: file:///etc/passwd"));

    auto h = MakeRecordingHaptics(false);
    // Without support for predefined effects the calls are still recorded.
    EXPECT_FALSE(h->SupportsPredefinedEffects());
    h->PlayPredefined(3);
    h->HeavyImpact();
    EXPECT_EQ(h->calls, (std::vector<std::string>{"effect 3", "heavy"}));
    EXPECT_FALSE(MakeDesktopNetwork(true)->IsReachable());
}

// The store reports how its last write went, in a frame's flush and in Save alike, so the game
// can tell the player; it stays failed until a write succeeds.
TEST_F(ServicesTest, AFailedSettingsWriteIsRetriedOnTheNextChangeNotEveryFrame) {
    auto folder = MakeDataFolder(dir);
    auto s = MakeJsonSettingsStore(folder.get());
    // Before the first write there is nothing to report as failed.
    EXPECT_TRUE(s->lastSaveOk());
    fs::create_directories(dir + "/settings.json");  // a folder in the way: every write fails
    s->SetInt("COINS", 1);
    for (int i = 0; i < 10; ++i) s->EndOfFrame();
    EXPECT_FALSE(s->lastSaveOk());
    int errors = 0;
    for (auto& l : Log::Lines()) errors += l.level == Log::Level::Error;
    EXPECT_EQ(errors, 1);
    fs::remove(dir + "/settings.json");
    // The way is clear again, yet a frame end alone does not retry.
    s->EndOfFrame();
    EXPECT_FALSE(fs::exists(dir + "/settings.json"));  // waits for a change or Save
    EXPECT_FALSE(s->lastSaveOk());
    s->SetInt("COINS", 2);
    s->EndOfFrame();
    EXPECT_TRUE(s->lastSaveOk());
    EXPECT_EQ(MakeJsonSettingsStore(folder.get())->GetInt("COINS"), 2);

    fs::remove(dir + "/settings.json");
    fs::create_directories(dir + "/settings.json");
    s->SetInt("COINS", 3);
    s->Save();
    EXPECT_FALSE(s->lastSaveOk());
    fs::remove(dir + "/settings.json");
    // Unlike EndOfFrame, Save does retry the unwritten value without a new change.
    s->Save();
    EXPECT_TRUE(s->lastSaveOk());
    EXPECT_EQ(MakeJsonSettingsStore(folder.get())->GetInt("COINS"), 3);
    // A store without a file has no write that could fail.
    EXPECT_TRUE(MakeMemorySettingsStore()->lastSaveOk());
}

// A full disk fails every write of a file until space comes back: the reason is logged once per
// streak, not once per attempt, and a fresh streak after a good write is logged again.
TEST_F(ServicesTest, FailedWritesOfAFileAreLoggedOncePerStreak) {
    auto folder = MakeDataFolder(dir);
    auto errors = [] {
        int n = 0;
        // rfind with position 0 is a "starts with" test. The log is not cleared during the test,
        // so the count runs on from the first streak to the second.
        for (auto& l : Log::Lines()) n += l.level == Log::Level::Error && l.text.rfind("Cannot write ", 0) == 0;
        return n;
    };
    fs::create_directories(dir + "/saves.json");  // a folder in the way: every write fails
    for (int i = 0; i < 15; ++i) EXPECT_FALSE(folder->WriteText("saves.json", "{}"));
    EXPECT_EQ(errors(), 1);
    EXPECT_TRUE(folder->WriteText("other.json", "{}")) << "another file is not part of the streak";

    fs::remove(dir + "/saves.json");
    // This good write ends the first streak.
    EXPECT_TRUE(folder->WriteText("saves.json", "{\"a\": 1}"));
    fs::remove(dir + "/saves.json");
    fs::create_directories(dir + "/saves.json");
    EXPECT_FALSE(folder->WriteText("saves.json", "{}"));
    EXPECT_FALSE(folder->WriteText("saves.json", "{}"));
    // One line from the 15 failures and one from the 2 after the good write.
    EXPECT_EQ(errors(), 2);
}

// One owner per data folder: while a lock is held a second one is refused with the reason, and
// letting go frees the folder. (Between processes: tests/faults/TwoCopiesTest.cpp.)
TEST_F(ServicesTest, ADataFolderHasOneOwnerAtATime) {
    const std::string folder = dir + "/saves";  // created by the lock when missing
    std::string why;
    auto first = LockDataFolder(folder, &why);
    ASSERT_NE(first, nullptr) << why;
    EXPECT_TRUE(fs::exists(folder + "/" + kFolderLockFile));
    auto second = LockDataFolder(folder, &why);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(why, "another copy of the game is using the save folder " + folder);
    EXPECT_NE(LockDataFolder(dir, &why), nullptr) << "another folder is free";
    first.reset();
    EXPECT_NE(LockDataFolder(folder, &why), nullptr) << "the folder stayed locked after its owner let go";
}
