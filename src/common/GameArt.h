#pragma once
#include <string>

#include "engine/UI.h"

// The game's packed art (assets/art/<name>.png). Panels and buttons are drawn 9-sliced: their
// borders are part of how the art was drawn, so they are set here once for every screen.
namespace GameArt {
eng::SpriteRef Sprite(const std::string& name);  // null when missing (the resource service logs it)
// Puts the art on an image, sliced when the art has borders.
void Apply(eng::Image* img, const std::string& name);
}  // namespace GameArt
