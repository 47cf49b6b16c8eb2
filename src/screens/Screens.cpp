#include "screens/Screens.h"

#include "engine/Scene.h"

void RegisterScenes() {
    auto& w = eng::World::Get();
    w.RegisterScene("PrivacyPolicy", BuildPrivacyPolicyScene);
    w.RegisterScene("Loader", BuildLoaderScene);
    w.RegisterScene("StartMenu", BuildStartMenuScene);
    w.RegisterScene("PuzzlesScene", BuildPuzzlesScene);
    w.RegisterScene("GameScene", BuildGameScene);
}
