/*
 * Loads art by name and fills in its 9-slice borders, which Apply then reads to choose sliced
 * drawing.
 */
#include "common/GameArt.h"

#include "engine/Services.h"

namespace GameArt {

eng::SpriteRef Sprite(const std::string& name) {
    auto* res = eng::Services::Get().resources;
    if (!res || name.empty()) return nullptr;
    auto sprite = res->LoadSprite("art/" + name + ".png");
    // Borders the sprite already carries are kept. Otherwise the name's prefix decides, and names
    // with neither prefix get 0, so Apply leaves the image's type alone.
    if (sprite && !sprite->hasBorder()) {
        float b = 0;
        if (name.rfind("panel", 0) == 0) b = 48;
        else if (name.rfind("button_", 0) == 0) b = 40;
        for (auto& e : sprite->border) e = b;
    }
    return sprite;
}

void Apply(eng::Image* img, const std::string& name) {
    img->sprite = Sprite(name);
    if (img->sprite && img->sprite->hasBorder()) img->type = eng::Image::Type::Sliced;
}

}  // namespace GameArt
