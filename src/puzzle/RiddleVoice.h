#pragma once
#include <string>

#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/UI.h"

// Reads the riddle aloud from the speaker button on the question card, and the answer once the
// riddle is solved. Goes through the effects player, so switching sound off mutes and stops
// it; hidden where there is no Hindi voice or the player turned reading off.
class RiddleVoice : public eng::Component {
public:
    eng::Button* button = nullptr;

    static bool Enabled();  // a voice exists and reading is on

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // What the button reads: the riddle's question (empty when it has none).
    void SetRiddle(const std::string& question);
    bool ReadRiddle();
    bool ReadAnswer();

private:
    static bool Read(const std::string& text);
    std::string question_;
    eng::Event<>::Handle completeHandle_ = 0;
    bool subscribed_ = false;
};
