/*
 * Speaks the riddle's question on a button press and its answer when the level-complete event
 * fires. SetRiddle stores the question and decides whether the button shows. Both readings go
 * through Read, which speaks only with a voice, the reading setting and sound all on.
 */
#include "puzzle/RiddleVoice.h"

#include "data/LevelManager.h"
#include "engine/Speech.h"
#include "common/MusicManager.h"
#include "puzzle/PlaySettings.h"
#include "common/UIManagerEvents.h"

bool RiddleVoice::Enabled() {
    auto* speech = eng::Speech();
    return speech && speech->available() && PlaySettings::ReadAloud();
}

void RiddleVoice::Awake() {
    if (button) button->gameObject()->SetActive(false);  // until a riddle with a question is shown
}

void RiddleVoice::Start() {
    if (button) button->onClick.Subscribe([this] { ReadRiddle(); });
    completeHandle_ = UIManagerEvents::OnLevelComplete.Subscribe([this] { ReadAnswer(); });
    subscribed_ = true;
}

void RiddleVoice::SetRiddle(const std::string& question) {
    question_ = question;
    if (button) button->gameObject()->SetActive(Enabled() && !question_.empty());
}

bool RiddleVoice::Read(const std::string& text) {
    // Asked again at each reading, since the setting may have changed after the button was shown.
    if (text.empty() || !Enabled()) return false;
    auto* mm = MusicManager::instance();
    return mm && mm->soundsPlayer && mm->IsSoundEnabled() == 1 && mm->soundsPlayer->Speak(text);
}

bool RiddleVoice::ReadRiddle() { return Read(question_); }
bool RiddleVoice::ReadAnswer() { return Read(LevelManager::rightAnswer); }

// Leaving the screen ends the reading: the next screen should not talk over itself.
void RiddleVoice::OnDisable() {
    if (auto* speech = eng::Speech()) speech->Stop();
}

void RiddleVoice::OnDestroy() {
    // The handler captures this, so left subscribed it would be called on a destroyed component.
    if (subscribed_) UIManagerEvents::OnLevelComplete.Unsubscribe(completeHandle_);
    subscribed_ = false;
    if (auto* speech = eng::Speech()) speech->Stop();
}
