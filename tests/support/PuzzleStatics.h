#pragma once
#include "support/AdStatics.h"

namespace testsupport {

// Everything ResetDataStatics resets, and the riddle screen's statics.
void ResetPuzzleStatics();

}  // namespace testsupport
