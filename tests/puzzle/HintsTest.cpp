// The paid hints, the reveal button and the coins popup on the real "GameScene".
#include "PuzzleFixture.h"

#include <functional>
#include <limits>

#include "engine/Render.h"
#include "puzzle/CoinsPopup.h"
#include "puzzle/HintPopup.h"
#include "common/StaticBehaviorsFeedback.h"
#include "common/Toast.h"
#include "puzzle/RewardedAd.h"

using namespace puzzletest;
using puzzle::kNoRewardedAdNow;

namespace {

class HintsTest : public PuzzleScreenTest {
protected:
    // What the coin counter on the riddle's screen reads.
    std::string Counter() const {
        auto* label = ui_->coinText ? ui_->coinText->GetComponent<eng::Text>() : nullptr;
        return label ? label->text() : "(no counter)";
    }
    LetterField* LockedSlot(int* index = nullptr) const {
        for (int i = 0; i < static_cast<int>(ui_->letterFieldsList.size()); ++i)
            if (ui_->letterFieldsList[i]->isLocked) {
                if (index) *index = i;
                return ui_->letterFieldsList[i];
            }
        return nullptr;
    }
    int WrongInteractableTiles() const {
        std::vector<std::string> needed;
        for (const auto& u : LevelManager::rightAnswerList)
            if (u != " ") needed.push_back(u);
        int wrong = 0;
        for (auto* l : ui_->letterList) {
            if (!l->interactable()) continue;
            auto it = std::find(needed.begin(), needed.end(), l->textField->text());
            if (it != needed.end())
                needed.erase(it);
            else
                ++wrong;
        }
        return wrong;
    }
    // Wholly inside the view, as drawn.
    static bool OnScreen(eng::GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        eng::Vec2 c[4];
        go->transform()->GetWorldCorners(c);
        for (auto& w : c) {
            const eng::Vec2 p = eng::WorldToScreen(w);
            if (p.x < 0 || p.y < 0 || p.x > eng::Screen::width() || p.y > eng::Screen::height()) return false;
        }
        return true;
    }
    void UseHint(const std::string& button) {
        ASSERT_TRUE(driver_.Tap(button));
        driver_.Frames(1);
        ASSERT_TRUE(Visible("HintPopup"));
        ASSERT_TRUE(driver_.Tap("UseHintBtn"));
        driver_.Frames(2);
    }
};

// Coins below a price.
class PoorHintsTest : public HintsTest {
protected:
    void BeforeStore() override { settings_->SetInt("COINS", 4); }
};

}  // namespace

TEST_F(HintsTest, PopupShowsTheTitleAndPriceOfEachHint) {
    Open(0);
    const struct {
        const char* button;
        const char* title;
        const char* price;
    } cases[] = {
        {"HintSolve", "पहेली सुलझाएँ ", "30  मुद्रा लगाएँ "},
        {"HintRemove", "गलत विकल्पो को हटाएँ", "20  मुद्रा लगाएँ "},
        {"HintReveal", "सही शब्द दिखाएं", "5  मुद्रा लगाएँ "},
    };
    auto* popup = ui_->hintsPanel->GetComponent<HintPopup>();
    for (const auto& c : cases) {
        ASSERT_TRUE(driver_.Tap(c.button)) << c.button;
        driver_.Frames(1);
        EXPECT_TRUE(Visible("HintPopup"));
        EXPECT_EQ(popup->hintText->text(), c.title);
        EXPECT_EQ(popup->coinText->text(), c.price);
        ASSERT_TRUE(driver_.Tap("CloseBtn"));
        driver_.Frames(1);
        EXPECT_FALSE(Visible("HintPopup"));
        // Hidden: the handlers are gone until the next opening.
        EXPECT_FALSE(popup->hintButton->onClick.HasSubscribers());
    }
    EXPECT_EQ(store_->GetCoinsCount(), 40);
}

