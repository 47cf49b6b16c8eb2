#pragma once
// The riddle screen as the game registers it, and empty stand-ins for the screens it leaves
// to: these tests check where the riddle screen goes, not what the menus then show (their own
// tests do), and link nothing above the puzzle folder.
#include "engine/Object.h"
#include "engine/World.h"
#include "puzzle/GameScene.h"

namespace puzzletest {

inline void RegisterPuzzleScenes() {
    auto& world = eng::World::Get();
    world.RegisterScene("GameScene", BuildGameScene);
    for (const char* name : {"PuzzlesScene", "StartMenu"})
        world.RegisterScene(name, [name] { eng::GameObject::Create(std::string("StandIn") + name); });
}

}  // namespace puzzletest
