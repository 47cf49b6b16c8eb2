#pragma once

// The builders of the screens around the riddle; each creates its scene's root objects.
void BuildPrivacyPolicyScene();  // "PrivacyPolicy"
void BuildLoaderScene();         // "Loader"
void BuildStartMenuScene();      // "StartMenu"
void BuildPuzzlesScene();        // "PuzzlesScene"
void BuildDailyStreakScene();    // "DailyStreak"

// Registers them under their scene names.
void RegisterMenuScenes();