TEST_F(HintsTest, RevealLocksOneRightLetterChargesItsPriceAndSurvivesAReload) {
    Open(0);
    UseHint("HintReveal");
    EXPECT_FALSE(Visible("HintPopup"));
    EXPECT_EQ(store_->GetCoinsCount(), 35);
    int p = -1;
    LetterField* slot = LockedSlot(&p);
    ASSERT_NE(slot, nullptr);
    const std::vector<std::string> units{"ता", "ला"};
    EXPECT_EQ(slot->text->text(), units[p]);
    EXPECT_FALSE(slot->isEmpty);
    EXPECT_EQ(LevelManager::revealedLetterIndex, std::vector<int>{p});
    ASSERT_TRUE(LevelManager::infoTosave->revealedLettersIndex.has_value());
    EXPECT_EQ(*LevelManager::infoTosave->revealedLettersIndex, std::vector<int>{p});
    EXPECT_EQ(InteractableTiles(), store_->howMuchLettersOnBoard - 1);

    // A locked slot cannot be emptied: it shakes and says so.
    ASSERT_TRUE(driver_.Tap(slot->gameObject()));
    driver_.Frames(2);
    EXPECT_EQ(Sounds("wrong"), 1);
    EXPECT_FALSE(slot->isEmpty);

    // Reload the riddle: the letter is restored, locked, and its tile used up.
    Open(0);
    EXPECT_EQ(store_->GetCoinsCount(), 35);
    LetterField* again = ui_->letterFieldsList[p];
    EXPECT_TRUE(again->isLocked);
    EXPECT_EQ(again->text->text(), units[p]);
    EXPECT_EQ(InteractableTiles(), store_->howMuchLettersOnBoard - 1);
    EXPECT_EQ(LevelManager::rightAnswerList.size(), 1u);
    // The other letter completes the riddle.
    TapAnswer({units[1 - p]});
    driver_.Wait(1.2f);
    EXPECT_TRUE(Visible("LevelCompletePanel"));
    // The reloaded screen's level state still hears the completion.
    EXPECT_EQ(Progress()->solvedLevels, std::vector<int>{0});
}

TEST_F(HintsTest, RevealButtonChargesOnlyWhenALetterIsRevealedAndIsRestoredAfterReload) {
    Open(1);
    ASSERT_TRUE(driver_.Tap("RevealBtn"));
    driver_.Frames(2);
    EXPECT_EQ(store_->GetCoinsCount(), 35);
    int p = -1;
    ASSERT_NE(LockedSlot(&p), nullptr);
    EXPECT_EQ(LevelManager::rightAnswerList.size(), 4u);  // five entries, one revealed
    Open(1);
    EXPECT_TRUE(ui_->letterFieldsList[p]->isLocked);
    // Reveal the rest; the last one completes the riddle. A full row reveals nothing and
    // charges nothing.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(driver_.Tap("RevealBtn"));
        driver_.Frames(2);
    }
    EXPECT_EQ(store_->GetCoinsCount(), 20);
    driver_.Wait(1.2f);
    EXPECT_TRUE(Visible("LevelCompletePanel"));
}

