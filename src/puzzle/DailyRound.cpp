/*
 * Runs the riddle of the day on top of the ordinary puzzle screen. AttachDailyRound adapts the
 * completion card and records the day, the riddle and the section's resume row; Start then hides
 * the navigation and waits for the level-complete event. That event drives Finished, which records
 * the result, puts the resume row back, saves and fills in the card's lines. Share does nothing
 * until then, and works from the result kept there.
 */
#include "puzzle/DailyRound.h"

#include "common/Toast.h"
#include "common/UIManagerEvents.h"
#include "common/Widgets.h"
#include "data/DailyPlay.h"
#include "data/DataManager.h"
#include "data/LevelManager.h"
#include "engine/Log.h"
#include "engine/Services.h"
#include "puzzle/PuzzleAccess.h"
#include "puzzle/UIManager.h"

void AttachDailyRound(UIManager* screen, eng::GameObject* canvas) {
    auto* dm = Store();
    if (!screen || !canvas || !dm || !daily::Playing()) return;
    auto* round = canvas->AddComponent<DailyRound>();
    round->screen = screen;
    round->day = daily::playingDay;
    round->riddle = {dm->currentSectionName, dm->CurrentLevelIndex()};
    // Read now, before the level state exists and can move it. A section with no saved progress
    // leaves -1, which makes KeepSectionRow do nothing.
    if (auto* progress = dm->savedData.find(dm->currentSectionName); progress && *progress)
        round->sectionRowBefore = (*progress)->currentLevel;

    if (auto* title = canvas->Find("TopBar/Title"))
        if (auto* t = title->GetComponent<eng::Text>()) t->SetText("आज की पहेली");

    // The completion card: the prize moves left to make room for the streak beside it; the
    // picture share (which shows the answer) gives way to the result line.
    auto* card = screen->levelCompletePanel ? screen->levelCompletePanel->Find("Card") : nullptr;
    // Without a card the round still runs: the two labels stay null, and Finished checks each
    // before writing.
    if (!card) return;
    if (auto* cost = card->Find("Cost")) cost->transform()->anchoredPosition = {-150, -95};
    round->streakLine = ui::Label(card, "DailyStreakLine", "", 36, {320, 50}, {130, -78}, ui::color::Teal, true);
    round->streakLine->bestFit = true;
    round->bonusLine = ui::Label(card, "DailyBonusLine", "", 28, {320, 40}, {130, -120}, ui::color::Saffron, true);
    if (auto* picture = card->Find("ShareBtn")) picture->SetActive(false);
    round->shareButton = ui::ButtonWidget(card, "DailyShareBtn", "button_teal", "नतीजा शेयर करें", {270, 96}, {145, -210}, "icon_share", 28);
    round->shareButton->onClick.Subscribe([round] { round->Share(); });
}

// After the level state's own handler, which marks the riddle solved in its section.
void DailyRound::Start() {
    if (screen) {
        if (screen->prevBtn) screen->prevBtn->gameObject()->SetActive(false);
        if (screen->nextBtn) screen->nextBtn->gameObject()->SetActive(false);
    }
    KeepSectionRow();
    completeHandle_ = UIManagerEvents::OnLevelComplete.Subscribe([this] { Finished(); });
    subscribed_ = true;
}

// The event outlives this component and its handler captures this, so the handler has to go first;
// subscribed_ covers a component destroyed before Start ran.
void DailyRound::OnDestroy() {
    if (subscribed_) UIManagerEvents::OnLevelComplete.Unsubscribe(completeHandle_);
    subscribed_ = false;
}

void DailyRound::KeepSectionRow() {
    auto* dm = Store();
    if (!dm || sectionRowBefore < 0) return;
    if (auto* progress = dm->savedData.find(riddle.section); progress && *progress) (*progress)->currentLevel = sectionRowBefore;
}

void DailyRound::Finished() {
    auto* dm = Store();
    // A repeated completion event stops here, so the day is recorded once per round.
    if (!dm || finished_) return;
    finished_ = true;
    const auto state = LevelManager::infoTosave;
    result_ = daily::ResultOf(day, riddle, LevelManager::rightAnswer, LevelManager::revealedLetterIndex,
                              state && state->isLettersRemoved);
    const int bonus = daily::Finish(*dm, result_);
    // A record kept for this day replaces the fresh one, so Share describes what the store holds.
    if (const auto* kept = daily::Find(dm->daily, day)) result_ = *kept;
    // Before the save, so the file is written with the section's own row.
    KeepSectionRow();
    dm->SaveDataToJson(dm->savesPath());
    const int streak = daily::CurrentStreak(dm->daily, day);
    if (streakLine) streakLine->SetText("लगातार " + std::to_string(streak) + " दिन");
    if (bonusLine) bonusLine->SetText(bonus > 0 ? "बोनस +" + std::to_string(bonus) + " सिक्के" : "");
    eng::Log::Info("Daily riddle of " + daily::IsoDate(day) + " solved, streak " + std::to_string(streak));
}

void DailyRound::Share() {
    auto* dm = Store();
    if (!dm || !finished_) return;
    puzzle::Sound("blup");
    const std::string line = daily::ShareLine(result_, daily::CurrentStreak(dm->daily, day));
    Toast::Show(daily::HandOverShareLine(line));
}
