// Whole-game play-throughs: consent, the loader's downloads, the menus, riddles solved by
// tapping tiles, every hint, both rewarded ads, a section opening at its threshold, and a
// restart on the same data folder that finds everything as it was left.
#include <nlohmann/json.hpp>

#include "e2e/E2EFixture.h"
#include "puzzle/CoinAnimationManager.h"

namespace e2e {
namespace {

class PlayThrough : public E2ETest {
protected:
    // Opens the riddle with this level index in the current section's list (solved riddles are
    // listed first, so a row is not a level index).
    void OpenLevel(int levelIndex) {
        auto* dm = DataManager::Instance;
        ASSERT_NE(dm, nullptr);
        auto it = std::find(dm->temp.begin(), dm->temp.end(), levelIndex);
        ASSERT_NE(it, dm->temp.end()) << "level " << levelIndex << " is not listed";
        OpenRow(static_cast<int>(it - dm->temp.begin()));
        ASSERT_EQ(dm->CurrentLevelIndex(), levelIndex);
    }
    // Pays out a coin flight: waits until the balance stops moving at `expected`, which is
    // then on disk too (the settings are written by the end of every frame that changed them).
    void ExpectCoinsSettle(int expected, float seconds = 6) {
        game->RunUntil([&] { return game->Coins() == expected; }, seconds);
        EXPECT_EQ(game->Coins(), expected);
        EXPECT_EQ(game->StoredCoins(), expected) << "coins are stored at every change";
    }
    // The background loader replaces a used rewarded ad within its loading interval (20 s) plus
    // its checking interval (10 s); until then the watch buttons do nothing, so a player waits.
    void WaitForRewardedAd() {
        ASSERT_TRUE(game->RunUntil([] { return Tamarind::Advertising::IsRewardedAdReady(); }, 35)) << "no rewarded ad loaded";
    }
    // Plays the test creative to its end and closes it.
    void WatchRewardedAd() {
        ASSERT_TRUE(game->RunUntil([] { return Game::Visible("TestAdCanvas"); }, 3)) << "no ad came up";
        EXPECT_FALSE(Game::Visible("CloseAdBtn")) << "the close button shows before the countdown ends";
        ASSERT_TRUE(game->RunUntil([] { return Game::Visible("CloseAdBtn"); }, 8));
        ASSERT_TRUE(game->Tap("CloseAdBtn"));
        game->driver.Frames(3);
        EXPECT_FALSE(Game::Visible("TestAdCanvas"));
    }
    // The riddle is solved by tapping; the complete panel comes and pays its coins.
    void SolveByTapping(int levelIndex, int cost) {
        int before = game->Coins();
        ASSERT_TRUE(game->TapAnswer());
        ASSERT_TRUE(game->RunUntil([] { return Game::Visible("ContinueBtn"); }, 8)) << "no level-complete panel";
        ExpectCoinsSettle(before + cost);
        auto solved = game->Solved(DataManager::Instance->currentSectionName);
        EXPECT_NE(std::find(solved.begin(), solved.end(), levelIndex), solved.end());
    }
    // Continue, and wherever it leads, back to the level list of the section.
    void ContinueToList() {
        ASSERT_TRUE(game->RunUntil([] { return Game::Visible("ContinueBtn"); }, 3));
        game->driver.Wait(0.8f);  // the buttons pop in
        ASSERT_TRUE(game->Tap("ContinueBtn"));
        game->PumpUntil([&] { return eng::World::Get().pendingSceneName().empty(); }, 3);
        game->driver.Frames(3);
        if (game->driver.SceneName() == "StartMenu") return;  // the section is done
        if (game->driver.SceneName() == "GameScene") {
            ASSERT_TRUE(game->WaitBoard());
            ASSERT_TRUE(game->Tap("BackBtn"));
            ASSERT_TRUE(game->WaitScene("PuzzlesScene", 5));
            game->driver.Frames(3);
        }
    }
    void BackToStartMenu() {
        for (int i = 0; i < 3 && game->driver.SceneName() != "StartMenu"; ++i) {
            ASSERT_TRUE(game->Tap("BackBtn"));
            game->PumpUntil([&] { return eng::World::Get().pendingSceneName().empty(); }, 3);
            game->driver.Frames(3);
        }
        ASSERT_EQ(game->driver.SceneName(), "StartMenu");
    }
    void UseHint(const std::string& button) {
        ASSERT_TRUE(game->Tap(button));
        game->driver.Wait(0.5f);
        ASSERT_TRUE(Game::Visible("UseHintBtn")) << "no hint popup after " << button;
        ASSERT_TRUE(game->Tap("UseHintBtn"));
        game->driver.Wait(1.0f);
    }
};

TEST_F(PlayThrough, FromConsentToTheSecondSectionAndBackAfterARestart) {
    Boot(ServerOptions());
    // Consent is asked on the first start only.
    ASSERT_EQ(game->driver.SceneName(), "PrivacyPolicy");
    ASSERT_TRUE(Game::Visible("AcceptBtn"));
    ToStartMenu();
    EXPECT_EQ(server->Hits("/Hindi.json"), 1);
    EXPECT_EQ(server->Hits("/RemoteConfig.json"), 1);
    // The downloads are what the store runs on: the served catalogue and its start coins.
    auto stored = game->data->ReadText("Hindi.json");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(nlohmann::json::parse(*stored), nlohmann::json::parse(kCatalogue));
    ASSERT_NE(DataManager::Instance, nullptr);
    EXPECT_EQ(game->Coins(), 100);

    // The second section is locked until three riddles are solved.
    ASSERT_TRUE(game->Tap("PlayBtn"));
    game->driver.Wait(0.6f);
    ASSERT_TRUE(game->Tap("Section_1"));
    game->driver.Frames(3);
    EXPECT_EQ(game->driver.SceneName(), "StartMenu") << "a locked section opened";
    ASSERT_NO_FATAL_FAILURE(OpenSection(0));
    ASSERT_NO_FATAL_FAILURE(OpenLevel(0));

    // A wrong row keeps its letters and completes nothing; the letters go back on a tap.
    {
        int coins = game->Coins();
        for (int i = 0; game->EmptySlots() > 0 && i < 8; ++i) {
            Letter* wrong = game->WrongTile();
            ASSERT_NE(wrong, nullptr);
            ASSERT_TRUE(game->driver.Tap(wrong->gameObject()));
            game->driver.Frames(1);
        }
        game->driver.Wait(1.5f);
        EXPECT_FALSE(Game::Visible("ContinueBtn"));
        EXPECT_EQ(game->EmptySlots(), 0);
        EXPECT_EQ(game->Coins(), coins);
        for (size_t i = 0; i < game->ui()->letterFieldsList.size(); ++i) {
            ASSERT_TRUE(game->Tap("Field_" + std::to_string(i)));
            game->driver.Frames(1);
        }
        EXPECT_EQ(game->EmptySlots(), static_cast<int>(game->AnswerUnits().size()));
    }
    // Riddle 1 by tapping (+5), then the double-coins ad pays it again (+5).
    ASSERT_NO_FATAL_FAILURE(SolveByTapping(0, 5));
    EXPECT_EQ(game->StoredCoins(), 105) << "coins are stored at every change";
    game->driver.Wait(0.8f);
    ASSERT_NO_FATAL_FAILURE(WaitForRewardedAd());
    ASSERT_TRUE(game->Tap("DoubleCoinsBtn"));
    ASSERT_NO_FATAL_FAILURE(WatchRewardedAd());
    ExpectCoinsSettle(110);
    ASSERT_NO_FATAL_FAILURE(ContinueToList());

    // Riddle 2: a revealed letter and the wrong letters removed, then left unsolved.
    ASSERT_NO_FATAL_FAILURE(OpenLevel(1));
    ASSERT_NO_FATAL_FAILURE(UseHint("HintReveal"));
    ExpectCoinsSettle(105);
    EXPECT_EQ(game->EmptySlots(), 1);
    ASSERT_NO_FATAL_FAILURE(UseHint("HintRemove"));
    ExpectCoinsSettle(85);
    // Up to three wrong tiles may stay for a short answer; the rest leave the board.
    const int tilesLeft = game->InteractableTiles();
    EXPECT_LE(tilesLeft - game->EmptySlots(), 3);
    EXPECT_LT(tilesLeft, 10);
    const std::vector<std::string> revealedSlots = game->SlotTexts();

    // The earn-coins ad: +25.
    ASSERT_NO_FATAL_FAILURE(WaitForRewardedAd());
    ASSERT_TRUE(game->Tap("EarnCoinsBtn"));
    game->driver.Wait(0.5f);

    ASSERT_TRUE(game->Tap("WatchAdBtn"));
    ASSERT_NO_FATAL_FAILURE(WatchRewardedAd());
    ExpectCoinsSettle(110);
    ASSERT_TRUE(game->Tap("BackBtn"));
    ASSERT_TRUE(game->WaitScene("PuzzlesScene", 5));
    game->driver.Frames(3);

    // Riddle 3: the reveal button (5), then the solve hint (30) finishes it (+7).
    ASSERT_NO_FATAL_FAILURE(OpenLevel(2));
    ASSERT_TRUE(game->Tap("RevealBtn"));
    game->driver.Wait(1.0f);
    ExpectCoinsSettle(105);
    EXPECT_EQ(game->EmptySlots(), static_cast<int>(game->AnswerUnits().size()) - 1);
    ASSERT_NO_FATAL_FAILURE(UseHint("HintSolve"));
    ASSERT_TRUE(game->RunUntil([] { return Game::Visible("ContinueBtn"); }, 8)) << "the solve hint did not complete the riddle";
    ExpectCoinsSettle(105 - 30 + 7);
    ASSERT_NO_FATAL_FAILURE(ContinueToList());
    EXPECT_EQ(game->Solved("ghar"), (std::vector<int>{0, 2}));

    // Settings: sound off, vibration toggled.
    ASSERT_NO_FATAL_FAILURE(BackToStartMenu());
    int vibrate = game->settings->GetInt("VIBRATEPPSKEY", -1);
    ASSERT_TRUE(game->Tap("SettingsBtn"));
    game->driver.Wait(0.5f);
    ASSERT_TRUE(game->Tap("SoundRow"));
    ASSERT_TRUE(game->Tap("VibrateRow"));
    game->driver.Frames(2);
    EXPECT_EQ(game->settings->GetInt("Sounds", 1), 0);
    EXPECT_EQ(game->settings->GetInt("Music", 1), 0);
    int vibrateAfter = game->settings->GetInt("VIBRATEPPSKEY", -1);
    EXPECT_NE(vibrateAfter, vibrate);
    const int coinsAtQuit = game->Coins();

    // ---- the next process on the same folder ----
    Restart();
    EXPECT_FALSE(Game::Visible("AcceptBtn")) << "consent asked again";
    ASSERT_NO_FATAL_FAILURE(ToStartMenu());
    EXPECT_EQ(game->Coins(), coinsAtQuit);
    EXPECT_EQ(game->Solved("ghar"), (std::vector<int>{0, 2}));
    EXPECT_EQ(game->settings->GetInt("Sounds", 1), 0);
    EXPECT_EQ(game->settings->GetInt("Music", 1), 0);
    EXPECT_EQ(game->settings->GetInt("VIBRATEPPSKEY", -1), vibrateAfter);
    {
        auto* found = DataManager::Instance->levelInfo.find("ghar_1");
        ASSERT_TRUE(found && *found) << "no saved state of riddle 2";
        auto state = *found;
        EXPECT_EQ(state->lettersOppened, 0) << "only the solve hint counts here";
        EXPECT_TRUE(state->isLettersRemoved);
        ASSERT_TRUE(state->revealedLettersIndex.has_value());
        EXPECT_EQ(state->revealedLettersIndex->size(), 1u);
        auto* solvedByHint = DataManager::Instance->levelInfo.find("ghar_2");
        ASSERT_TRUE(solvedByHint && *solvedByHint);
        EXPECT_EQ((*solvedByHint)->lettersOppened, 1);
    }
    // Riddle 2 comes back with its letter revealed and the wrong letters gone.
    ASSERT_NO_FATAL_FAILURE(OpenSection(0));
    ASSERT_NO_FATAL_FAILURE(OpenLevel(1));
    game->driver.Wait(1.5f);
    EXPECT_EQ(game->SlotTexts(), revealedSlots);
    // The wrong letters are removed again (new random picks, the same bound); the hint is spent.
    EXPECT_LE(game->InteractableTiles() - game->EmptySlots(), 3);
    EXPECT_LT(game->InteractableTiles(), 10);
    EXPECT_FALSE(game->ui()->buttons[1]->interactable);
    (void)tilesLeft;

    // Its solve is the third: the second section opens.
    ASSERT_NO_FATAL_FAILURE(SolveByTapping(1, 4));
    ASSERT_NO_FATAL_FAILURE(ContinueToList());
    ASSERT_NO_FATAL_FAILURE(BackToStartMenu());
    ASSERT_NO_FATAL_FAILURE(OpenSection(1));
    EXPECT_EQ(DataManager::Instance->currentSectionName, "prakriti");
    ASSERT_NO_FATAL_FAILURE(OpenLevel(0));
    EXPECT_EQ(LevelManager::rightAnswer, "सूरज");
}

// The earn-coins ad right after a level-complete panel pays like any other.
TEST_F(PlayThrough, EarnCoinsAdAfterContinuePays) {
    Boot(ServerOptions());
    ToStartMenu();
    ASSERT_NO_FATAL_FAILURE(OpenSection(0));
    ASSERT_NO_FATAL_FAILURE(OpenLevel(0));
    ASSERT_NO_FATAL_FAILURE(SolveByTapping(0, 5));
    game->driver.Wait(0.8f);
    ASSERT_TRUE(game->Tap("ContinueBtn"));
    ASSERT_TRUE(game->WaitScene("GameScene", 5));
    ASSERT_TRUE(game->WaitBoard());
    ASSERT_NO_FATAL_FAILURE(WaitForRewardedAd());
    int before = game->Coins();
    ASSERT_TRUE(game->Tap("EarnCoinsBtn"));
    game->driver.Wait(0.5f);
    ASSERT_TRUE(game->Tap("WatchAdBtn"));
    ASSERT_NO_FATAL_FAILURE(WatchRewardedAd());
    ExpectCoinsSettle(before + 25);
    EXPECT_FALSE(Game::Visible("EarnCoinsPopup"));
}

// A riddle's coins are owed from the moment it is solved: quitting while they are still flying
// to the counter must not lose them.
TEST_F(PlayThrough, QuittingDuringTheCoinFlightKeepsTheRiddlesCoins) {
    Boot(ServerOptions());
    ToStartMenu();
    ASSERT_NO_FATAL_FAILURE(OpenSection(0));
    ASSERT_NO_FATAL_FAILURE(OpenLevel(0));
    const int before = game->Coins();
    ASSERT_TRUE(game->TapAnswer());
    ASSERT_TRUE(game->RunUntil([] { return Game::Visible("ContinueBtn"); }, 8));
    ASSERT_GT(CoinAnimationManager::Instance()->owedCoins(), 0) << "the flight was already over; nothing to check";
    Restart();
    ToStartMenu();
    EXPECT_EQ(game->Solved("ghar"), std::vector<int>{0});
    EXPECT_EQ(game->Coins(), before + 5) << "coins still in flight at the quit were lost";
}

// Offline first start: the packed catalogue is put in place and a riddle of it is playable.
TEST_F(PlayThrough, OfflineFirstStartPlaysThePackedCatalogue) {
    Boot(ServerOptions(), kStartTime, /*online=*/false);
    ToStartMenu();
    EXPECT_EQ(server->Hits("/Hindi.json"), 0);
    auto packed = game->resources->LoadText("Hindi.json");
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ(game->data->ReadText("Hindi.json"), packed);
    ASSERT_NO_FATAL_FAILURE(OpenSection(0));
    ASSERT_NO_FATAL_FAILURE(OpenLevel(0));
    int before = game->Coins();
    ASSERT_TRUE(game->TapAnswer());
    ASSERT_TRUE(game->RunUntil([] { return Game::Visible("ContinueBtn"); }, 8));
    game->RunUntil([&] { return game->Coins() > before; }, 6);
    EXPECT_GT(game->Coins(), before);
}

// Quitting in the middle of a riddle keeps its hints; leaving without quitting keeps them too.
TEST_F(PlayThrough, HintsSurviveAQuitInTheMiddleOfARiddle) {
    Boot(ServerOptions());
    ToStartMenu();
    ASSERT_NO_FATAL_FAILURE(OpenSection(0));
    ASSERT_NO_FATAL_FAILURE(OpenLevel(2));  // "चाँद तारे": two words
    ASSERT_NO_FATAL_FAILURE(UseHint("HintReveal"));
    ASSERT_NO_FATAL_FAILURE(UseHint("HintReveal"));
    ExpectCoinsSettle(90);
    const std::vector<std::string> slots = game->SlotTexts();
    Restart();
    ToStartMenu();
    EXPECT_EQ(game->Coins(), 90);
    ASSERT_NO_FATAL_FAILURE(OpenSection(0));
    ASSERT_NO_FATAL_FAILURE(OpenLevel(2));
    game->driver.Wait(1.5f);
    EXPECT_EQ(game->SlotTexts(), slots);
    // And the rest is still solvable by tapping.
    ASSERT_TRUE(game->TapAnswer());
    EXPECT_TRUE(game->RunUntil([] { return Game::Visible("ContinueBtn"); }, 8));
}

}  // namespace
}  // namespace e2e