TEST_F(HintsTest, RemoveWrongLettersKeepsAtMostTheAllowedWrongTilesAndStaysUsedAfterReload) {
    // Two answer units (3 wrong may stay) and five entries with the blank (2 may stay).
    const struct {
        int row;
        int allowed;
    } cases[] = {{0, 3}, {1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        Open(c.row);
        const int coins = store_->GetCoinsCount();
        // A wrong letter placed before the hint goes back to the board first.
        Letter* w = WrongTile();
        ASSERT_TRUE(driver_.Tap(w->gameObject()));
        driver_.Frames(1);
        UseHint("HintRemove");
        EXPECT_EQ(store_->GetCoinsCount(), coins - 20);
        EXPECT_TRUE(ui_->letterFieldsList[0]->isEmpty);
        EXPECT_LE(WrongInteractableTiles(), c.allowed);
        EXPECT_FALSE(ui_->buttons[1]->interactable);
        // The answer can still be spelled.
        for (const auto& u : LevelManager::rightAnswerList) {
            if (u != " ") {
                EXPECT_NE(FreeTile(u), nullptr) << u;
            }
        }
        EXPECT_TRUE(LevelManager::infoTosave->isLettersRemoved);

        Open(c.row);
        EXPECT_FALSE(ui_->buttons[1]->interactable);
        EXPECT_LE(WrongInteractableTiles(), c.allowed);
        EXPECT_EQ(store_->GetCoinsCount(), coins - 20);
    }
}

TEST_F(HintsTest, SolveSpendsItsPriceThenFillsTheAnswerAndCompletes) {
    Open(1);
    Letter* w = WrongTile();
    ASSERT_TRUE(driver_.Tap(w->gameObject()));
    driver_.Frames(1);
    UseHint("HintSolve");
    EXPECT_EQ(store_->GetCoinsCount(), 10);
    driver_.Wait(1.5f);
    EXPECT_TRUE(Visible("LevelCompletePanel"));
    for (auto* f : ui_->letterFieldsList) EXPECT_TRUE(f->isLocked);
    EXPECT_TRUE(w->interactable()) << "the wrong letter went back to the board";
    EXPECT_EQ(Progress()->solvedLevels, std::vector<int>{1});
    driver_.Wait(3.0f);
    EXPECT_EQ(store_->GetCoinsCount(), 17);
    EXPECT_EQ(coinsRaised_, 1) << "the riddle's 7 coins are paid in one call";
    EXPECT_EQ(Counter(), "17");
}

TEST_F(PoorHintsTest, TooFewCoinsSpendNothingShakeTheAdButtonAndOpenTheEarnPopup) {
    Open(0);
    ASSERT_EQ(store_->GetCoinsCount(), 4);
    ASSERT_TRUE(driver_.Tap("HintReveal"));
    driver_.Frames(1);
    const auto callsBefore = haptics_->calls.size();
    ASSERT_TRUE(driver_.Tap("UseHintBtn"));
    driver_.Frames(2);
    EXPECT_TRUE(Visible("HintPopup"));
    EXPECT_EQ(store_->GetCoinsCount(), 4);
    EXPECT_EQ(LockedSlot(), nullptr);
    EXPECT_EQ(haptics_->calls.size(), callsBefore + 1);
    // And the player is told why, for a moment, on screen.
    const auto labels = driver_.VisibleLabels();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "पर्याप्त सिक्के नहीं हैं"), labels.end());
    ASSERT_NE(Toast::Current(), nullptr);
    EXPECT_TRUE(OnScreen(Toast::Current()->gameObject()->Find("Pill")));
    driver_.Wait(3.0f);
    EXPECT_EQ(Toast::Current(), nullptr) << "the message goes by itself";
    ASSERT_TRUE(driver_.Tap("CloseBtn"));
    driver_.Frames(1);

    // Exactly the price is enough.
    store_->EarnCoins(1);
    UseHint("HintReveal");
    EXPECT_EQ(store_->GetCoinsCount(), 0);
    EXPECT_NE(LockedSlot(), nullptr);

    // The reveal button without coins opens the earn-coins popup instead.
    ASSERT_TRUE(driver_.Tap("RevealBtn"));
    driver_.Frames(12);
    EXPECT_TRUE(Visible("EarnCoinsPopup"));
    EXPECT_EQ(ui_->earnCoinsPanel->GetComponentInChildren<eng::Text>()->text(), "25 मुद्राएँ कमायें");
    ASSERT_TRUE(driver_.Tap("CloseBtn"));
    driver_.Frames(1);
    EXPECT_FALSE(Visible("EarnCoinsPopup"));
}

