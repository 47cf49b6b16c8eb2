#pragma once
#include <memory>
#include <vector>

#include "data/Records.h"
#include "engine/Event.h"

// The part of the level state that the store uses: it subscribes to the save request and
// charges hints from the prices the level copied. Kept apart so the store needs only this, and
// the level state (which reads the store) and the store do not include each other.
// Reached as LevelManager::OnDataSave and LevelManager::hintsCost.
struct LevelManagerShared {
    inline static std::vector<int> hintsCost;
    inline static eng::Event<std::shared_ptr<SectionInfo>> OnDataSave;
};
