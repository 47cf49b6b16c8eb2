/*
 * Offers one hint for coins or for a rewarded video. Initialize picks the hint by index and binds
 * the buttons; a press then either reports through OnHintClicked or OnAdRewarded and hides the
 * popup, or, when coins are short, leaves it open. Hiding drops the handlers, so Initialize has to
 * run before each showing.
 */
#include "puzzle/HintPopup.h"

#include "ads/Advertising.h"
#include "data/LevelManager.h"
#include "data/StaticBehaviors.h"
#include "engine/World.h"
#include "engine/Tween.h"
#include "common/StaticBehaviorsFeedback.h"
#include "puzzle/PuzzleAccess.h"
#include "puzzle/StaticBehaviorsAnswer.h"
#include "common/Toast.h"
#include "puzzle/RewardedAd.h"

namespace {
constexpr const char* kTooFewCoins = "पर्याप्त सिक्के नहीं हैं";
}

HintPopup::HintPopup() {
    titles = {"पहेली सुलझाएँ ", "गलत विकल्पो को हटाएँ", "सही शब्द दिखाएं"};
}

std::string HintPopup::PriceLine(int price) { return std::to_string(price) + "  मुद्रा लगाएँ "; }

void HintPopup::Initialize(int i) {
    index = i;
    // An index outside 0 to 2 is stored, but texts and handlers stay as they were.
    if (index < 0 || index >= static_cast<int>(titles.size())) return;
    if (hintText) StaticBehaviors::SetDisplayText(hintText, titles[index]);
    if (coinText) StaticBehaviors::SetDisplayText(coinText, PriceLine(puzzle::ConfigHintCost(index)));
    // Handlers live until the popup hides; a repeated Initialize must not stack them.
    if (hintButton) {
        hintButton->onClick.Clear();
        hintButton->onClick.Subscribe([this] { UseClicked(); });
    }
    if (watchAd) {
        watchAd->onClick.Clear();
        watchAd->onClick.Subscribe([this] { WatchAdClicked(); });
    }
    if (close) {
        close->onClick.Clear();
        close->onClick.Subscribe([] { puzzle::Sound("blup"); });
        // Hiding belongs to the screen's close binding, kept outside these handlers.
        close->onClick.Subscribe([this] { gameObject()->SetActive(false); });
    }
}

void HintPopup::UseHint(int i) {
    if (OnHintClicked) OnHintClicked(i);
    gameObject()->SetActive(false);
}

void HintPopup::UseClicked() {
    const int i = index;
    // Coins equal to the price are enough. This only compares; no coins are taken here.
    if (puzzle::Coins() >= puzzle::ConfigHintCost(i)) {
        UseHint(i);
        puzzle::Sound("blup");
        return;
    }
    if (watchAd) {
        // Running tweens are killed first, so quick repeated presses do not pile up shakes.
        eng::Tweens::KillAll(watchAd->gameObject(), true);
        eng::Tweens::ShakeX(watchAd->gameObject(), eng::WorldUnitsToCanvas(0.1f), 0.5f);
    }
    // The shake points at the free way out; the words say why the hint did not happen.
    Toast::Show(kTooFewCoins);
    StaticBehaviors::VibrateTaptic(StaticBehaviors::TapticNotification::Success, 1);
}

void HintPopup::WatchAdClicked() {
    puzzle::ShowRewardedAd(
        [rewarded = OnAdRewarded] {
            if (!rewarded) return;
            rewarded();
            if (auto* popup = eng::World::Get().FindObjectOfType<HintPopup>()) popup->gameObject()->SetActive(false);
        },
        nullptr);
}

void HintPopup::OnDisable() {
    // Puts the popup's own image back to half-transparent black for the next showing.
    if (auto* img = GetComponent<eng::Image>()) img->color = eng::Color::Black(0.5f);
    if (hintButton) hintButton->onClick.Clear();
    if (watchAd) watchAd->onClick.Clear();
    if (close) close->onClick.Clear();
}
