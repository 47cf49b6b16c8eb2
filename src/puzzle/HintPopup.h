#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/UI.h"

// The popup of one hint: its title, its price, and use / watch an ad / close.
class HintPopup : public eng::Component {
public:
    eng::Button* hintButton = nullptr;
    eng::Button* watchAd = nullptr;
    eng::Button* close = nullptr;
    eng::Text* hintText = nullptr;
    eng::Text* coinText = nullptr;
    std::function<void(std::int32_t)> OnHintClicked;
    std::function<void()> OnAdRewarded;  // the rewarded video for this hint was watched
    std::int32_t index = 0;
    std::array<std::string, 3> titles;

    HintPopup();
    void Initialize(int index);
    void UseHint(int index);
    void OnDisable() override;

    static std::string PriceLine(int price);

private:
    void UseClicked();
    void WatchAdClicked();
};
