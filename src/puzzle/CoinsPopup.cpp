/*
 * Wires the popup's buttons each time it is shown and unwires them when it is hidden, passing the
 * fixed reward to OnRewardEarned once the video pays out.
 */
#include "puzzle/CoinsPopup.h"

#include "ads/Advertising.h"
#include "data/StaticBehaviors.h"
#include "puzzle/PuzzleAccess.h"
#include "puzzle/RewardedAd.h"

void CoinsPopup::OnEnable() {
    // The 25 is written into the text, so it must change together with kRewardCoins.
    if (titleText) StaticBehaviors::SetDisplayText(titleText, "25 मुद्राएँ कमायें");
    if (watchAd) {
        // Cleared first, so repeated enabling cannot stack handlers.
        watchAd->onClick.Clear();
        watchAd->onClick.Subscribe([this] {
            puzzle::Sound("blup");
            puzzle::ShowRewardedAd(
                [rewarded = OnRewardEarned] {
                    if (rewarded) rewarded(kRewardCoins);
                },
                nullptr);
        });
    }
    if (close) {
        close->onClick.Clear();
        close->onClick.Subscribe([] { puzzle::Sound("blup"); });
        close->onClick.Subscribe([this] { gameObject()->SetActive(false); });
    }
}

void CoinsPopup::OnDisable() {
    if (auto* img = GetComponent<eng::Image>()) img->color = eng::Color::Black(0.5f);
    if (watchAd) watchAd->onClick.Clear();
    if (close) close->onClick.Clear();
}
