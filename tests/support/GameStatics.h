#pragma once
// The statics of the folders above the store (menus, puzzle, net, ads) as a new process has
// them, so one test cannot leak into the next. Linked by the test folders that play those.
#include "support/GameServices.h"

namespace testsupport {

// Everything ResetDataStatics resets, and the menus', puzzle's and downloads' statics.
void ResetGameStatics();

// The ad package as a new process has it: no wrappers, the SDK reset, the packed settings.
void ResetAdStatics();

}  // namespace testsupport
