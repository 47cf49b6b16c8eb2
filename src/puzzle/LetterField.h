#pragma once
#include "engine/Event.h"
#include "engine/Object.h"
#include "engine/UI.h"

#include <string>

class Letter;

// One answer slot. A sideways swipe that starts on a slot empties the whole row once per drag.
class LetterField : public eng::Component, public eng::IDragHandler, public eng::IEndDragHandler {
public:
    // Canvas units (the 720-wide reference), so the swipe is the same share of the game view on
    // every screen: 125 px at 450 wide, 200 px at 720 wide.
    static constexpr float kSwipeClearUnits = 200.f;

    eng::Text* text = nullptr;
    bool isEmpty = true;
    bool isLocked = false;
    bool isDragged = false;
    eng::Weak<Letter> letterReference;

    // Parts of the slot object, set by the slot template.
    eng::Image* image = nullptr;
    eng::Animation* animation = nullptr;
    eng::Button* button = nullptr;
    eng::SpriteRef lockedSprite;  // how a revealed (locked) slot looks; none keeps the slot's own

    // Raised by the swipe; the controller that built the slot empties its row.
    eng::Event<> SwipedToClear;

    // Fills the slot with a revealed letter for good: no tile, never emptied again.
    void Lock(const std::string& letter);

    void OnDrag(const eng::PointerEvent& e) override;
    void OnEndDrag(const eng::PointerEvent& e) override;
    void PlayClip(const char* name);
};
