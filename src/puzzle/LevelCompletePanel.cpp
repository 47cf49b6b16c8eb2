#include "puzzle/LevelCompletePanel.h"

#include "ads/Advertising.h"
#include "data/LevelManager.h"
#include "data/StaticBehaviors.h"
#include "engine/Log.h"
#include "engine/Tween.h"
#include "common/ScreenshotCapture.h"
#include "puzzle/CoinAnimationManager.h"
#include "puzzle/PuzzleAccess.h"
#include "puzzle/StaticBehaviorsAnswer.h"
#include "puzzle/RewardedAd.h"

namespace {
// Falls back to the object itself when it has no child i, so a coin flight still has an end point;
// null stays null.
eng::GameObject* ChildOr(eng::GameObject* go, int i) {
    if (!go) return nullptr;
    return go->childCount() > i ? go->GetChild(i) : go;
}
}  // namespace

void LevelCompletePanel::OnEnable() {
    // The level's coins are paid as the panel appears, in the frame the riddle is recorded as
    // solved, so the end of that frame saves both: a kill can never keep one without the other.
    if (!levelCoinsPaid_) {
        levelCoinsPaid_ = true;
        if (auto* m = CoinAnimationManager::Instance())
            m->Animate(ChildOr(cost, 1), ChildOr(coinText, 1), {1, 0}, LevelManager::completeLvlCoins, 1.2f);
        else if (auto* dm = Store())
            dm->EarnCoins(LevelManager::completeLvlCoins);
    }
    // The entrance: the card pops up, then the buttons pop in one after another.
    auto* card = gameObject()->Find("Card");
    if (!card) return;
    card->transform()->localScale = {0.6f, 0.6f, 1};
    eng::Tweens::Scale(card, {1, 1, 1}, 0.35f).SetEase(eng::Ease::OutBack).OnComplete([this] { AnimateButtons(); });
    for (auto* b : {shareButton, doubleCoinButton, continueButton})
        if (b) b->gameObject()->transform()->localScale = {0, 0, 0};
}

void LevelCompletePanel::Start() { Initialize(); }

void LevelCompletePanel::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    auto* dm = Store();
    if (dm && dm->remoteConfig) {
        const int every = dm->remoteConfig->interstitialCount;
        const int games = DataManager::gameCount;
        if (every != 0 && games % every == 0 && games != 0) Tamarind::Advertising::ShowInterstitialAd();
    }
    if (answer) StaticBehaviors::SetDisplayText(answer, LevelManager::rightAnswer);
    if (cost)
        if (auto* label = cost->GetComponentInChildren<eng::Text>(true))
            label->SetText("+" + std::to_string(LevelManager::completeLvlCoins));
    eng::Log::Info("Initialize called");
    DataManager::currentNotificationAnswer.clear();

    if (continueButton)
        continueButton->onClick.Subscribe([] {
            puzzle::Sound("blup");
            StaticBehaviors::OnLevelComplete(LevelManager::GetCurrentState());
        });
    if (doubleCoinButton) {
        doubleCoinButton->gameObject()->SetActive(true);
        // "Double" is the badge's figure again: the riddle just solved, not the one before it.
        const int bonus = LevelManager::completeLvlCoins;
        doubleCoinButton->onClick.Subscribe([this, bonus] {
            puzzle::ShowRewardedAd(
                [bonus, rewarded = OnRewardEarned] {
                    if (rewarded) rewarded(bonus);
                },
                nullptr);
        });
    }
    if (shareButton) shareButton->onClick.Subscribe([this] { ShareToDoubleCoins(); });
}

void LevelCompletePanel::AnimateButtons() {
    PopAnimation(shareButton ? shareButton->gameObject() : nullptr);
    PopAnimation(doubleCoinButton ? doubleCoinButton->gameObject() : nullptr);
    PopAnimation(continueButton ? continueButton->gameObject() : nullptr);
}

// Goes from 0 to 1.1, down to 0.9 and settles at 1, in 0.6 seconds.
void LevelCompletePanel::PopAnimation(eng::GameObject* target) {
    if (!target) return;
    target->transform()->localScale = {0, 0, 0};
    eng::Sequence seq;
    seq.Append(eng::Tweens::Scale(target, {1.1f, 1.1f, 1.1f}, 0.2f));
    seq.Append(eng::Tweens::Scale(target, {0.9f, 0.9f, 0.9f}, 0.2f));
    seq.Append(eng::Tweens::Scale(target, {1, 1, 1}, 0.2f));
}

// The share pays once per panel, and a panel is shown once per solved riddle (a solved riddle
// reopens on its own panel, which pays nothing). Two taps that land in one frame both reach
// here before the button could hide: the first one closes the way at once.
void LevelCompletePanel::ShareToDoubleCoins() {
    if (shareTaken_) return;
    shareTaken_ = true;
    if (shareButton) shareButton->interactable = false;
    if (doubleCoinButton) doubleCoinButton->interactable = false;
    StartRoutine(Share());
}

eng::Routine LevelCompletePanel::Share() {
    co_await eng::EndOfFrame{};
    // The finished frame is the picture the player sends: question, answer and the prize.
    std::string key = "solved";
    if (auto info = LevelManager::infoTosave) key += "-" + info->sectionName + "-" + std::to_string(info->currentLevel + 1);
    SaveSharePicture(key);
    if (auto* m = CoinAnimationManager::Instance())
        m->Animate(ChildOr(cost, 1), ChildOr(coinText, 1), {0, 0}, LevelManager::completeLvlCoins, 0.8f);
    else if (auto* dm = Store())
        dm->EarnCoins(LevelManager::completeLvlCoins);
    if (shareButton) shareButton->gameObject()->SetActive(false);
}
