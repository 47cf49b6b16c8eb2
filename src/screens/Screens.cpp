#include "screens/Screens.h"

#include "engine/World.h"

void RegisterScenes() {
    auto& w = eng::World::Get();
    w.RegisterScene("PrivacyPolicy", BuildPrivacyPolicyScene);
    w.RegisterScene("Loader", BuildLoaderScene);
    w.RegisterScene("StartMenu", BuildStartMenuScene);
    w.RegisterScene("PuzzlesScene", BuildPuzzlesScene);
    w.RegisterScene("GameScene", BuildGameScene);
}
