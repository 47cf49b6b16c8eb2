#pragma once
// आज की पहेली from the menus: the start menu's button and its mark, and the streak screen.
#include "engine/Object.h"
#include "engine/UI.h"

namespace menus {

// Opens today's riddle on the puzzle screen, or the streak screen once today's is solved.
void OpenDailyRiddle();

}  // namespace menus

// Keeps the start menu's daily button current: its small mark until today's riddle is solved,
// and the streak under it. Checks the date every frame, so midnight shows on a menu left open.
class DailyButton : public eng::Component {
public:
    eng::GameObject* mark = nullptr;
    eng::Text* streakText = nullptr;
    void Update() override;

private:
    int shownDay_ = 0;
    int shownStreak_ = -1;
    bool shownMark_ = false;
    bool first_ = true;
};
