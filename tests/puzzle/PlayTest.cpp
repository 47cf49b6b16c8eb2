// Playing a riddle through the real "GameScene": taps, the check, completion and moving on.
#include "PuzzleFixture.h"

#include <functional>

#include "ads/CrossPromo.h"
#include "puzzle/SharePanel.h"
#include "puzzle/LevelCompletePanel.h"
#include "puzzle/StaticBehaviorsAnswer.h"

using namespace puzzletest;

namespace {
class PlayTest : public PuzzleScreenTest {};

std::vector<std::string> Units(const char* a, const char* b) { return {a, b}; }
}  // namespace

TEST_F(PlayTest, BuildsSlotsAndTilesForTheRiddle) {
    Open(0);
    EXPECT_EQ(ui_->letterFieldsList.size(), 2u);
    EXPECT_EQ(static_cast<int>(ui_->letterList.size()), store_->howMuchLettersOnBoard);
    EXPECT_NE(FreeTile("ता"), nullptr);
    EXPECT_NE(FreeTile("ला"), nullptr);
    EXPECT_EQ(ui_->taskText->text(), "दरवाज़े पर लटका छोटा सा पहरेदार");
    EXPECT_TRUE(ui_->taskText->gameObject()->activeInHierarchy());
    EXPECT_EQ(Sounds("start"), 1);
    EXPECT_TRUE(eng::Log::Contains("Notification scheduled"));
    EXPECT_EQ(DataManager::currentNotificationAnswer, "ताला");
    // First riddle of the section: no previous one.
    EXPECT_FALSE(ui_->prevBtn->interactable);
    EXPECT_TRUE(ui_->nextBtn->interactable);
    for (auto* l : ui_->letterList) EXPECT_FLOAT_EQ(l->gameObject()->transform()->localScale.x, 1.f);
}

TEST_F(PlayTest, TwoWordAnswerGetsASpacerAndMissingQuestionHidesTheLabel) {
    Open(1);
    ASSERT_EQ(ui_->letterFieldsList.size(), 4u);  // चाँ द | ता रे
    auto* row = ui_->lettersFields->GetChild(0);
    ASSERT_EQ(row->childCount(), 5);
    EXPECT_EQ(row->GetChild(2)->name(), "Space");
    EXPECT_EQ(row->GetChild(3)->GetComponent<LetterField>(), ui_->letterFieldsList[2]);
    EXPECT_EQ(std::find(ui_->letterFieldsList.begin(), ui_->letterFieldsList.end(), row->GetChild(2)->GetComponent<LetterField>()),
              ui_->letterFieldsList.end());
    EXPECT_TRUE(ui_->prevBtn->interactable);

    Open(2);
    EXPECT_FALSE(ui_->taskText->gameObject()->activeSelf());
    EXPECT_EQ(ui_->letterFieldsList.size(), 3u);
}

TEST_F(PlayTest, RightTapsCompleteTheRiddleAndPayItsCostCoinByCoin) {
    Open(0);
    const int before = store_->GetCoinsCount();
    const int pool = CoinAnimationManager::Instance()->pooledCoins();
    TapAnswer(Units("ता", "ला"));
    // Celebration, then the panel.
    driver_.Wait(1.0f);
    EXPECT_TRUE(Visible("LevelCompletePanel"));
    EXPECT_FALSE(ui_->lettersBoard->activeSelf());
    EXPECT_EQ(Sounds("reward"), 1);
    EXPECT_TRUE(eng::Log::Contains("Initialize called"));
    auto* panel = ui_->levelCompletePanel->GetComponent<LevelCompletePanel>();
    EXPECT_EQ(panel->answer->text(), "ताला");
    EXPECT_EQ(panel->questionText->text(), "दरवाज़े पर लटका छोटा सा पहरेदार");
    EXPECT_EQ(panel->cost->GetComponentInChildren<eng::Text>(true)->text(), "+5");
    // Recorded and moved on once.
    ASSERT_NE(Progress(), nullptr);
    EXPECT_EQ(Progress()->solvedLevels, std::vector<int>{0});
    EXPECT_EQ(store_->currentLevelNum, 1);

    // Paid in one credit as the panel shows; the coins land one by one, each with its sound,
    // from the pool made up front.
    EXPECT_EQ(store_->GetCoinsCount(), before + 5);
    driver_.Wait(3.0f);
    EXPECT_EQ(store_->GetCoinsCount(), before + 5);
    EXPECT_EQ(coinsRaised_, 1);
    EXPECT_EQ(Sounds("coins"), 5);
    EXPECT_EQ(CoinAnimationManager::Instance()->pooledCoins(), pool);
    EXPECT_EQ(CoinAnimationManager::Instance()->idleCoins(), pool);

    // Continue opens the next riddle.
    ASSERT_TRUE(driver_.Tap("ContinueBtn"));
    FollowLoad();
    EXPECT_EQ(driver_.SceneName(), "GameScene");
    EXPECT_EQ(LevelManager::rightAnswer, "चाँद तारे");
    EXPECT_EQ(DataManager::gameCount, 1);
}

