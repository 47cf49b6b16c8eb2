// Completion, hints and coins of the puzzle screen controller.
#include <algorithm>

#include "ads/Advertising.h"
#include "data/LevelManager.h"
#include "data/StaticBehaviors.h"
#include "engine/Log.h"
#include "common/StaticBehaviorsFeedback.h"
#include "puzzle/CoinAnimationManager.h"
#include "puzzle/HintPopup.h"
#include "puzzle/LevelCompletePanel.h"
#include "puzzle/Letter.h"
#include "puzzle/LetterField.h"
#include "puzzle/PuzzleAccess.h"
#include "puzzle/StaticBehaviorsAnswer.h"
#include "common/Toast.h"
#include "puzzle/UIManager.h"

namespace {
// Toast text for hint 1, saying in Hindi that the board has no wrong letter.
constexpr const char* kNoWrongLetters = "बोर्ड पर कोई गलत अक्षर नहीं है";
}

// Plays the completion in stages, each wait pushing back the next. With 8 slots the panel appears
// after at least 0.5 + 8 * 0.03 = 0.74 seconds, and the routine ends a second after the event.
eng::Routine UIManager::LevelCompleteCoroutine() {
    co_await eng::Seconds{0.5f};
    puzzle::Sound("reward");
    if (ConfettiParent) ConfettiParent->SetActive(true);
    StaticBehaviors::VibrateTaptic(StaticBehaviors::TapticNotification::Success, 2);
    // The loop suspends between slots while it holds iterators into letterFieldsList, so the list
    // must not be resized before it ends.
    for (auto* f : letterFieldsList) {
        if (f && f->text) f->text->color = eng::Color(1, 1, 1, 1);
        co_await eng::Seconds{0.03f};
    }
    if (levelCompletePanel) levelCompletePanel->SetActive(true);
    if (lettersBoard) lettersBoard->SetActive(false);
    for (auto* b : buttons)
        if (b) b->gameObject()->SetActive(false);
    if (earnCoins) earnCoins->gameObject()->SetActive(false);

    // The question is looked up again by section name. When it has none, an empty string is set so
    // that no earlier question stays on the panel.
    if (auto* dm = Store(); dm && levelCompletePanel) {
        if (auto* panel = levelCompletePanel->GetComponent<LevelCompletePanel>(); panel && panel->questionText) {
            auto question = dm->GetData(dm->currentSectionName).puzzleData.questionText;
            StaticBehaviors::SetDisplayText(panel->questionText, question.value_or(""));
        }
    }
    // Raised once the panel is active and its text is set, so listeners find it ready.
    OnLevelComplete.Raise();
    co_await eng::Seconds{1.0f};
}

// Fills the row through repeated RevealLetter calls, one a frame, until rightAnswerList is empty.
// Progress is measured by empty slots: going from 3 to 2 carries on, while staying at 3 ends the
// solve.
eng::Routine UIManager::solvePuzzle() {
    solving_ = true;
    StaticBehaviors::ClearAll(letterFieldsList);
    // Null entries do not count as empty, so they cannot look like a slot waiting for a letter.
    auto emptySlots = [this] {
        return static_cast<int>(std::count_if(letterFieldsList.begin(), letterFieldsList.end(),
                                              [](LetterField* f) { return f && f->isEmpty; }));
    };
    do {
        const int before = emptySlots();
        StaticBehaviors::RevealLetter(letterFieldsList, letterList, LevelManager::rightAnswerList,
                                      [this](bool ok) { CheckResult(ok); }, nullptr);
        // A slot whose letter has no free tile would be picked again every frame, adding the
        // same index to the saved reveals each time; stop instead of spinning.
        if (before > 0 && emptySlots() == before) {
            eng::Log::Error("solve: no tile left for a letter of the answer");
            break;
        }
        co_await eng::NextFrame{};
    } while (!LevelManager::rightAnswerList.empty());
    // solving_ stays up for half a second after the last reveal, so hints are still refused in
    // that time. The early break also comes through here, which makes hints usable again.
    co_await eng::Seconds{0.5f};
    solving_ = false;
}

// Only prepares the popup and spends nothing itself. The callbacks are assigned anew on each
// click, so they replace the previous ones instead of piling up.
void UIManager::HintClicked(int index) {
    if (!hintsPanel) return;
    auto* popup = hintsPanel->GetComponent<HintPopup>();
    if (!popup) return;
    popup->Initialize(index);
    popup->OnHintClicked = [this](std::int32_t i) { UseHint(i); };
    // The reward may arrive after this controller is gone, so the callback holds a weak reference
    // and does nothing when it is empty. The null last argument means this reveal charges no
    // coins.
    popup->OnAdRewarded = [self = eng::Weak<UIManager>(this)] {
        UIManager* ui = self.get();
        if (!ui) return;
        StaticBehaviors::RevealLetter(ui->letterFieldsList, ui->letterList, LevelManager::rightAnswerList,
                                      [ui](bool ok) { ui->CheckResult(ok); }, nullptr);
    };
}

