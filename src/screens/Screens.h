#pragma once

// One builder per scene. Each creates the scene's root objects; RegisterScenes adds them all
// to the world under their scene names.
void BuildPrivacyPolicyScene();  // "PrivacyPolicy"
void BuildLoaderScene();         // "Loader"
void BuildStartMenuScene();      // "StartMenu"
void BuildPuzzlesScene();        // "PuzzlesScene"
void BuildGameScene();           // "GameScene"

void RegisterScenes();
