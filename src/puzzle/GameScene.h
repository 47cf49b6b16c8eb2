#pragma once

// Builds the riddle screen (scene "GameScene"): question card, answer slots, letter board,
// hint buttons and their popups, and the UIManager that drives them.
void BuildGameScene();
