// Damaged stored files and hostile downloads: every case ends in a clear error line and a game
// that still reaches the start menu and plays a riddle to its end.
#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "common/Notice.h"
#include "e2e/E2EFixture.h"

namespace e2e {
namespace {

// The checks branch on `name` ("empty", "wrong-types"), so renaming an entry changes which outcome
// is expected. `make` gets the intact text because a truncated file has to be cut from the real
// one.
struct Damage {
    const char* name;
    std::function<std::string(const std::string& good)> make;
};

// The ways a file goes bad: garbage, cut short, empty, and well-formed JSON of the wrong shape.
std::vector<Damage> Damages(const std::string& wrongTypes) {
    // `wrongTypes` is captured by value because the returned functions run after this call has
    // ended. "truncated" keeps the first half, so 300 bytes become 150.
    return {
        {"corrupt", [](const std::string&) { return std::string("\x01\xff\xfe{\"oops\" \x80\xc3 garbage ]]"); }},
        {"truncated", [](const std::string& good) { return good.substr(0, good.size() / 2); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"wrong-types", [wrongTypes](const std::string&) { return wrongTypes; }},
        {"wrong-top-level", [](const std::string&) { return std::string("[1, 2, 3]"); }},
    };
}

// The text has to sit inside one Error line; the same words logged at another level do not count.
bool AnyErrorMentions(const std::string& what) {
    for (auto& l : eng::Log::Lines())
        if (l.level == eng::Log::Level::Error && l.text.find(what) != std::string::npos) return true;
    return false;
}
// Failure output for the assertions. Each line is cut to 160 bytes so that a logged body cannot
// flood the report.
std::string ErrorLines() {
    std::string s;
    for (auto& l : eng::Log::Lines())
        if (l.level == eng::Log::Level::Error) s += "  " + l.text.substr(0, 160) + "\n";
    return s.empty() ? "  (no error lines)\n" : s;
}

// Shared ground for the stored-file, download and server tests. The data folder outlives
// `game.reset()`, which is what lets a test quit, change files and boot again on the result.
class BadContent : public E2ETest {
protected:
    // A folder as a player leaves it: consent given, the content downloaded, riddle 1 solved.
    void PlayOnce() {
        Boot(ServerOptions());
        // An ASSERT inside a helper returns from that helper alone; this wrapper stops the caller
        // as well, so later steps do not run on a half-started game.
        ASSERT_NO_FATAL_FAILURE(ToStartMenu());
        ASSERT_NO_FATAL_FAILURE(OpenSection(0));
        ASSERT_NO_FATAL_FAILURE(OpenRow(0));
        ASSERT_TRUE(game->TapAnswer());
        ASSERT_TRUE(game->RunUntil([] { return Game::Visible("ContinueBtn"); }, 8));
        // The result is ignored on purpose: if the coins do not arrive in time, the assertion
        // below reports the actual balance.
        game->RunUntil([&] { return game->Coins() == 105; }, 6);
        ASSERT_EQ(game->Coins(), 105);
        game.reset();  // quit
    }
    // Reads in binary so that comparisons are byte for byte. A file that cannot be opened also
    // gives "", so a check that must tell absent from empty needs Exists() too.
    std::string FileText(const std::string& name) {
        std::ifstream in(std::filesystem::path(dir) / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void WriteFile(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the next Boot reads it.
        std::ofstream(std::filesystem::path(dir) / name, std::ios::binary | std::ios::trunc) << text;
    }
    // From a fresh start to a riddle solved by tapping.
    void ExpectPlayable(const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_NO_FATAL_FAILURE(ToStartMenu());
        ASSERT_NE(DataManager::Instance, nullptr);
        // The pointer is tested before its size, so absent section data fails the assertion
        // instead of being dereferenced.
        ASSERT_TRUE(DataManager::Instance->SectionsData && DataManager::Instance->SectionsData->size() > 0);
        ASSERT_NO_FATAL_FAILURE(OpenSection(0));
        auto* dm = DataManager::Instance;
        // The first row that is not solved.
        int row = 0;
        // Row numbers and riddle numbers are kept apart: `temp` maps a row to its riddle. With
        // `temp` {0, 1, 2} and riddle 0 solved, the loop stops at row 1.
        auto solved = game->Solved(dm->currentSectionName);
        while (row < static_cast<int>(dm->temp.size()) &&
               std::find(solved.begin(), solved.end(), dm->temp[row]) != solved.end())
            ++row;
        // With each riddle solved, `row` equals the row count; this fails here rather than opening
        // a row past the end.
        ASSERT_LT(row, static_cast<int>(dm->temp.size()));
        ASSERT_NO_FATAL_FAILURE(OpenRow(row));
        // Taken just before the answer, because the starting balance depends on what was
        // recovered; the test asks for a gain, not a fixed sum.
        int before = game->Coins();
        ASSERT_TRUE(game->TapAnswer());
        ASSERT_TRUE(game->RunUntil([] { return Game::Visible("ContinueBtn"); }, 8)) << "the riddle did not complete";
        // The coins may land after the button shows, so they get a wait of their own.
        game->RunUntil([&] { return game->Coins() > before; }, 6);
        EXPECT_GT(game->Coins(), before);
    }
};

// ---- stored files ----------------------------------------------------------------------------

// What a start found, for a case to check its recovery against.
struct Recovery {
    std::string damage;       // the Damages() name
    // For "SOLVE_PUZZLES" this is the value read back from disk, which can differ from what
    // Damages() made.
    std::string bad;          // what the damaged file (or value) held
    bool consentAsked = false;
    // Starts at -1, so a balance that was never filled in cannot pass for a real one of 0.
    int coins = -1;           // the balance at the start menu
    std::vector<int> solved;  // "ghar" progress at the start menu
    size_t riddleStates = 0;  // records read from saves.json
    std::string notice;       // the notice on screen at the start menu, "" when none
};

// Declared ahead because StoredCase's check takes a StoredFiles&, while StoredFiles itself derives
// from a template over StoredCase.
class StoredFiles;

struct StoredCase {
    std::string file;  // in the data folder; "SOLVE_PUZZLES" is the value in settings.json
    std::string wrongTypes;
    // Checks the start the damage led to, with the data folder as it stands at the start menu.
    std::function<void(const Recovery&, StoredFiles&)> check;
};
// GoogleTest finds this by argument type and prints the file name; otherwise it would dump the
// struct's raw bytes.
void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.file; }

// The helpers are public because the recovery checks are free functions, not members; FileText is
// protected in the base and is re-exported for them.
class StoredFiles : public BadContent, public ::testing::WithParamInterface<StoredCase> {
public:
    using BadContent::FileText;
    // Needs a running game, so a check must use it before `game.reset()`. The fallback text makes
    // an absent resource show up as a readable mismatch.
    std::string Packed(const std::string& name) { return game->resources->LoadText(name).value_or("(not packed)"); }
    // Parses without exceptions: broken text gives a discarded value, for which is_object() is
    // false, so the caller must test that first.
    nlohmann::json SettingsOnDisk() { return nlohmann::json::parse(FileText("settings.json"), nullptr, false); }
    bool Exists(const std::string& name) { return std::filesystem::exists(std::filesystem::path(dir) / name); }
    eng::ISettingsStore& Settings() { return *game->settings; }
};

// What the first run left: consent given, riddle 1 of "ghar" solved, 100 + 5 coins.
constexpr int kLeftCoins = 105, kStartCoinsServed = 100;

TEST_P(StoredFiles, EachDamageIsRecoveredAsDocumentedAndTheGameStillPlays) {
    // One real run supplies the starting folder for all five damages. Each round restores that
    // folder, spoils one item, boots offline, records the state at the start menu, runs the file's
    // check, then plays a riddle and quits.
    const StoredCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(PlayOnce());
    const std::string settingsGood = FileText("settings.json");
    // SOLVE_PUZZLES is JSON text stored as a string inside settings.json. Damaging the inner text
    // leaves the outer file valid, so this case reaches the progress reader rather than the
    // settings reader.
    const std::string good = c.file == "SOLVE_PUZZLES" ? nlohmann::json::parse(settingsGood)["SOLVE_PUZZLES"].get<std::string>()
                                                       : FileText(c.file);
    // An empty original would make "truncated" the same as "empty" and prove nothing about a cut
    // file.
    ASSERT_FALSE(good.empty());
    // Set aside everything the first run left, to put back between the cases.
    std::map<std::string, std::string> pristine;
    for (auto& e : std::filesystem::directory_iterator(dir)) pristine[e.path().filename().string()] = FileText(e.path().filename().string());

    for (const auto& d : Damages(c.wrongTypes)) {
        SCOPED_TRACE(c.file + " " + d.name);
        // The folder is emptied first because writing the saved files back would not remove extra
        // ones. A settings.json.corrupt-1 left by "truncated" would break "wrong-types", which
        // expects no such file.
        for (auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
        for (auto& [name, text] : pristine) WriteFile(name, text);
        Recovery r;
        r.damage = d.name;
        r.bad = d.make(good);
        if (c.file == "SOLVE_PUZZLES") {
            auto s = nlohmann::json::parse(settingsGood);
            s["SOLVE_PUZZLES"] = r.bad;
            // The "corrupt" text holds bytes that are not UTF-8, on which dump() throws by
            // default; `replace` writes the Unicode replacement character instead.
            WriteFile("settings.json", s.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
            // Read back because of those replacements: ProgressRecovery compares this with what
            // the game kept, and the game never saw the original bytes.
            r.bad = nlohmann::json::parse(FileText("settings.json"))["SOLVE_PUZZLES"].get<std::string>();  // as stored
        } else {
            WriteFile(c.file, r.bad);
        }
        Boot(ServerOptions(), kStartTime, /*online=*/false);  // the damaged local copy is all there is
        // Has to be read before ToStartMenu, which moves on from the screen with this button.
        r.consentAsked = Game::Visible("AcceptBtn");
        ASSERT_NO_FATAL_FAILURE(ToStartMenu());
        // Coins, progress and notice are recorded before ExpectPlayable, which solves another
        // riddle and changes them.
        r.coins = game->Coins();
        r.solved = game->Solved("ghar");
        r.riddleStates = DataManager::Instance ? DataManager::Instance->levelInfo.size() : 0;
        // The save-failed notice is looked for as well, so a failed write shows up as an
        // unexpected notice in the checks instead of passing as "".
        for (auto& label : game->driver.VisibleLabels())
            if (label == common::kSavesRecoveredNotice || label == common::kSavesLostNotice || label == common::kSaveFailedNotice)
                r.notice = label;
        // Runs while the game is up and the folder still shows the recovery. A fatal failure
        // inside ends that check but not this round.
        c.check(r, *this);
        ASSERT_NO_FATAL_FAILURE(ExpectPlayable(c.file + " " + d.name));
        game.reset();
    }
}

// An error line reads all of these parts, in this order.
::testing::AssertionResult Logged(std::vector<std::string> parts) {
    // The parts let a check skip text it cannot predict. {"saves.json is not readable (", ");
    // moved aside"} matches whatever reason stands between the brackets.
    for (auto& l : eng::Log::Lines()) {
        if (l.level != eng::Log::Level::Error) continue;
        size_t at = 0;
        bool all = true;
        for (auto& p : parts) {
            // Searching from the end of the previous part enforces the order and keeps two parts
            // from matching the same characters.
            at = l.text.find(p, at);
            if (at == std::string::npos) {
                all = false;
                break;
            }
            at += p.size();
        }
        if (all) return ::testing::AssertionSuccess();
    }
    // Uses `parts.front()`, so callers must pass at least one part.
    return ::testing::AssertionFailure() << "no error line reads \"" << parts.front() << "…\"; the errors were:\n" << ErrorLines();
}

// Everything but the damaged file is as the player left it.
void ExpectRestKept(const Recovery& r, bool progressKept = true) {
    // The figures come from PlayOnce: 100 start coins plus 5 for the riddle, and riddle 0 as the
    // one solved in "ghar".
    EXPECT_FALSE(r.consentAsked) << "consent asked again";
    EXPECT_EQ(r.coins, kLeftCoins);
    if (progressKept) {
        EXPECT_EQ(r.solved, std::vector<int>{0});
    }
}

// Two outcomes: a file that parses to an object is repaired value by value, while the other four
// damages cost the whole file and the last good copy is read instead.
void SettingsRecovery(const Recovery& r, StoredFiles& t) {
    // The quit kept a last good copy of the settings: consent, coins and progress come back.
    ExpectRestKept(r);
    if (r.damage == "wrong-types") {
        // Read, not moved aside: each bad value is the last good copy's, the good ones stay.
        EXPECT_FALSE(t.Exists("settings.json.corrupt-1"));
        EXPECT_TRUE(Logged({"Settings value 'COINS' in settings.json is not an integer; using the last good copy's"}));
        EXPECT_TRUE(Logged({"Settings value 'SOLVE_PUZZLES' in settings.json is neither an integer nor a text; using the last good copy's"}));
        // The damaged text holds 0 and the fallback is 1, so getting 0 proves the value was read
        // from the file.
        EXPECT_EQ(t.Settings().GetInt("Sounds", 1), 0) << "a good value next to the bad ones was lost";
        // "Music" was never set before: its damaged value has nothing to come back from.
        EXPECT_TRUE(Logged({"Settings value 'Music' in settings.json is neither an integer nor a text; dropped"}));
        // Coins and progress did come back here, yet the notice is the one for lost data.
        EXPECT_EQ(r.notice, common::kSavesLostNotice);
    } else {
        // Needed beside the text comparison: for "empty" the expected text is "", which FileText
        // would also return if no copy had been made.
        EXPECT_TRUE(t.Exists("settings.json.corrupt-1"));
        EXPECT_EQ(t.FileText("settings.json.corrupt-1"), r.bad) << "the damaged settings were not kept";
        EXPECT_TRUE(Logged({"Settings file settings.json is unreadable; kept as settings.json.corrupt-1, read the last good copy "
                            "settings.last-good.json instead"}));
        EXPECT_EQ(r.notice, common::kSavesRecoveredNotice);
    }
}

void SavesRecovery(const Recovery& r, StoredFiles& t) {
    ExpectRestKept(r);
    EXPECT_EQ(r.riddleStates, 0u) << "riddle states did not start empty";
    EXPECT_EQ(r.notice, common::kSavesLostNotice) << "the player was not told the riddle states were lost";
    EXPECT_TRUE(t.Exists("saves.json.corrupt-1"));
    EXPECT_EQ(t.FileText("saves.json.corrupt-1"), r.bad) << "the damaged saves.json was not kept";
    EXPECT_TRUE(Logged({"saves.json is not readable (", "); moved aside to saves.json.corrupt-1"}));
}

// The boot is offline, so the packed catalogue is the source left to restore from. An empty file
// has its own log line, without a bracketed reason.
void CatalogueRecovery(const Recovery& r, StoredFiles& t) {
    ExpectRestKept(r);
    EXPECT_EQ(t.FileText("Hindi.json"), t.Packed("Hindi.json")) << "the packed catalogue was not put back";
    EXPECT_EQ(r.notice, "") << "nothing of the player's was lost";
    if (r.damage == "empty")
        EXPECT_TRUE(Logged({"Hindi.json is empty; restoring the packed catalogue"}));
    else
        EXPECT_TRUE(Logged({"Hindi.json is not valid (", "); restoring the packed catalogue"}));
}

// The stored and packed names differ: LocalRemoteConfig.json is restored from RemoteConfig.json.
// The damaged startCoins must not disturb the player's stored 105.
void ConfigRecovery(const Recovery& r, StoredFiles& t) {
    ExpectRestKept(r);
    EXPECT_EQ(t.FileText("LocalRemoteConfig.json"), t.Packed("RemoteConfig.json")) << "the packed configuration was not put back";
    EXPECT_EQ(r.notice, "") << "nothing of the player's was lost";
    if (r.damage == "empty")
        EXPECT_TRUE(Logged({"LocalRemoteConfig.json is empty; restoring the packed configuration"}));
    else
        EXPECT_TRUE(Logged({"LocalRemoteConfig.json is not valid (", "); restoring the packed configuration"}));
}

void ProgressRecovery(const Recovery& r, StoredFiles& t) {
    // The last good copy of the settings holds the progress as the quit saved it.
    ExpectRestKept(r);
    EXPECT_EQ(r.notice, common::kSavesRecoveredNotice);
    // Read from disk rather than from the running game, to prove the unreadable value was already
    // written out by the time the start menu shows.
    auto settings = t.SettingsOnDisk();
    // value() throws on anything but an object, so this has to stop the function first.
    ASSERT_TRUE(settings.is_object());
    // An empty value leaves nothing worth setting aside, so no ".unreadable" key may appear.
    if (r.damage == "empty") {
        EXPECT_TRUE(Logged({"SOLVE_PUZZLES is empty although saves.json exists; read the last good copy's instead"}));
        EXPECT_FALSE(settings.contains("SOLVE_PUZZLES.unreadable"));
    } else {
        EXPECT_EQ(settings.value("SOLVE_PUZZLES.unreadable", std::string("(missing)")), r.bad)
            << "the unreadable progress was not kept on disk";
        EXPECT_TRUE(Logged({"SOLVE_PUZZLES is not readable (", "); kept as SOLVE_PUZZLES.unreadable, read the last good copy's instead"}));
    }
}

// A new case needs an item that exists and is not empty after PlayOnce, JSON that parses but has
// the wrong types, and a check that covers all five damages.
INSTANTIATE_TEST_SUITE_P(
    Faults, StoredFiles,
    ::testing::Values(
        StoredCase{"settings.json",
                   R"({"COINS": "many", "SOLVE_PUZZLES": {"ghar": 1}, "PRIVACYPPSKEY": "no", "Music": [1], "Daily_Reward_Time": 5, "Sounds": 0})",
                   SettingsRecovery},
        StoredCase{"saves.json",
                   R"({"ghar_0": {"sectionName": 3, "currentLevel": "x", "lettersOppened": null, "isLettersRemoved": "yes", "revealedLettersIndex": {"a": 1}}})",
                   SavesRecovery},
        StoredCase{"Hindi.json", R"({"ghar": {"name": 5, "orderNumber": "1", "Levels": "none"}})", CatalogueRecovery},
        StoredCase{"LocalRemoteConfig.json",
                   R"({"startCoins": "x", "hintsCost": "cheap", "unlockPuzzlesCount": {"a": 1}, "dialyRewardCoins": null})",
                   ConfigRecovery},
        StoredCase{"SOLVE_PUZZLES", R"({"ghar": {"currentLevel": "x", "solvedLevels": "all"}})", ProgressRecovery}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so
        // "settings.json" becomes "settings_json".
        std::string n = info.param.file;
        for (auto& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// ---- downloads -------------------------------------------------------------------------------

struct DownloadCase {
    // The defaults describe a normal JSON reply with status 200, so a case spells out just what
    // differs.
    std::string name;
    std::string body;
    std::string type = "application/json";
    int status = 200;
};

// "server-error" carries the intact body with status 503, which leaves the status as the sole
// reason to refuse it.
std::vector<DownloadCase> BadBodies(bool catalogue) {
    std::string good = catalogue ? kCatalogue : kConfig;
    return {
        {"not-json", "this is not json at all", "text/plain"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"wrong-types", catalogue ? R"({"ghar": {"name": 1, "orderNumber": "x", "Levels": {"a": 1}}})"
                                  : R"({"startCoins": "x", "hintsCost": {"a": 1}})"},
        {"empty", ""},
        {"captive-portal",
         "<!DOCTYPE html><html><head><title>Wi-Fi Login</title></head><body><form action=\"/login\">"
         "<input name=\"user\"><button>Connect</button></form></body></html>",
         "text/html"},
        {"server-error", good, "application/json", 503},
    };
}

// The parameter picks the download: true for the catalogue, false for the configuration.
class Downloads : public BadContent, public ::testing::WithParamInterface<bool> {};

TEST_P(Downloads, ABadBodyNeverReplacesTheLocalCopy) {
    const bool catalogue = GetParam();
    const std::string path = catalogue ? "/Hindi.json" : "/RemoteConfig.json";
    const std::string file = catalogue ? "Hindi.json" : "LocalRemoteConfig.json";
    ASSERT_NO_FATAL_FAILURE(PlayOnce());
    // Taken after the quit, so it is the copy the next start finds and must still hold after a bad
    // reply.
    const std::string local = FileText(file);
    std::map<std::string, std::string> pristine;
    for (auto& e : std::filesystem::directory_iterator(dir)) pristine[e.path().filename().string()] = FileText(e.path().filename().string());
    for (const auto& b : BadBodies(catalogue)) {
        SCOPED_TRACE(file + " " + b.name);
        for (auto& e : std::filesystem::directory_iterator(dir)) std::filesystem::remove(e.path());
        for (auto& [name, text] : pristine) WriteFile(name, text);
        // Set before Boot, so the game's request during this start meets the bad reply.
        server->Set(path, b.body, b.type, b.status);
        Boot(ServerOptions());
        ASSERT_NO_FATAL_FAILURE(ExpectPlayable(file + " " + b.name));
        EXPECT_GE(server->Hits(path), 1);
        // Compared after a riddle has been played, so a late write of the bad body would be caught
        // too.
        EXPECT_EQ(FileText(file), local) << "a bad download replaced the local copy";
        bool logged;
        // The two refusals happen at different stages: a 503 fails as a request, while a bad body
        // with status 200 arrives and is turned down when it would be stored.
        if (b.status != 200)
            logged = AnyErrorMentions("Error occurred on REQUEST GET: " + server->Url(path));
        else
            logged = AnyErrorMentions("Downloaded " + file + " was not stored");
        EXPECT_TRUE(logged) << "the errors were:\n" << ErrorLines();
        game.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, Downloads, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Catalogue" : "Config"; });

// ---- servers that misbehave -----------------------------------------------------------------

class BadServer : public BadContent, public ::testing::WithParamInterface<RawServer::Mode> {};

// What ends each download is the loader's own bound (the request timeout, the body limit) or
// the server's reset, never the player's patience. How long that takes is a wall-clock figure
// for a benchmark; here the wait only guards against a hang.
TEST_P(BadServer, TheLoaderStillReachesTheStartMenuOnceBothDownloadsEnd) {
    // The first run uses the ordinary server and leaves good local copies, which the loader needs
    // when both downloads fail.
    ASSERT_NO_FATAL_FAILURE(PlayOnce());
    const std::string catalogue = FileText("Hindi.json"), config = FileText("LocalRemoteConfig.json");
    RawServer bad(GetParam());
    Boot({{"catalogue-url", bad.Url("/Hindi.json")}, {"config-url", bad.Url("/RemoteConfig.json")}});
    // The loader scene has to be up before its download object can be looked up to read the
    // timeout.
    ASSERT_TRUE(game->WaitScene("Loader", 3));
    auto* sync = eng::World::Get().FindObjectOfType<Firebase_Storage>(true);
    ASSERT_NE(sync, nullptr);
    // Scales with the loader's own timeout: 3 seconds would allow 30.
    const double hangGuard = 10.0 * sync->downloadTimeoutSeconds;
    ASSERT_TRUE(game->WaitScene("StartMenu", hangGuard)) << "stuck in " << game->driver.SceneName();
    // The timeout text is taken from curl itself, so it follows the installed library. For Reset
    // it stays empty, and the check below then matches the URL alone, whatever the reason.
    const std::string ended = GetParam() == RawServer::Mode::Stall  ? curl_easy_strerror(CURLE_OPERATION_TIMEDOUT)
                              : GetParam() == RawServer::Mode::Huge ? "Response body larger than the limit of"
                                                                    : "";
    for (const char* path : {"/Hindi.json", "/RemoteConfig.json"})
        EXPECT_TRUE(AnyErrorMentions("Error occurred on REQUEST GET: " + bad.Url(path) + " \n " + ended)) << path << "\n" << ErrorLines();
    // One connection for each of the two paths; a retry would raise the count.
    EXPECT_EQ(bad.connections, 2) << "one request each, no retries";
    EXPECT_EQ(FileText("Hindi.json"), catalogue);
    EXPECT_EQ(FileText("LocalRemoteConfig.json"), config);
    if (GetParam() == RawServer::Mode::Huge) {
        // The ceiling is 64 * 1024 * 1024 = 67,108,864 bytes, counted on the sending side.
        EXPECT_LT(bad.bytesSent, 64LL * 1024 * 1024) << "the body limit did not stop the transfer";
    }
    game->driver.Frames(3);
    ASSERT_NO_FATAL_FAILURE(OpenSection(0));
    // Row 1, because PlayOnce already solved the riddle in row 0.
    ASSERT_NO_FATAL_FAILURE(OpenRow(1));
    ASSERT_TRUE(game->TapAnswer());
    EXPECT_TRUE(game->RunUntil([] { return Game::Visible("ContinueBtn"); }, 8));
}

INSTANTIATE_TEST_SUITE_P(Faults, BadServer, ::testing::Values(RawServer::Mode::Stall, RawServer::Mode::Reset, RawServer::Mode::Huge),
                         [](const auto& info) {
                             return info.param == RawServer::Mode::Stall ? "Stall" : info.param == RawServer::Mode::Reset ? "Reset" : "Huge";
                         });

}  // namespace
}  // namespace e2e
