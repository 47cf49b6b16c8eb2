#pragma once
#include <functional>

#include "engine/Object.h"
#include "engine/UI.h"

// The earn-coins popup: a rewarded video for a fixed 25 coins.
class CoinsPopup : public eng::Component {
public:
    static constexpr int kRewardCoins = 25;
    eng::Button* watchAd = nullptr;
    eng::Button* close = nullptr;
    eng::Text* titleText = nullptr;
    std::function<void(int)> OnRewardEarned;  // the video was watched: pay this many coins

    void OnEnable() override;
    void OnDisable() override;
};
