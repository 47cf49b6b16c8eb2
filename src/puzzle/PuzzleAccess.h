#pragma once
// The puzzle code reaches the game data store and the effects player through these calls only,
// so every call site reads the same whatever shape the store's accessor has.
#include <string>

#include "data/DataManager.h"
#include "common/MusicManager.h"

namespace puzzle {

inline void Sound(const std::string& name) { MusicManager::Play(name); }

inline int Coins() {
    auto* dm = Store();
    return dm ? dm->GetCoinsCount() : 0;
}

// A hint's price as the coin checks read it: from the configuration.
inline int ConfigHintCost(int hint) {
    auto* dm = Store();
    if (!dm || !dm->remoteConfig) return 0;
    const auto& costs = dm->remoteConfig->hintsCost;
    return hint >= 0 && hint < static_cast<int>(costs.size()) ? costs[hint] : 0;
}

}  // namespace puzzle