TEST_F(PlayTest, ATapDuringTheCelebrationCompletesTheRiddleOnlyOnce) {
    Open(0);
    const int before = store_->GetCoinsCount();
    TapAnswer(Units("ता", "ला"));
    // Every slot is full and right: another tile tap re-checks the row and reports right again.
    ASSERT_NE(WrongTile(), nullptr);
    ASSERT_TRUE(driver_.Tap(WrongTile()->gameObject()));
    driver_.Frames(1);
    ASSERT_TRUE(driver_.Tap(WrongTile()->gameObject()));
    driver_.Wait(1.5f);
    ASSERT_NE(Progress(), nullptr);
    EXPECT_EQ(Progress()->solvedLevels, std::vector<int>{0});
    EXPECT_EQ(store_->currentLevelNum, 1);
    EXPECT_EQ(Sounds("reward"), 1);
    driver_.Wait(3.0f);
    EXPECT_EQ(coinsRaised_, 1);
    EXPECT_EQ(store_->GetCoinsCount(), before + 5);
}

TEST_F(PlayTest, AWrongRowTurnsRedShakesAndKeepsItsLetters) {
    Open(0);
    Letter* a = WrongTile();
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(driver_.Tap(a->gameObject()));
    driver_.Frames(1);
    Letter* b = WrongTile();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(driver_.Tap(b->gameObject()));
    const float x0 = ui_->lettersFields->transform()->localPosition().x;
    driver_.Wait(0.3f);
    driver_.Frames(2);
    EXPECT_EQ(Sounds("WrongAns"), 1);
    EXPECT_FALSE(haptics_->calls.empty());
    for (auto* f : ui_->letterFieldsList) EXPECT_EQ(f->text->color, eng::Color(1, 0, 0, 1));
    driver_.Wait(1.0f);
    for (auto* f : ui_->letterFieldsList) {
        EXPECT_EQ(f->text->color, eng::Color(1, 1, 1, 1));
        EXPECT_FALSE(f->isEmpty);
    }
    // The shakes end where they began.
    EXPECT_FLOAT_EQ(ui_->lettersFields->transform()->localPosition().x, x0);
    EXPECT_FALSE(Visible("LevelCompletePanel"));
    // A further tap on a tile changes nothing on the board and reports wrong again.
    Letter* c = WrongTile();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(driver_.Tap(c->gameObject()));
    driver_.Wait(0.5f);
    EXPECT_TRUE(c->interactable());
    EXPECT_EQ(Sounds("WrongAns"), 2);
}

TEST_F(PlayTest, SlotsFillLeftToRightAndAClearedSlotIsFilledNext) {
    Open(3);  // पा पा: two slots of the same letter
    ASSERT_EQ(ui_->letterFieldsList.size(), 2u);
    auto& f = ui_->letterFieldsList;
    Letter* w1 = WrongTile();
    ASSERT_TRUE(driver_.Tap(w1->gameObject()));
    driver_.Frames(1);
    EXPECT_FALSE(f[0]->isEmpty);
    EXPECT_TRUE(f[1]->isEmpty);
    EXPECT_FALSE(w1->interactable());
    // Tapping the filled slot gives the letter back.
    ASSERT_TRUE(driver_.Tap(f[0]->gameObject()));
    driver_.Wait(0.7f);
    EXPECT_TRUE(f[0]->isEmpty);
    EXPECT_TRUE(w1->interactable());
    EXPECT_FLOAT_EQ(w1->gameObject()->transform()->localScale.x, 1.f);
    EXPECT_EQ(Sounds("delete"), 1);
    // Fill both, empty the first, and the next tap goes into the first again.
    TapAnswer({"पा"});
    Letter* w2 = WrongTile();
    ASSERT_TRUE(driver_.Tap(w2->gameObject()));
    driver_.Frames(1);
    ASSERT_TRUE(driver_.Tap(f[0]->gameObject()));
    driver_.Frames(2);
    EXPECT_TRUE(f[0]->isEmpty);
    EXPECT_FALSE(f[1]->isEmpty);
    TapAnswer({"पा"});
    EXPECT_FALSE(f[0]->isEmpty);
    EXPECT_EQ(f[0]->text->text(), "पा");
}