// The store holds a payout from its first frame; the counter shows the coins as they land, the
// surplus over the pool's pictures at once.
TEST_F(HintsTest, APayoutLargerThanThePoolCreditsTheRestAtOnceAndMakesNoCoins) {
    Open(0);
    auto* m = CoinAnimationManager::Instance();
    const int pool = m->pooledCoins();
    ASSERT_GT(pool, 0);
    const int objects = m->gameObject()->childCount();
    const int before = store_->GetCoinsCount();
    ui_->RewardEarnCoin(pool + 7);
    driver_.Frames(2);
    EXPECT_EQ(store_->GetCoinsCount(), before + pool + 7) << "paid when the flight starts";
    EXPECT_EQ(Counter(), std::to_string(before + 7)) << "the surplus lands at once, the rest is in the air";
    EXPECT_EQ(m->idleCoins(), 0);
    driver_.Wait(2.0f);
    EXPECT_EQ(store_->GetCoinsCount(), before + pool + 7);
    EXPECT_EQ(Counter(), std::to_string(before + pool + 7));
    EXPECT_EQ(coinsRaised_, 1) << "one payout, one credit";
    EXPECT_EQ(m->idleCoins(), pool);
    EXPECT_EQ(m->gameObject()->childCount(), objects);
    // A payout of nothing does nothing.
    ui_->RewardEarnCoin(0);
    driver_.Wait(0.5f);
    EXPECT_EQ(store_->GetCoinsCount(), before + pool + 7);
}

// A reward as large as a balance can hold is one credit, not one per coin (two billion calls
// froze the game inside one frame).
TEST_F(HintsTest, AHugePayoutIsCreditedInOneCallAndTheGameGoesOn) {
    Open(0);
    auto* m = CoinAnimationManager::Instance();
    const int before = store_->GetCoinsCount();
    const int huge = std::numeric_limits<int>::max() - before;
    ui_->RewardEarnCoin(huge);
    driver_.Frames(2);
    EXPECT_EQ(store_->GetCoinsCount(), std::numeric_limits<int>::max());
    driver_.Wait(2.0f);
    EXPECT_EQ(m->owedCoins(), 0);
    EXPECT_EQ(coinsRaised_, 1);
    EXPECT_EQ(Counter(), StaticBehaviors::CoinsLabel(std::numeric_limits<int>::max()));
    EXPECT_EQ(m->idleCoins(), m->pooledCoins());
}

TEST_F(HintsTest, PausingDuringAPayoutCreditsEveryOwedCoinOnce) {
    Open(0);
    auto* m = CoinAnimationManager::Instance();
    const int pool = m->pooledCoins();
    const int before = store_->GetCoinsCount();
    m->Animate({0, 0, 0}, 6, {100, 100, 0}, 1.0f);  // still waiting for its delay
    ui_->RewardEarnCoin(4);                         // in flight
    driver_.Frames(3);
    ASSERT_EQ(m->owedCoins(), 10);
    EXPECT_EQ(store_->GetCoinsCount(), before + 10) << "both are paid as they start";
    ASSERT_EQ(Counter(), std::to_string(before)) << "none has landed yet";
    eng::World::Get().BroadcastPause(true);
    EXPECT_EQ(store_->GetCoinsCount(), before + 10);
    EXPECT_EQ(Counter(), std::to_string(before + 10));
    EXPECT_EQ(m->owedCoins(), 0);
    EXPECT_EQ(m->idleCoins(), pool) << "the flying coins are put away";
    driver_.Wait(2.5f);
    EXPECT_EQ(store_->GetCoinsCount(), before + 10) << "nothing is credited twice";
}

TEST_F(HintsTest, ASavedRevealWithoutAFreeTileIsSkippedAndTheRestoreGoesOn) {
    // किताब with slots 1 (ता) and 2 (ब) saved as revealed.
    store_->temp = {0, 1, 2, 3};
    store_->currentLevelNum = 2;
    store_->GetData("test").sectionSavedInfo->revealedLettersIndex = std::vector<int>{1, 2};
    eng::World::Get().LoadSceneImmediate("GameScene");
    driver_.Frames(3);
    ui_ = UIManager::Instance();
    ASSERT_NE(ui_, nullptr);
    // Before the restore starts, the player puts the only ता tile into slot 0.
    Letter* ta = FreeTile("ता");
    ASSERT_NE(ta, nullptr);
    ta->OnClick();
    ASSERT_EQ(ui_->letterFieldsList[0]->letterReference.get(), ta);
    ASSERT_EQ(FreeTile("ता"), nullptr);
    driver_.Wait(0.6f);
    // Slot 1 shows its letter locked although no tile was left for it, and slot 2 followed.
    EXPECT_TRUE(ui_->letterFieldsList[1]->isLocked);
    EXPECT_EQ(ui_->letterFieldsList[1]->text->text(), "ता");
    EXPECT_TRUE(ui_->letterFieldsList[2]->isLocked);
    EXPECT_EQ(ui_->letterFieldsList[2]->text->text(), "ब");
    EXPECT_FALSE(ui_->letterFieldsList[0]->isLocked);
}

