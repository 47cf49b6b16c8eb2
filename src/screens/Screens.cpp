/*
 * Registers the menu scenes, then ties "GameScene" to the riddle screen's builder.
 */
#include "screens/Screens.h"

#include "engine/World.h"
#include "menus/MenuScenes.h"
#include "puzzle/GameScene.h"

void RegisterScenes() {
    RegisterMenuScenes();
    eng::World::Get().RegisterScene("GameScene", BuildGameScene);
}
