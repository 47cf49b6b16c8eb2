/*
 * Resets the puzzle statics first, then the lottery's spin flag and the storage content validator.
 */
#include "support/GameStatics.h"

#include "menus/DialogLottery.h"
#include "net/Firebase_Storage.h"

namespace testsupport {

void ResetGameStatics() {
    ResetPuzzleStatics();
    DialogLottery::isSpinned = false;
    Firebase_Storage::contentValidator = nullptr;
}

}  // namespace testsupport