TEST_F(HintsTest, RestoredRevealsArriveOnePerFrameInTheirOwnSlots) {
    store_->temp = {0, 1, 2, 3};
    store_->currentLevelNum = 1;
    store_->GetData("test").sectionSavedInfo->revealedLettersIndex = std::vector<int>{3, 0, 1};
    eng::World::Get().LoadSceneImmediate("GameScene");
    ui_ = UIManager::Instance();
    auto locked = [this] {
        int n = 0;
        for (auto* f : ui_->letterFieldsList) n += f->isLocked ? 1 : 0;
        return n;
    };
    int frames = 0;
    while (locked() == 0 && frames < 60) {
        driver_.Frames(1);
        ++frames;
    }
    ASSERT_EQ(locked(), 1);
    EXPECT_TRUE(ui_->letterFieldsList[3]->isLocked);
    driver_.Frames(1);
    EXPECT_EQ(locked(), 2);
    driver_.Frames(1);
    EXPECT_EQ(locked(), 3);
    const std::vector<std::string> units{"चाँ", "द", "ता", "रे"};
    for (int i : {3, 0, 1}) EXPECT_EQ(ui_->letterFieldsList[i]->text->text(), units[i]);
    EXPECT_TRUE(ui_->letterFieldsList[2]->isEmpty);
    EXPECT_EQ(InteractableTiles(), store_->howMuchLettersOnBoard - 3);
}

TEST_F(HintsTest, EveryLetterRevealedThenBackBeforeTheRiddleIsRecordedStillCompletesOnReopen) {
    // A board of exactly the answer's tiles: revealing both letters uses every tile up.
    store_->howMuchLettersOnBoard = 2;
    Open(0);  // ताला
    ASSERT_EQ(ui_->letterList.size(), 2u);
    const int start = store_->GetCoinsCount();
    const int price = LevelManager::hintsCost[2];
    ASSERT_TRUE(driver_.Tap("RevealBtn"));
    driver_.Frames(2);
    ASSERT_TRUE(driver_.Tap("RevealBtn"));
    driver_.Frames(2);
    ASSERT_EQ(InteractableTiles(), 0);
    ASSERT_EQ(store_->GetCoinsCount(), start - 2 * price);
    // Back within the half second before the riddle is recorded.
    driver_.PressKey(eng::Key::Escape);
    driver_.Frames(3);
    ASSERT_EQ(driver_.SceneName(), "PuzzlesScene");
    ASSERT_TRUE(!Progress() || Progress()->solvedLevels.empty()) << "left before it was recorded";

    // Reopened: the saved reveals come back locked and leave nothing to tap.
    store_->temp = CatalogueOrder();
    store_->currentLevelNum = 0;
    eng::World::Get().LoadSceneImmediate("GameScene");
    ui_ = UIManager::Instance();
    auto allLocked = [this] {
        if (ui_->letterFieldsList.empty()) return false;
        for (auto* f : ui_->letterFieldsList)
            if (!f->isLocked) return false;
        return true;
    };
    for (int i = 0; i < 60 && !allLocked(); ++i) driver_.Frames(1);
    ASSERT_TRUE(allLocked());
    driver_.Frames(2);
    EXPECT_TRUE(ui_->levelCompleted()) << "the restored full row is checked without a tap";
    // The player reaches for the solve hint at once: it has nothing left to do and costs nothing.
    const int beforeHint = store_->GetCoinsCount();
    ASSERT_TRUE(driver_.Tap("HintSolve"));
    driver_.Frames(1);
    ASSERT_TRUE(Visible("UseHintBtn"));
    ASSERT_TRUE(driver_.Tap("UseHintBtn"));
    driver_.Frames(2);
    EXPECT_EQ(store_->GetCoinsCount(), beforeHint) << "a hint with nothing to do was paid for";

    // The full right row completes the riddle as a tap would: recorded once and paid.
    driver_.Wait(4.5f);
    EXPECT_TRUE(Visible("LevelCompletePanel"));
    ASSERT_NE(Progress(), nullptr);
    EXPECT_EQ(Progress()->solvedLevels, std::vector<int>{0});
    EXPECT_EQ(store_->GetCoinsCount(), beforeHint + 5);
}

