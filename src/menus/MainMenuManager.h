#pragma once
#include <string>

#include "engine/Object.h"
#include "engine/UI.h"

// The start menu: coin count, the banner, the cross-promotion pop-up and the Play button that
// opens the sections directory.
class MainMenuManager : public eng::Component {
public:
    eng::GameObject* directorys = nullptr;  // the sections directory panel
    eng::Text* coinText = nullptr;
    // Panels over the menu that Back closes, top first: the daily wheel, then the settings.
    eng::GameObject* wheelPanel = nullptr;
    eng::Button* wheelClose = nullptr;
    eng::GameObject* settingsPanel = nullptr;
    eng::Button* settingsClose = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    void PlayHandler();
    static void PopupClosed(bool imageClicked, std::string imageName);
};
