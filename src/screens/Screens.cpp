#include "screens/Screens.h"

#include "engine/World.h"
#include "common/TurnPhoneCard.h"
#include "menus/MenuScenes.h"
#include "puzzle/GameScene.h"

void RegisterScenes() {
    RegisterMenuScenes();
    eng::World::Get().RegisterScene("GameScene", BuildGameScene);
    // Above whichever scene comes: a phone on its side gets the turn-it-upright card.
    common::InstallTurnPhoneCard();
}
