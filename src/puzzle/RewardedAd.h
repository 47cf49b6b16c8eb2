#pragma once
#include "ads/AdInstance.h"

namespace puzzle {

// Told when a watch-ad button is pressed and no rewarded ad has loaded (offline, ads off, or
// the next one still on its way).
inline constexpr const char* kNoRewardedAdNow = "विज्ञापन अभी उपलब्ध नहीं है";

// Shows the loaded rewarded ad, or tells the player there is none. Returns whether it showed.
bool ShowRewardedAd(Tamarind::AdCallback completed, Tamarind::AdCallback skipped = nullptr);

}  // namespace puzzle
