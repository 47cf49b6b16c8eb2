#pragma once
#include "support/GameServices.h"

namespace testsupport {

// The ad package as a new process has it: no wrappers, the SDK reset, the packed settings.
void ResetAdStatics();

}  // namespace testsupport
