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

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    void PlayHandler();
    static void PopupClosed(bool imageClicked, std::string imageName);
};
