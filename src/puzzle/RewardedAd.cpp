#include "puzzle/RewardedAd.h"

#include "ads/Advertising.h"
#include "common/Toast.h"

namespace puzzle {

bool ShowRewardedAd(Tamarind::AdCallback completed, Tamarind::AdCallback skipped) {
    // A press that shows nothing must not look like a broken button.
    if (!Tamarind::Advertising::IsRewardedAdReady()) {
        Toast::Show(kNoRewardedAdNow);
        return false;
    }
    Tamarind::Advertising::ShowRewardedAd(std::move(completed), std::move(skipped));
    return true;
}

}  // namespace puzzle
