#pragma once
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/UI.h"

// One letter tile of the board.
class Letter : public eng::Component {
public:
    eng::Text* textField = nullptr;
    eng::Event<Letter*> Clicked;

    // Parts of the tile object, set by the tile template.
    eng::Button* button = nullptr;
    eng::Image* image = nullptr;
    eng::Animation* animation = nullptr;

    // Bound to the tile's button by the template.
    void OnClick();
    bool interactable() const { return button && button->interactable; }
};
