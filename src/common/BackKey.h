#pragma once
#include <initializer_list>

#include "engine/Object.h"
#include "engine/UI.h"

namespace common {

// A panel Back can close, and the button that closes it.
struct BackClosable {
    eng::GameObject* panel = nullptr;
    eng::Button* close = nullptr;
};

// Back with panels over a screen: the first of `topFirst` that is showing is closed by a click on
// its own close button (so sound and clean-up are those of a tap). A showing panel whose close
// button is hidden or greyed (the wheel while it turns) keeps Back too, and stays. Returns whether
// a panel took this Back; when none did, the screen's own Back applies.
bool BackClosesTopPanel(std::initializer_list<BackClosable> topFirst);

}  // namespace common
