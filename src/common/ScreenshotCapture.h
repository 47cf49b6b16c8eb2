#pragma once
#include "engine/Object.h"
#include "engine/Routine.h"

// Holding A logs a capture at the end of each frame (a developer's screenshot key).
class ScreenshotCapture : public eng::Component {
public:
    void LateUpdate() override;
    eng::Routine captureSS();
};

#include <string>

// Saves the last rendered frame as "shares/<name>.png" in the data folder, replacing an older
// picture of that name, logs its path and tells the player where it went (or that it could
// not be saved). The name is reduced to safe file-name characters. Returns the path, or empty
// on failure.
std::string SaveSharePicture(const std::string& name);
