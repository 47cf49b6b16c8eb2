/*
 * Pairs scene names with builder functions in the engine's world; the strings must match those the
 * screens pass to LoadScene.
 */
#include "menus/MenuScenes.h"

#include "engine/World.h"

void RegisterMenuScenes() {
    auto& w = eng::World::Get();
    w.RegisterScene("PrivacyPolicy", BuildPrivacyPolicyScene);
    w.RegisterScene("Loader", BuildLoaderScene);
    w.RegisterScene("StartMenu", BuildStartMenuScene);
    w.RegisterScene("PuzzlesScene", BuildPuzzlesScene);
    w.RegisterScene("DailyStreak", BuildDailyStreakScene);
}
