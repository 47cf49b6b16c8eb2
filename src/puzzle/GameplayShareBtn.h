#pragma once
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

// The "ask a friend" button that slides onto the puzzle screen now and then. A press saves a
// picture of the riddle as the player sees it. After `timesToShow` visits it stays parked, so a
// riddle left alone comes to rest and costs nothing to show.
class GameplayShareBtn : public eng::Component {
public:
    eng::RectTransform* rectTransform = nullptr;
    float timeOfTravel = 5;
    float currentTime = 0;
    float normalizedValue = 0;
    eng::Vec3 endPosition;
    float repeatTime = 20;
    float timer = 0;
    bool isOnScreen = false;
    eng::Vec3 leftPosition;
    eng::Vec3 rightPosition;
    int timesToShow = 2;
    int timesShown = 0;

    void Start() override;
    void Update() override;
    void MoveLeft();
    void MoveRight();
    eng::Routine LerpObject();
    void ShareScreenShot();
    eng::Routine Share();

private:
    eng::RoutineHandle slide_ = 0;
};