// The threshold is 200 units of the 720-wide canvas: the same share of the game view on a small
// window as on a large one (125 px at 450 wide, where a two-slot row is 131 px across).
TEST_F(PlayTest, ASwipeOfMoreThan200CanvasUnitsClearsTheRowOncePerDrag) {
    struct Size { int w, h; float pixelsAtThreshold; };
    for (const Size size : {Size{450, 800, 125.f}, Size{720, 1280, 200.f}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        eng::Screen::SetSize(size.w, size.h);
        Open(1);
        ASSERT_FLOAT_EQ(eng::CanvasScale() * LetterField::kSwipeClearUnits, size.pixelsAtThreshold);
        auto& f = ui_->letterFieldsList;
        TapAnswer({"चाँ", "द"});
        driver_.Frames(5);
        ASSERT_FALSE(f[0]->isEmpty);
        ASSERT_TRUE(driver_.Drag(f[0]->gameObject()->Path(), size.pixelsAtThreshold, 0));
        driver_.Frames(2);
        EXPECT_FALSE(f[0]->isEmpty) << "exactly the threshold is not a swipe";
        const int deletes = Sounds("delete");
        ASSERT_TRUE(driver_.Drag(f[0]->gameObject()->Path(), size.pixelsAtThreshold + 1, 0, 12));
        driver_.Frames(2);
        EXPECT_TRUE(f[0]->isEmpty);
        EXPECT_TRUE(f[1]->isEmpty);
        // Two slots cleared plus one closing "delete": once, however long the drag went on.
        EXPECT_EQ(Sounds("delete") - deletes, 3);
        EXPECT_FALSE(f[0]->isDragged);
        // A new drag, the other way, clears again.
        TapAnswer({"ता"});
        ASSERT_TRUE(driver_.Drag(f[1]->gameObject()->Path(), -(size.pixelsAtThreshold + 1), 0));
        driver_.Frames(2);
        EXPECT_TRUE(f[0]->isEmpty);
    }
}

TEST_F(PlayTest, PreviousAndNextFollowTheInterstitialCadence) {
    Open(1);
    ASSERT_TRUE(ui_->prevBtn->interactable);
    // Press 1 of the run only asks for an interstitial.
    ASSERT_TRUE(driver_.Tap("NextBtn"));
    driver_.Frames(3);
    EXPECT_EQ(store_->currentLevelNum, 1);
    EXPECT_EQ(UIManager::prevNextBtnCount, 1);
    // Press 2 moves on.
    ASSERT_TRUE(driver_.Tap("NextBtn"));
    FollowLoad();
    EXPECT_EQ(store_->currentLevelNum, 2);
    EXPECT_EQ(LevelManager::rightAnswer, "किताब");
    ASSERT_TRUE(driver_.Tap("PrevBtn"));
    FollowLoad();
    EXPECT_EQ(store_->currentLevelNum, 1);
    Open(3);
    EXPECT_FALSE(ui_->nextBtn->interactable);
}

TEST_F(PlayTest, BackKeyAndBackButtonReturnToTheLevelList) {
    Open(0);
    driver_.PressKey(eng::Key::Escape);
    driver_.Frames(3);
    EXPECT_EQ(driver_.SceneName(), "PuzzlesScene");
    Open(0);
    ASSERT_TRUE(driver_.Tap("BackBtn"));
    driver_.Frames(3);
    EXPECT_EQ(driver_.SceneName(), "PuzzlesScene");
}

// Back closes the panel on top first, as its close button would, and only a second Back leaves
// the riddle. The earn-coins popup opened from a hint popup goes first, then the hint popup.
TEST_F(PlayTest, BackClosesTheTopmostPanelBeforeLeavingTheRiddle) {
    struct Case {
        const char* name;
        std::function<void()> open;
        std::vector<std::string> panelsTopFirst;
    };
    const std::vector<Case> cases = {
        {"earn-coins popup", [this] { ASSERT_TRUE(driver_.Tap("EarnCoinsBtn")); }, {"EarnCoinsPopup"}},
        {"hint popup", [this] { ASSERT_TRUE(driver_.Tap("HintReveal")); }, {"HintPopup"}},
        {"earn-coins over a hint popup",
         [this] {
             ASSERT_TRUE(driver_.Tap("HintReveal"));
             driver_.Frames(2);
             ui_->earnCoinsPanel->SetActive(true);  // as the reveal button does when coins run short
         },
         {"EarnCoinsPopup", "HintPopup"}},
        {"solved-riddle panel", [] {}, {"SharePanel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store_->GetData("test");
        Progress()->solvedLevels.clear();
        if (c.panelsTopFirst.front() == "SharePanel") Progress()->solvedLevels = {0};
        Open(0);
        ASSERT_NO_FATAL_FAILURE(c.open());
        driver_.Frames(12);
        for (const auto& panel : c.panelsTopFirst) ASSERT_TRUE(Visible(panel)) << panel;
        for (std::size_t k = 0; k < c.panelsTopFirst.size(); ++k) {
            driver_.PressKey(eng::Key::Escape);
            driver_.Frames(3);
            EXPECT_EQ(driver_.SceneName(), "GameScene") << "Back left with a panel open";
            EXPECT_FALSE(Visible(c.panelsTopFirst[k])) << c.panelsTopFirst[k];
            for (std::size_t j = k + 1; j < c.panelsTopFirst.size(); ++j)
                EXPECT_TRUE(Visible(c.panelsTopFirst[j])) << "one Back closes one panel";
        }
        driver_.PressKey(eng::Key::Escape);
        driver_.Frames(3);
        EXPECT_EQ(driver_.SceneName(), "PuzzlesScene");
    }
}

TEST_F(PlayTest, ContinueAfterTheSectionsLastRiddleLeavesForTheListOrTheMenu) {
    // Last row with other riddles unsolved: the level list.
    Open(3);
    TapAnswer({"पा", "पा"});
    driver_.Wait(1.5f);
    EXPECT_EQ(store_->currentLevelNum, 3) << "the last row stays";
    ASSERT_TRUE(driver_.Tap("ContinueBtn"));
    driver_.Frames(3);
    EXPECT_EQ(driver_.SceneName(), "PuzzlesScene");

    // Every riddle of the section solved: the start menu.
    store_->currentSectionName = "test";
    Progress()->solvedLevels = {0, 1, 3};
    Open(2);
    TapAnswer({"कि", "ता", "ब"});
    driver_.Wait(1.5f);
    ASSERT_TRUE(driver_.Tap("ContinueBtn"));
    driver_.Frames(3);
    EXPECT_EQ(driver_.SceneName(), "StartMenu");
}

TEST_F(PlayTest, ContinueFollowsTheLevelListsRowsNotTheRiddlesNumbers) {
    // The list shows the section's last riddle first: [3, 0, 1, 2].
    const struct {
        int row;
        std::vector<std::string> answer;
        const char* scene;
        int nextRow;
    } cases[] = {
        {3, {"कि", "ता", "ब"}, "PuzzlesScene", 3},  // the list's last row, riddle 2: back to the list
        {0, {"पा", "पा"}, "GameScene", 1},           // the section's last riddle in the first row: go on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        store_->GetData("test");
        Progress()->solvedLevels = {c.row == 3 ? 3 : 2};  // one other riddle solved earlier
        store_->temp = {3, 0, 1, 2};
        store_->currentLevelNum = c.row;
        eng::World::Get().LoadSceneImmediate("GameScene");
        driver_.Frames(30);
        ui_ = UIManager::Instance();
        ASSERT_NE(ui_, nullptr);
        TapAnswer(c.answer);
        driver_.Wait(1.5f);
        ASSERT_TRUE(Visible("LevelCompletePanel"));
        ASSERT_TRUE(driver_.Tap("ContinueBtn"));
        FollowLoad();
        EXPECT_EQ(driver_.SceneName(), c.scene);
        EXPECT_EQ(store_->currentLevelNum, c.nextRow);
        if (driver_.SceneName() == "GameScene") {
            EXPECT_FALSE(Visible("SharePanel")) << "an unsolved riddle opens, not the one just solved";
            EXPECT_EQ(LevelManager::rightAnswer, "ताला");
        }
    }
}

TEST_F(PlayTest, ASolvedRiddleShowsTheSolvedPanelInsteadOfTheBoard) {
    store_->GetData("test");
    Progress()->solvedLevels = {0};
    Open(0);
    EXPECT_TRUE(Visible("SharePanel"));
    EXPECT_TRUE(ui_->letterList.empty());
    EXPECT_TRUE(ui_->letterFieldsList.empty());
    EXPECT_FALSE(ui_->revealBtn->gameObject()->activeSelf());
    EXPECT_EQ(Sounds("blup"), 1);
    EXPECT_EQ(Sounds("start"), 0);
    auto* answer = ui_->sharePanel->GetComponent<SharePanel>()->wordText;
    EXPECT_EQ(answer->text(), "&&&&");  // ताला is four UTF-16 code units
    ASSERT_TRUE(driver_.Tap("ShowAnsBtn"));
    driver_.Frames(1);
    EXPECT_EQ(answer->text(), "ताला");
    ASSERT_TRUE(driver_.Tap("ShowAnsBtn"));
    driver_.Frames(1);
    EXPECT_EQ(answer->text(), "&&&&");
    // Closing and reopening keeps one handler per button.
    ASSERT_TRUE(driver_.Tap("SolvedCloseBtn"));
    driver_.Frames(1);
    EXPECT_FALSE(Visible("SharePanel"));
    ui_->sharePanel->SetActive(true);
    driver_.Frames(1);
    ASSERT_TRUE(driver_.Tap("ShowAnsBtn"));
    driver_.Frames(1);
    EXPECT_EQ(answer->text(), "ताला");
}

TEST_F(PlayTest, TheSolvedPanelMasksOneSignPerUtf16CodeUnit) {
    // किताब is five code units in three letter units; चाँद तारे is nine with its space.
    EXPECT_EQ(SharePanel::Mask("किताब"), "&&&&&");
    EXPECT_EQ(SharePanel::Mask("चाँद तारे"), "&&&&&&&&&");
    EXPECT_EQ(SharePanel::Mask(""), "");
}

TEST_F(PlayTest, CrossPromotionIsAskedForOnlyEveryFewCompletedGames) {
    // CrossPromoCount is 2 in the packed configuration.
    const struct {
        int games;
        bool shows;
    } cases[] = {{0, false}, {1, false}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.games);
        DataManager::gameCount = c.games;
        Open(0);
        EXPECT_EQ(CrossPromo::IsShowing(), c.shows);
        if (CrossPromo::IsShowing()) {
            CrossPromo::Close(false);
            driver_.Frames(1);
            EXPECT_TRUE(eng::Log::Contains("Popup closed"));
        }
    }
}

namespace {
// Riddles whose answer is missing, empty or only spaces, and one that can be played.
class NoAnswerTest : public PuzzleScreenTest {
protected:
    std::string Catalogue() const override {
        return TestSection({R"({"number": 1, "questionText": "बिना उत्तर की पहेली", "cost": 5})",
                            R"({"number": 2, "rightAnswer": "", "questionText": "खाली उत्तर", "cost": 5})",
                            R"({"number": 3, "rightAnswer": "   ", "questionText": "केवल खाली जगह", "cost": 5})",
                            R"({"number": 4, "rightAnswer": "ताला", "questionText": "दरवाज़े का पहरेदार", "cost": 5})"});
    }
};
}  // namespace

TEST_F(NoAnswerTest, ARiddleWithoutAnAnswerShowsItsQuestionNoBoardAndNeverPays) {
    const int start = store_->GetCoinsCount();
    const char* questions[] = {"बिना उत्तर की पहेली", "खाली उत्तर", "केवल खाली जगह"};
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        eng::Log::Clear();
        Open(row);
        EXPECT_TRUE(eng::Log::ContainsError("Riddle " + std::to_string(row + 1) +
                                            " of section 'test' has no answer; it is shown without a board"));
        EXPECT_TRUE(ui_->taskText->gameObject()->activeInHierarchy());
        EXPECT_EQ(ui_->taskText->text(), questions[row]);
        // No board: no tiles to tap, no slots, no hints to buy.
        EXPECT_TRUE(ui_->letterList.empty());
        EXPECT_TRUE(ui_->letterFieldsList.empty());
        EXPECT_EQ(ui_->lettersBoard->GetComponentsInChildren<Letter>().size(), 0u);
        for (auto* b : ui_->buttons) EXPECT_FALSE(b->gameObject()->activeInHierarchy());
        EXPECT_FALSE(ui_->revealBtn->gameObject()->activeInHierarchy());
        EXPECT_FALSE(ui_->hintText->text().empty()) << "the player is told why there is nothing to play";
        EXPECT_TRUE(ui_->hintText->isActiveAndEnabled());
        // An empty row is never a right answer.
        std::vector<LetterField*> none;
        bool reported = false;
        StaticBehaviors::CheckAnswer(none, [&](bool) { reported = true; });
        EXPECT_FALSE(reported);
        driver_.Wait(2.0f);
        EXPECT_FALSE(Visible("LevelCompletePanel"));
        EXPECT_EQ(store_->GetCoinsCount(), start);
        EXPECT_TRUE(!Progress() || Progress()->solvedLevels.empty());
    }
    // The riddle after them plays as usual.
    Open(3);
    EXPECT_EQ(ui_->letterFieldsList.size(), 2u);
    EXPECT_TRUE(ui_->hintText->text().empty());
}
