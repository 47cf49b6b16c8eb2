#pragma once
// The statics of the folders above the store (menus, puzzle, net, ads) as a new process has
// them, so one test cannot leak into the next. Linked by the test folders that play the menus.
#include "support/PuzzleStatics.h"

namespace testsupport {

// Everything ResetPuzzleStatics resets, and the menus' and downloads' statics.
void ResetGameStatics();

}  // namespace testsupport
