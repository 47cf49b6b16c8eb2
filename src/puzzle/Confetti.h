#pragma once
#include <vector>

#include "engine/Object.h"

// A burst of paper pieces falling over the screen; plays each time its object is shown. The
// pieces are made with the screen and reused.
class Confetti : public eng::Component {
public:
    std::vector<eng::GameObject*> pieces;
    float height = 1280.f, width = 720.f;
    void OnEnable() override;
};
