#pragma once
// आज की पहेली over the store: today's riddle of the catalogue in use, starting its round and
// recording its result with the rest of the progress.
#include <string>
#include <vector>

#include "data/DailyRiddle.h"

class DataManager;

namespace daily {

// The riddle of `day` in the store's catalogue, with the pins of the catalogue file it came from.
RiddleRef TodaysRiddle(DataManager& dm, int day);
bool SolvedInSection(const DataManager& dm, const RiddleRef& riddle);
// Makes the riddle the store's current one (a one-row display order in its section, whether
// the section is open or not) and marks the round as `day`'s.
void StartRound(DataManager& dm, const RiddleRef& riddle, int day);
// The result of a round: squares from the positions hints revealed.
DayResult ResultOf(int day, const RiddleRef& riddle, const std::string& answer, const std::vector<int>& revealed,
                   bool wrongLettersRemoved);
// Records the result and pays the streak bonus when due; the caller saves. The bonus paid
// (0 when none, or when the date had a result already).
int Finish(DataManager& dm, const DayResult& result);
// A riddle already solved in its section when its day comes: the day counts, from its saved
// state, and pays nothing more (its coins were paid). Saved at once.
void RecordSolvedBefore(DataManager& dm, const RiddleRef& riddle, int day);
// Hands the share line out (the clipboard, or the phone's share sheet) and says what became of
// it, for the toast.
std::string HandOverShareLine(const std::string& line);

}  // namespace daily
