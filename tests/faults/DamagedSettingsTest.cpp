// A damaged settings.json (coins, consent, section progress) as a player meets it: a folder
// left by a real run, one file damaged on disk, a fresh start. What can come back from the last
// good copy comes back, a value that does not fit costs only itself, and the start menu says once
// what happened.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/Notice.h"
#include "e2e/E2EFixture.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kLeftCoins = 105, kStartCoinsServed = 100;

class DamagedSettings : public E2ETest {
protected:
    // Consent given, the content downloaded, riddle 1 solved: 100 + 5 coins; the quit saves.
    void PlayOnce() {
        Boot(ServerOptions());
        ASSERT_NO_FATAL_FAILURE(ToStartMenu());
        ASSERT_NO_FATAL_FAILURE(OpenSection(0));
        ASSERT_NO_FATAL_FAILURE(OpenRow(0));
        ASSERT_TRUE(game->TapAnswer());
        ASSERT_TRUE(game->RunUntil([] { return Game::Visible("ContinueBtn"); }, 8));
        game->RunUntil([&] { return game->Coins() == kLeftCoins; }, 6);
        ASSERT_EQ(game->Coins(), kLeftCoins);
        game.reset();
    }
    std::string FileText(const std::string& name) {
        std::ifstream in(fs::path(dir) / name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(fs::path(dir) / name, std::ios::binary | std::ios::trunc) << text;
    }
    // The notice strip's text when it is on screen, else "".
    std::string Notice() {
        for (auto& label : game->driver.VisibleLabels())
            if (label == common::kSavesRecoveredNotice || label == common::kSavesLostNotice) return label;
        return "";
    }
    bool Logged(const std::string& part) {
        for (auto& l : eng::Log::Lines())
            if (l.level == eng::Log::Level::Error && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    // An offline start on what the folder holds, to the start menu.
    void StartAgain(bool& consentAsked) {
        Boot(ServerOptions(), kStartTime + 600, /*online=*/false);
        consentAsked = Game::Visible("AcceptBtn");
        ASSERT_NO_FATAL_FAILURE(ToStartMenu());
    }
};

// The balance written as numbers no balance can be: each is refused alone, with a line naming
// it; the last good copy's balance comes back when there is one, else the start coins. Consent
// and progress beside it are kept either way, and the player is told once.
TEST_F(DamagedSettings, ABalanceThatDoesNotFitCostsOnlyItself) {
    ASSERT_NO_FATAL_FAILURE(PlayOnce());
    const std::string settingsGood = FileText("settings.json"), lastGood = FileText("settings.last-good.json");
    ASSERT_FALSE(lastGood.empty()) << "the quit kept no last good copy";
    const char* damaged[] = {"1e400", "2147483648", "-5", "-2147483649", "\"many\""};
    for (bool withLastGood : {true, false}) {
        for (const char* coins : damaged) {
            SCOPED_TRACE(std::string("COINS ") + coins + (withLastGood ? ", with the last good copy" : ", without it"));
            std::string text = settingsGood;
            const std::string was = "\"COINS\": " + std::to_string(kLeftCoins);
            ASSERT_NE(text.find(was), std::string::npos);
            text.replace(text.find(was), was.size(), std::string("\"COINS\": ") + coins);
            WriteFile("settings.json", text);
            if (withLastGood)
                WriteFile("settings.last-good.json", lastGood);
            else
                fs::remove(fs::path(dir) / "settings.last-good.json");

            bool consentAsked = true;
            ASSERT_NO_FATAL_FAILURE(StartAgain(consentAsked));
            EXPECT_FALSE(consentAsked) << "consent was asked again";
            EXPECT_EQ(game->Solved("ghar"), std::vector<int>{0}) << "the section progress was lost";
            EXPECT_EQ(game->Coins(), withLastGood ? kLeftCoins : kStartCoinsServed);
            EXPECT_TRUE(Logged("Settings value 'COINS'")) << "no line names the refused balance";
            EXPECT_FALSE(fs::exists(fs::path(dir) / "settings.json.corrupt-1")) << "the whole file was dropped for one value";
            EXPECT_EQ(Notice(), withLastGood ? common::kSavesRecoveredNotice : common::kSavesLostNotice);
            if (withLastGood) {
                game->driver.Frames(2);
                EXPECT_EQ(game->StoredCoins(), kLeftCoins) << "the balance that came back is not on disk";
            }
            if (HasFailure()) {
                for (auto& l : eng::Log::Lines())
                    if (l.level == eng::Log::Level::Error) std::cout << "  " << l.text << "\n";
            }

            // Told once: the next start finds nothing wrong.
            bool askedAgain = true;
            ASSERT_NO_FATAL_FAILURE(StartAgain(askedAgain));
            EXPECT_EQ(Notice(), "");
            EXPECT_EQ(game->Coins(), withLastGood ? kLeftCoins : kStartCoinsServed);
            game.reset();
        }
    }
}

// With settings.json and its last good copy both unreadable, nothing can come back: the game
// starts as for a new player, says so once, and plays.
TEST_F(DamagedSettings, BothCopiesUnreadableStartsAnewAndSaysSoOnce) {
    ASSERT_NO_FATAL_FAILURE(PlayOnce());
    const std::string cut = FileText("settings.json").substr(0, 20);
    WriteFile("settings.json", cut);
    WriteFile("settings.last-good.json", "{\"COINS\": ");
    bool consentAsked = false;
    ASSERT_NO_FATAL_FAILURE(StartAgain(consentAsked));
    EXPECT_TRUE(consentAsked);
    EXPECT_EQ(game->Coins(), kStartCoinsServed);
    EXPECT_TRUE(game->Solved("ghar").empty());
    EXPECT_EQ(FileText("settings.json.corrupt-1"), cut);
    EXPECT_TRUE(Logged("Settings file settings.json is unreadable; kept as settings.json.corrupt-1, starting with empty settings"));
    EXPECT_EQ(Notice(), common::kSavesLostNotice);
    game.reset();

    bool askedAgain = true;
    ASSERT_NO_FATAL_FAILURE(StartAgain(askedAgain));
    EXPECT_FALSE(askedAgain) << "the consent given after the damage was not kept";
    EXPECT_EQ(Notice(), "");
}

}  // namespace
}  // namespace e2e
