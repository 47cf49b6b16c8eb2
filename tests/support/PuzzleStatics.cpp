/*
 * Resets the store's statics, then zeroes the riddle screen's previous/next counter.
 */
#include "support/PuzzleStatics.h"

#include "puzzle/UIManager.h"

namespace testsupport {

void ResetPuzzleStatics() {
    ResetDataStatics();
    UIManager::prevNextBtnCount = 0;
}

}  // namespace testsupport
