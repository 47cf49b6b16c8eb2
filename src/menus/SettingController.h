#pragma once
#include <array>
#include <string>

#include "engine/Graphics.h"
#include "engine/Object.h"
#include "engine/UI.h"

// The settings panel: sound (music and effects together), vibration, taptic feedback, reading
// aloud, large text, and the way back to the consent screen. Each row object carries a button; its first label is the
// caption and its second child carries the state picture.
class SettingController : public eng::Component {
public:
    eng::GameObject* sound_btn = nullptr;
    eng::GameObject* vibrate_btn = nullptr;
    eng::GameObject* taptic_btn = nullptr;
    eng::GameObject* privacy_btn = nullptr;
    eng::GameObject* read_btn = nullptr;   // reading riddles aloud; hidden without a Hindi voice
    eng::GameObject* large_btn = nullptr;  // bigger question text and tile letters
    eng::GameObject* install_btn = nullptr;  // adds the game to the home screen; only where the browser offers it
    std::array<eng::SpriteRef, 2> sound_sprites;    // [0] off, [1] on
    std::array<eng::SpriteRef, 2> vibrate_sprites;  // [0] off, [1] on
    std::array<eng::SpriteRef, 2> toggle_sprites;   // [0] off, [1] on
    std::array<std::string, 2> OnOffString{"बंद", "चालू"};
    static constexpr float kRowSpacing = 26, kTightRowSpacing = 6;

    void Start() override;
    void OnEnable() override;

    void SoundBtnListener();
    void VibrateBtnListener();
    void TapticBtnListener();
    void ReadBtnListener();
    void LargeTextBtnListener();
    void InstallBtnListener();
    void ShowPrivacyPolicy();
    void UpdateUI();

private:
    void SetRow(eng::GameObject* row, const std::string& caption, const eng::SpriteRef& picture);
    static int SoundState();
};
