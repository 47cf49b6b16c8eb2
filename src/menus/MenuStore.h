#pragma once
// The menus reach the game data store and the players through these few calls, so the screens
// read the same whatever shape the store's accessor has.
#include "data/DataManager.h"
#include "common/MusicManager.h"

namespace menus {

inline int Coins() {
    auto* dm = Store();
    return dm ? dm->GetCoinsCount() : 0;
}

}  // namespace menus
