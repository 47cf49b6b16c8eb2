/*
 * Routes a request for the daily riddle to the puzzle scene, the streak scene or a toast, and
 * keeps the menu button's mark and streak text in step with the stored progress. Both parts ask
 * CanPlay about the local day, and both give up when Store() returns null.
 */
#include "menus/DailyMenu.h"

#include "common/MusicManager.h"
#include "common/StaticBehaviorsFeedback.h"
#include "common/Toast.h"
#include "data/DailyPlay.h"
#include "data/DataManager.h"
#include "engine/Log.h"

namespace menus {

void OpenDailyRiddle() {
    MusicManager::Play("blup");
    auto* dm = Store();
    if (!dm) return;
    // Read once, so every check and record below uses the same day even if midnight passes
    // meanwhile.
    const int today = daily::TodayLocal();
    if (!daily::CanPlay(dm->daily, today)) {
        StaticBehaviors::LoadScene("DailyStreak");
        return;
    }
    const daily::RiddleRef riddle = daily::TodaysRiddle(*dm, today);
    if (!riddle.valid()) {
        eng::Log::Error("No riddle for the daily of " + daily::IsoDate(today));
        Toast::Show("आज की पहेली अभी उपलब्ध नहीं है");
        return;
    }
    // A riddle already solved in its section is recorded for today instead of starting a round.
    if (daily::SolvedInSection(*dm, riddle)) {
        daily::RecordSolvedBefore(*dm, riddle, today);
        StaticBehaviors::LoadScene("DailyStreak");
        return;
    }
    daily::StartRound(*dm, riddle, today);
    StaticBehaviors::LoadScene("GameScene");
}

}  // namespace menus

void DailyButton::Update() {
    auto* dm = Store();
    if (!dm) return;
    const int today = daily::TodayLocal();
    const bool open = daily::CanPlay(dm->daily, today);
    const int streak = daily::CurrentStreak(dm->daily, today);
    // Past the first pass, the widgets are touched only when the day, mark or streak differs from
    // what was last shown.
    if (!first_ && today == shownDay_ && open == shownMark_ && streak == shownStreak_) return;
    first_ = false;
    shownDay_ = today;
    shownMark_ = open;
    shownStreak_ = streak;
    if (mark) mark->SetActive(open);
    // A streak of 3 shows "लगातार 3 दिन"; 0 clears the text.
    if (streakText) streakText->SetText(streak > 0 ? "लगातार " + std::to_string(streak) + " दिन" : "");
}
