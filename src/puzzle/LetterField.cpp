/*
 * Turns a sideways drag into one clear request, and shows revealed letters as locked.
 */
#include "puzzle/LetterField.h"

#include <cmath>


void LetterField::OnDrag(const eng::PointerEvent& e) {
    if (isDragged) return;
    // Dividing by the canvas scale keeps the swipe distance equal across screen sizes.
    if (std::fabs(e.position.x - e.pressPosition.x) / eng::CanvasScale() <= kSwipeClearUnits) return;
    if (!SwipedToClear.HasSubscribers()) return;
    SwipedToClear.Raise();
    // Blocks further requests until OnEndDrag.
    isDragged = true;
}

void LetterField::OnEndDrag(const eng::PointerEvent&) { isDragged = false; }

void LetterField::Lock(const std::string& letter) {
    text->SetText(letter);
    isEmpty = false;
    isLocked = true;
    if (image && lockedSprite) image->sprite = lockedSprite;
}

void LetterField::PlayClip(const char* name) {
    if (animation && animation->enabled()) animation->Play(name);
}
