#pragma once
// आज की पहेली: which riddle a date gets, the streak, and the spoiler-free share line. Pure rules
// over calendar days (days since 1970-01-01 of the player's local calendar); the only service
// read is the clock, by TodayLocal.
#include <string>
#include <vector>

#include "data/OrderedMap.h"
#include "data/Records.h"

namespace daily {

// ---- calendar ----
int DaysFromCivil(int year, int month, int day);
void CivilFromDays(int days, int& year, int& month, int& day);
std::string IsoDate(int days);                        // "2027-01-02"
bool ParseIsoDate(const std::string& text, int& days);  // strict YYYY-MM-DD, a real date
std::string HindiDate(int days);                      // "2 जनवरी 2027"
// Today's date on the device's clock in its own time zone; changes at local midnight.
int TodayLocal();

// The first day of the rule: day 0 of the permutation.
inline const int kEpochDay = DaysFromCivil(2027, 1, 1);

// ---- which riddle ----
struct RiddleRef {
    std::string section;  // section key
    int level = -1;       // level index within the section
    bool valid() const { return level >= 0 && !section.empty(); }
    bool operator==(const RiddleRef&) const = default;
};
struct Pin {
    int day = 0;
    RiddleRef riddle;
};

// Every riddle that has an answer, sections in catalogue order, riddles in section order.
std::vector<RiddleRef> AllRiddles(const OrderedMap<std::string, SectionData>& catalogue);
// The operator's pins: a section may hold "dailyPins": {"YYYY-MM-DD": riddle number (1-based)}.
// A pin on a bad date, a riddle that is not there or has no answer, a second pin on one date
// or on one riddle is dropped (and told in *dropped when given). Text without pins gives none.
std::vector<Pin> ReadPins(const std::string& catalogueText, const OrderedMap<std::string, SectionData>& catalogue,
                          std::vector<std::string>* dropped = nullptr);
// The multiplier of the permutation for m riddles: the first number from round(0.618 m) up
// that shares no factor with m.
int PermutationStep(int m);
// The riddle of a date. Pinned dates get their pin. The other dates, counted from kEpochDay
// (n = days since the epoch less the pinned dates before it), walk the riddles that are not
// pinned (m of them) by: cycle k = floor(n / m), position p = n mod m, riddle (a p + k) mod m
// with a = PermutationStep(m). Within each run of m unpinned days no riddle comes twice.
RiddleRef RiddleOfDay(int day, const std::vector<RiddleRef>& all, const std::vector<Pin>& pins);

// ---- results and the streak ----
struct DayResult {
    int day = 0;
    int hints = 0;
    std::string squares;  // one per letter unit: 'g' placed by the player, 'y' revealed by a hint
    RiddleRef riddle;
};
// The stored entry: every date solved, oldest first.
struct DailyRecord {
    std::vector<DayResult> days;
};

const DayResult* Find(const DailyRecord& record, int day);
// The latest date ever solved (a clock set forward may have put it ahead of today); INT_MIN when none.
int LatestPlayed(const DailyRecord& record);
// A date plays once: false when it has a result, whatever the clock said since.
bool CanPlay(const DailyRecord& record, int day);
// Adds the result unless its date has one already; false then.
bool Record(DailyRecord& record, DayResult result);
// The streak bonus is paid for a date later than every date played before it: a date filled in
// behind the latest one (the clock set back) pays its riddle's coins but no bonus.
bool BonusDue(const DailyRecord& recordBefore, int day);
// Days in a row solved, ending today or yesterday, counting only dates up to today: dates
// played ahead under a clock set forward neither count nor break anything until they come.
int CurrentStreak(const DailyRecord& record, int today);
int BestStreak(const DailyRecord& record);

enum class DayMark { Before, Missed, Solved, SolvedWithHints, Today };
// The last `count` days ending today, oldest first. Days before the first daily ever played are
// Before; today unsolved is Today.
std::vector<DayMark> LastDays(const DailyRecord& record, int today, int count = 30);

// Squares of an answer of `units` letter units, positions in `revealed` yellow.
std::string Squares(int units, const std::vector<int>& revealed);
// Hints of a round: every letter a hint revealed, and one for taking away the wrong letters.
int HintsUsed(const std::string& squares, bool wrongLettersRemoved);
// "अक्षर · आज की पहेली · 2 जनवरी 2027 · 🟩🟩🟩🟨 · 1 संकेत · लगातार 5 दिन"
std::string ShareLine(const DayResult& result, int streak);

// ---- the stored form ("daily.json") ----
std::string WriteDaily(const DailyRecord& record);
bool ReadDaily(const std::string& text, DailyRecord& out, std::string* error);

// ---- the round in play ----
// The date whose riddle the puzzle screen is showing as today's; kNotPlaying otherwise.
inline constexpr int kNotPlaying = -2147483647 - 1;
inline int playingDay = kNotPlaying;
inline bool Playing() { return playingDay != kNotPlaying; }

}  // namespace daily
