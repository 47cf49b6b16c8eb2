#pragma once

// Every scene of the game under its name: the menus' screens and the riddle screen. The
// builders live beside the controllers they create (menus/MenuScenes.h, puzzle/GameScene.h).
// Also builds the card that asks for a phone held sideways to be turned upright.
void RegisterScenes();
