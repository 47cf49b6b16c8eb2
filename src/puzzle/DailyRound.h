#pragma once
// आज की पहेली on the puzzle screen: the usual riddle screen with no previous/next, a way back
// to the start menu, and on the completion card the streak, the bonus and the share line.
#include "data/DailyRiddle.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/UI.h"

class UIManager;

class DailyRound : public eng::Component {
public:
    UIManager* screen = nullptr;
    eng::Text* streakLine = nullptr;
    eng::Text* bonusLine = nullptr;
    eng::Button* shareButton = nullptr;
    int day = daily::kNotPlaying;
    daily::RiddleRef riddle;
    int sectionRowBefore = -1;  // the section's own resume row, which the round must not move

    void Start() override;
    void OnDestroy() override;

    const daily::DayResult* result() const { return finished_ ? &result_ : nullptr; }
    void Share();

private:
    void Finished();
    void KeepSectionRow();
    eng::Event<>::Handle completeHandle_ = 0;
    bool subscribed_ = false;
    bool finished_ = false;
    daily::DayResult result_;
};

// Adds the round to a puzzle screen being built, before its level state is created.
void AttachDailyRound(UIManager* screen, eng::GameObject* canvas);
