#pragma once
#include <any>

#include "engine/Event.h"

// The puzzle screen's static events, kept in their own header so the level state can subscribe
// without pulling in the whole screen controller. UIManager derives from this, so they are
// reached as UIManager::OnHintUsed and UIManager::OnLevelComplete.
struct UIManagerEvents {
    // Hint number and its payload (for the reveal hint: a std::vector<int> of revealed slots;
    // an empty std::any means none).
    inline static eng::Event<int, std::any> OnHintUsed;
    inline static eng::Event<> OnLevelComplete;
};
