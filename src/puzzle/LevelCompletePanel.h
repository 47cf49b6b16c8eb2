#pragma once
#include <functional>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/UI.h"

// The panel shown after a right answer: the question, the answer, the coins won, and the
// continue, double-coins and share buttons.
class LevelCompletePanel : public eng::Component {
public:
    eng::GameObject* coinText = nullptr;  // child 1 is where the flying coins land
    eng::Text* questionText = nullptr;
    eng::Text* answer = nullptr;
    eng::GameObject* cost = nullptr;      // first label shows "+N"; child 1 is where coins start
    eng::Button* shareButton = nullptr;
    eng::Button* continueButton = nullptr;
    eng::Button* doubleCoinButton = nullptr;
    std::function<void(int)> OnRewardEarned;  // the doubling video was watched: pay this many coins

    void Start() override;
    void OnEnable() override;  // pays the level's coins; the entrance: panel pop, then the buttons
    void Initialize();
    void AnimateButtons();
    void PopAnimation(eng::GameObject* target);
    void ShareToDoubleCoins();
    eng::Routine Share();

private:
    bool initialized_ = false;
    bool levelCoinsPaid_ = false;
    bool shareTaken_ = false;  // the share was tapped: its bonus is on its way
};