TEST_F(HintsTest, RemovingWrongLettersFromABoardWithoutAnyIsNotPaidFor) {
    // A board of exactly the answer's tiles: nothing on it is wrong.
    store_->howMuchLettersOnBoard = 2;
    Open(0);  // ताला
    ASSERT_EQ(WrongInteractableTiles(), 0);
    const int start = store_->GetCoinsCount();
    UseHint("HintRemove");
    EXPECT_EQ(store_->GetCoinsCount(), start);
    EXPECT_EQ(InteractableTiles(), 2);
    EXPECT_TRUE(ui_->buttons[1]->interactable) << "still there for a board that has wrong letters";
    ASSERT_NE(Toast::Current(), nullptr) << "the player is told why nothing happened";

    // With a wrong tile on the board it is paid for and does its work.
    store_->howMuchLettersOnBoard = 12;
    Open(0);
    ASSERT_GT(WrongInteractableTiles(), 0);
    UseHint("HintRemove");
    EXPECT_EQ(store_->GetCoinsCount(), start - LevelManager::hintsCost[1]);
    EXPECT_FALSE(ui_->buttons[1]->interactable);
}

// No rewarded ad loaded (no ad network here, as with --offline or --no-ads): each watch-ad
// button says so on screen instead of doing nothing, and pays nothing.
TEST_F(HintsTest, WatchAdWithNoAdLoadedSaysSoOnScreen) {
    struct Case {
        const char* name;
        std::function<eng::GameObject*()> open;  // brings up the button, returns it
    };
    const std::vector<Case> cases = {
        {"earn-coins popup", [this]() -> eng::GameObject* {
             Open(0);
             if (!driver_.Tap("EarnCoinsBtn")) return nullptr;
             driver_.Frames(12);
             auto* p = ui_->earnCoinsPanel->GetComponent<CoinsPopup>();
             return p && p->watchAd ? p->watchAd->gameObject() : nullptr;
         }},
        {"hint popup", [this]() -> eng::GameObject* {
             Open(0);
             if (!driver_.Tap("HintReveal")) return nullptr;
             driver_.Frames(2);
             auto* p = eng::World::Get().FindObjectOfType<HintPopup>();
             return p && p->watchAd ? p->watchAd->gameObject() : nullptr;
         }},
        {"level complete", [this]() -> eng::GameObject* {
             Open(0);
             TapAnswer({"ता", "ला"});
             driver_.Wait(4.5f);
             return eng::Driver::Find("DoubleCoinsBtn");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(Tamarind::Advertising::IsRewardedAdReady());
        eng::GameObject* button = c.open();
        ASSERT_NE(button, nullptr);
        const int coins = store_->GetCoinsCount();
        ASSERT_TRUE(driver_.Tap(button));
        driver_.Frames(2);
        ASSERT_NE(Toast::Current(), nullptr) << "the tap did nothing the player could see";
        EXPECT_EQ(Toast::Current()->text(), kNoRewardedAdNow);
        EXPECT_TRUE(OnScreen(Toast::Current()->gameObject()->Find("Pill")));
        const auto labels = driver_.VisibleLabels();
        EXPECT_NE(std::find(labels.begin(), labels.end(), kNoRewardedAdNow), labels.end());
        driver_.Wait(3.0f);
        EXPECT_EQ(store_->GetCoinsCount(), coins);
        EXPECT_EQ(LockedSlot(), nullptr);
    }
}
