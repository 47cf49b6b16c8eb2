/*
 * Links the daily riddle's rules to the store, the data folder and the clipboard. A round runs
 * from TodaysRiddle through StartRound to ResultOf, whose result goes to Finish; Finish changes
 * the record and coins in memory only. RecordSolvedBefore takes a shorter way, from saved hint
 * state straight to Record, and saves by itself.
 */
#include "data/DailyPlay.h"

#include <algorithm>

#include "data/DataManager.h"
#include "data/StaticBehaviors.h"
#include "engine/Log.h"
#include "engine/Services.h"

namespace daily {

namespace {
// The pins are read from the catalogue file again (the store keeps only what its own reader
// knows); once per catalogue text.
const std::vector<Pin>& PinsOf(DataManager& dm) {
    static std::size_t lastSize = 0;
    static std::size_t lastHash = 0;
    static std::vector<Pin> pins;
    auto* folder = eng::Services::Get().data;
    std::optional<std::string> text = folder ? folder->ReadText("Hindi.json") : std::nullopt;
    if (!text || !dm.SectionsData) {
        pins.clear();
        return pins;
    }
    // The file is read on each call but parsed again only when its hash or size differs, which
    // also keeps dropped pins from being logged every time.
    const std::size_t hash = std::hash<std::string>{}(*text);
    if (hash == lastHash && text->size() == lastSize) return pins;
    std::vector<std::string> dropped;
    pins = ReadPins(*text, *dm.SectionsData, &dropped);
    for (const auto& d : dropped) eng::Log::Error("Daily pin dropped: " + d);
    lastHash = hash;
    lastSize = text->size();
    return pins;
}
}  // namespace

RiddleRef TodaysRiddle(DataManager& dm, int day) {
    if (!dm.SectionsData) return {};
    return RiddleOfDay(day, AllRiddles(*dm.SectionsData), PinsOf(dm));
}

bool SolvedInSection(const DataManager& dm, const RiddleRef& riddle) {
    const auto* progress = dm.savedData.find(riddle.section);
    if (!progress || !*progress) return false;
    const auto& list = (*progress)->solvedLevels;
    return std::find(list.begin(), list.end(), riddle.level) != list.end();
}

void StartRound(DataManager& dm, const RiddleRef& riddle, int day) {
    dm.currentSectionName = riddle.section;
    // The riddle's index is the only entry of temp, so the current row is 0 whatever the riddle's
    // place in its section.
    dm.temp = {riddle.level};
    dm.currentLevelNum = 0;
    playingDay = day;
}

DayResult ResultOf(int day, const RiddleRef& riddle, const std::string& answer, const std::vector<int>& revealed,
                   bool wrongLettersRemoved) {
    // Spaces go before the split, so a two-word answer gets no square for the gap, and revealed
    // positions are taken as counted without spaces.
    std::string letters;
    std::copy_if(answer.begin(), answer.end(), std::back_inserter(letters), [](char c) { return c != ' '; });
    DayResult r;
    r.day = day;
    r.riddle = riddle;
    r.squares = Squares(static_cast<int>(StaticBehaviors::HindiSplit(letters).size()), revealed);
    r.hints = HintsUsed(r.squares, wrongLettersRemoved);
    return r;
}

int Finish(DataManager& dm, const DayResult& result) {
    // Must be asked before Record: once the day has a result, BonusDue is false. With days 100 and
    // 101 recorded, 102 earns the bonus, while a late 99 is recorded but earns nothing.
    const bool bonusDue = BonusDue(dm.daily, result.day);
    if (!Record(dm.daily, result)) return 0;
    if (!bonusDue) return 0;
    // A negative setting counts as 0, and without a configuration the built-in default applies.
    const int bonus = dm.remoteConfig ? std::max(0, dm.remoteConfig->dailyStreakBonus) : RemoteConfig{}.dailyStreakBonus;
    if (bonus > 0) dm.EarnCoins(bonus);
    return bonus;
}

void RecordSolvedBefore(DataManager& dm, const RiddleRef& riddle, int day) {
    const PuzzleData* puzzle = nullptr;
    if (const auto* levels = dm.GetPuzzlesData(riddle.section))
        if (riddle.level >= 0 && riddle.level < static_cast<int>(levels->size())) puzzle = &(*levels)[static_cast<std::size_t>(riddle.level)];
    if (!puzzle) return;
    std::vector<int> revealed;
    bool removed = false;
    if (auto* state = dm.levelInfo.find(LevelKey(riddle.section, riddle.level)); state && *state) {
        if ((*state)->revealedLettersIndex) revealed = *(*state)->revealedLettersIndex;
        removed = (*state)->isLettersRemoved;
    }
    // Record, not Finish, so no bonus is paid; when the day already has a result nothing changes
    // and nothing is saved.
    if (Record(dm.daily, ResultOf(day, riddle, puzzle->rightAnswer, revealed, removed))) dm.SaveDataToJson(dm.savesPath());
}

std::string HandOverShareLine(const std::string& line) {
    auto* clipboard = eng::Services::Get().clipboard;
    // A missing clipboard service is treated as a refusal and gets the same closing message.
    switch (clipboard ? clipboard->ShareText(line) : eng::IClipboard::Handover::Refused) {
        case eng::IClipboard::Handover::Shared: return "नतीजा भेजने के लिए ऐप चुनें";
        case eng::IClipboard::Handover::Copied: return "नतीजा कॉपी हो गया, अब कहीं भी चिपकाएँ";
        case eng::IClipboard::Handover::Refused: break;
    }
    return "नतीजा कॉपी नहीं हो सका";
}

}  // namespace daily
