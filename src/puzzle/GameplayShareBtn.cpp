#include "puzzle/GameplayShareBtn.h"

#include "data/LevelManager.h"
#include "engine/Time.h"
#include "engine/UI.h"
#include "common/ScreenshotCapture.h"

void GameplayShareBtn::Start() {
    rectTransform = gameObject()->transform();
    if (auto* b = GetComponent<eng::Button>()) b->onClick.Subscribe([this] { ShareScreenShot(); });
}

void GameplayShareBtn::Update() {
    if (isOnScreen) {
        if (timer < repeatTime * 0.5f)
            timer += eng::Time::deltaTime();
        else
            MoveRight();
    } else if (timesShown < timesToShow) {
        if (timer < repeatTime) {
            timer += eng::Time::deltaTime();
        } else {
            MoveLeft();
        }
    }
}

void GameplayShareBtn::MoveLeft() {
    ++timesShown;
    timer = 0;
    isOnScreen = true;
    endPosition = leftPosition;
    if (slide_) StopRoutine(slide_);
    slide_ = StartRoutine(LerpObject());
}

void GameplayShareBtn::MoveRight() {
    endPosition = rightPosition;
    isOnScreen = false;
    timer = 0;
    if (slide_) StopRoutine(slide_);
    slide_ = StartRoutine(LerpObject());
}

eng::Routine GameplayShareBtn::LerpObject() {
    if (!rectTransform) rectTransform = gameObject()->transform();
    // Starting from the current position lets a reversed slide continue without a jump.
    const eng::Vec2 start = rectTransform->anchoredPosition;
    currentTime = 0;
    while (currentTime <= timeOfTravel) {
        currentTime += eng::Time::deltaTime();
        // A zero travel time lands at once instead of dividing by zero.
        normalizedValue = timeOfTravel > 0 ? currentTime / timeOfTravel : 1.f;
        const float t = eng::Clamp01(normalizedValue);
        rectTransform->anchoredPosition = {start.x + (endPosition.x - start.x) * t, start.y + (endPosition.y - start.y) * t};
        co_await eng::NextFrame{};
    }
}

void GameplayShareBtn::ShareScreenShot() { StartRoutine(Share()); }

eng::Routine GameplayShareBtn::Share() {
    MoveRight();
    isOnScreen = false;
    timer = 0;
    // Waits out the slide so the button has left the picture.
    co_await eng::Seconds{timeOfTravel};
    co_await eng::EndOfFrame{};
    // The "ask a friend" card: the question, the slots and the tiles as they are now.
    std::string key = "ask-a-friend";
    // Levels count from zero, so currentLevel 4 ends the key in "-5".
    if (auto info = LevelManager::infoTosave) key += "-" + info->sectionName + "-" + std::to_string(info->currentLevel + 1);
    SaveSharePicture(key);
}