// Runs a hint by index: 2 reveals a letter, 1 removes wrong letters and 0 solves the row. The same
// index tells SpendCoins which hint is being paid for.
void UIManager::UseHint(int index) {
    auto* dm = Store();
    if (!dm) return;
    // Once the row is right, or while a solve is filling it, a hint has nothing left to do.
    if (levelCompleted_ || solving_) return;
    // Every slot locked: no hint can change the row, so none is paid for. The row is checked
    // instead, which completes a right one.
    if (std::none_of(letterFieldsList.begin(), letterFieldsList.end(), [](LetterField* f) { return f && !f->isLocked; })) {
        // An empty slot list also ends up here, and null slots count as locked.
        eng::Log::Info("hint " + std::to_string(index) + ": every letter is already revealed");
        StaticBehaviors::CheckAnswer(letterFieldsList, [this](bool ok) { CheckResult(ok); });
        return;
    }
    eng::GameObject* group = CoinGroup();
    switch (index) {
        case 2:
            // The charge is handed to RevealLetter as its last callback, whereas hints 1 and 0 pay
            // before they act.
            StaticBehaviors::RevealLetter(letterFieldsList, letterList, LevelManager::rightAnswerList,
                                          [this](bool ok) { CheckResult(ok); },
                                          [group] {
                                              if (auto* store = Store()) store->SpendCoins(2, group);
                                          });
            break;
        case 1:
            if (StaticBehaviors::WrongTilesOnBoard(letterFieldsList, letterList) == 0) {
                // Nothing to take away: not paid for, and still there for later.
                eng::Log::Info("hint 1: no wrong letter on the board");
                Toast::Show(kNoWrongLetters);
                // Returns instead of breaking, so no hint event is raised for a hint that was not
                // used.
                return;
            }
            dm->SpendCoins(1, group);
            StaticBehaviors::RemoveWrongLetters(letterFieldsList, letterList, LevelManager::rightAnswerList);
            if (buttons.size() > 1 && buttons[1]) buttons[1]->interactable = false;
            break;
        case 0:
            dm->SpendCoins(0, group);
            // Set before the routine starts, so a second hint is refused even if the first step of
            // solvePuzzle runs later.
            solving_ = true;
            StartRoutine(solvePuzzle());
            break;
        default:
            break;
    }
    // Listeners get their own copy of the revealed indices, which later reveals do not change. For
    // hint 0 the solve may still be running, so the copy can lack letters.
    HintEvent(index, std::vector<int>(LevelManager::revealedLetterIndex));
}

void UIManager::HintEvent(int hint, std::any obj) { OnHintUsed.Raise(hint, std::move(obj)); }

// Reveals a letter without the popup, so it compares the balance with the cost itself. At a cost
// of 50, for example, 50 coins are enough, while 49 open the earn-coins panel. Unlike UseHint, it
// raises no hint event.
void UIManager::RevealClicked() {
    if (levelCompleted_ || solving_) return;
    if (puzzle::Coins() < puzzle::ConfigHintCost(2)) {
        ShowEarnCoin();
        return;
    }
    eng::GameObject* group = CoinGroup();
    StaticBehaviors::RevealLetter(letterFieldsList, letterList, LevelManager::rightAnswerList,
                                  [this](bool ok) { CheckResult(ok); },
                                  [group] {
                                      if (auto* store = Store()) store->SpendCoins(2, group);
                                  });
}

void UIManager::AnimateHintButtons() {
    auto pop = [](eng::Button* b) {
        if (!b) return;
        // Shrunk at once, so the button does not show at full size before the tween begins. The
        // tween ends at scale 1, whatever the scale was before.
        b->gameObject()->transform()->localScale = {0, 0, 0};
        eng::Tweens::Scale(b->gameObject(), {1, 1, 1}, 0.5f).SetEase(eng::Ease::Linear);
    };
    for (auto* b : buttons) pop(b);
    pop(earnCoins);
}

void UIManager::ShowEarnCoin() {
    if (!earnCoinsPanel) return;
    earnCoinsPanel->SetActive(true);
    if (auto* img = earnCoinsPanel->GetComponent<eng::Image>())
        eng::Tweens::ImageColor(img, eng::Color::Black(0.8f), 0.3f);
    // The pulse needs a first child to act on; without one the panel still opens, just without it.
    if (earnCoinsPanel->childCount() == 0) return;
    eng::GameObject* w = earnCoinsPanel->GetChild(0);
    // Resting size of the pulse, which the last step returns to. From 1 the window goes to 1.05,
    // then 0.95, then back to 1, in 0.3 seconds altogether, as long as the background fade.
    const eng::Vec3 s = w->transform()->localScale;
    eng::Sequence seq;
    seq.Append(eng::Tweens::Scale(w, {s.x + 0.05f, s.y + 0.05f, 1}, 0.1f));
    seq.Append(eng::Tweens::Scale(w, {s.x - 0.05f, s.y - 0.05f, 1}, 0.1f));
    seq.Append(eng::Tweens::Scale(w, {s.x, s.y, 1}, 0.1f));
}

// The amount goes either to the coin animation or straight to the store, never to both, so one
// reward is not paid twice. The panel closes in either case.
void UIManager::RewardEarnCoin(int amount) {
    if (auto* m = CoinAnimationManager::Instance())
        m->Animate({0, 0, 0}, amount, CoinAnimationManager::PositionOf(coinText), 0.f);
    else if (auto* dm = Store())
        dm->EarnCoins(amount);  // no flight to show: pay at once, nothing is lost
    if (earnCoinsPanel) earnCoinsPanel->SetActive(false);
}
