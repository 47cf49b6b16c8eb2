/*
 * Holds the rules of the daily riddle: calendar arithmetic, the choice of a riddle for a date, the
 * record of results and its JSON form. Dates travel as day numbers counted from 1970-01-01, so
 * neighbouring days differ by one and streaks are plain integer steps. AllRiddles and ReadPins
 * supply the candidates and fixed dates from which RiddleOfDay chooses, with no stored state, so
 * equal inputs give the same riddle. Results enter a record through Record, which keeps the days
 * sorted and unique; ReadDaily uses it too, and BestStreak depends on that order.
 */
#include "data/DailyRiddle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <nlohmann/json.hpp>

#include "data/Formats.h"
#include "engine/Services.h"

namespace daily {

namespace {

// Rounds down where plain division rounds towards zero, so days before an epoch work too:
// FloorDiv(-1, 7) is -1 and FloorMod(-1, 7) is 6. For a positive divisor FloorMod stays in 0 to b
// - 1, fit for an index.
int FloorDiv(long long a, long long b) { return static_cast<int>(a / b - ((a % b != 0) && ((a < 0) != (b < 0)))); }
int FloorMod(long long a, long long b) { return static_cast<int>(a - static_cast<long long>(FloorDiv(a, b)) * b); }

const char* const kMonths[12] = {"जनवरी", "फ़रवरी", "मार्च",  "अप्रैल",  "मई",    "जून",
                                 "जुलाई", "अगस्त",  "सितंबर", "अक्टूबर", "नवंबर", "दिसंबर"};

}  // namespace

// Counts years from March, which puts the leap day last and lets one formula give the month
// starts. For 1970-01-01, y is 1969, era 4, yoe 369 and doy 306, so doe is 135080 and 4 * 146097 +
// 135080 - 719468 gives 0. The date is not checked here; ParseIsoDate does that.
int DaysFromCivil(int year, int month, int day) {
    const long long y = year - (month <= 2 ? 1 : 0);
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long mp = (month + 9) % 12;
    const long long doy = (153 * mp + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<int>(era * 146097 + doe - 719468);
}

// Inverse of DaysFromCivil. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, which is
// January; January and February then add one to the March-based year, giving 1970.
void CivilFromDays(int days, int& year, int& month, int& day) {
    const long long z = static_cast<long long>(days) + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::string IsoDate(int days) {
    int y, m, d;
    CivilFromDays(days, y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, d);
    return buf;
}

bool ParseIsoDate(const std::string& text, int& days) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    // With only digits left in these places, the stoi calls below cannot throw.
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return false;
    const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)), d = std::stoi(text.substr(8, 2));
    if (m < 1 || m > 12 || d < 1 || d > 31) return false;
    // An impossible day rolls into the next month, as 31 April becomes 1 May, so converting back
    // and comparing exposes it. The caller's days is set only after that.
    const int n = DaysFromCivil(y, m, d);
    int y2, m2, d2;
    CivilFromDays(n, y2, m2, d2);
    if (y2 != y || m2 != m || d2 != d) return false;  // 31 April, 29 February of a common year
    days = n;
    return true;
}

std::string HindiDate(int days) {
    int y, m, d;
    CivilFromDays(days, y, m, d);
    return std::to_string(d) + " " + kMonths[m - 1] + " " + std::to_string(y);
}

// Gives the day number by the local clock, on the same scale as DaysFromCivil, so the riddle
// changes at local midnight.
int TodayLocal() {
    const long long local = NowLocalTicks();
    return FloorDiv(local - eng::kUnixEpochTicks, 86400LL * eng::kTicksPerSecond);
}

std::vector<RiddleRef> AllRiddles(const OrderedMap<std::string, SectionData>& catalogue) {
    std::vector<RiddleRef> all;
    for (const auto& [key, section] : catalogue)
        for (std::size_t i = 0; i < section.Levels.size(); ++i) {
            // Riddles with an empty or blank answer are left out, but the others keep their index
            // in Levels, so a level can be used there directly.
            const std::string& a = section.Levels[i].rightAnswer;
            if (std::any_of(a.begin(), a.end(), [](char c) { return c != ' '; }))
                all.push_back({key, static_cast<int>(i)});
        }
    return all;
}

std::vector<Pin> ReadPins(const std::string& catalogueText, const OrderedMap<std::string, SectionData>& catalogue,
                          std::vector<std::string>* dropped) {
    std::vector<Pin> pins;
    // Parsing without exceptions turns broken text into an empty pin list. The ordered type keeps
    // the file's order, which decides which of two clashing pins wins: the earlier one.
    const auto j = nlohmann::ordered_json::parse(catalogueText, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return pins;
    auto drop = [&](const std::string& why) {
        if (dropped) dropped->push_back(why);
    };
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it->is_object()) continue;
        auto p = it->find("dailyPins");
        if (p == it->end() || p->is_null()) continue;
        const std::string& key = it.key();
        if (!p->is_object()) {
            drop(key + ": dailyPins is not an object");
            continue;
        }
        const SectionData* section = catalogue.find(key);
        for (auto e = p->begin(); e != p->end(); ++e) {
            const std::string what = key + " " + e.key();
            int day = 0;
            if (!ParseIsoDate(e.key(), day)) {
                drop(what + ": not a date");
                continue;
            }
            if (!e->is_number_integer()) {
                drop(what + ": the riddle is not a number");
                continue;
            }
            // The range is checked in 64 bits before narrowing to int, so a huge number cannot
            // wrap round to a valid riddle.
            const long long number = e->get<long long>();
            if (!section || number < 1 || number > static_cast<long long>(section->Levels.size())) {
                drop(what + ": no such riddle");
                continue;
            }
            // Pins number riddles from 1 and levels count from 0, so pin 3 means level 2.
            const RiddleRef ref{key, static_cast<int>(number - 1)};
            const std::string& a = section->Levels[static_cast<std::size_t>(ref.level)].rightAnswer;
            if (std::all_of(a.begin(), a.end(), [](char c) { return c == ' '; })) {
                drop(what + ": the riddle has no answer");
                continue;
            }
            // The list spans all sections, so a date taken in one section is refused in a later
            // one.
            if (std::any_of(pins.begin(), pins.end(), [&](const Pin& q) { return q.day == day; })) {
                drop(what + ": the date is pinned already");
                continue;
            }
            if (std::any_of(pins.begin(), pins.end(), [&](const Pin& q) { return q.riddle == ref; })) {
                drop(what + ": the riddle is pinned already");
                continue;
            }
            pins.push_back({day, ref});
        }
    }
    return pins;
}

// Finds a step sharing no factor with m, so that multiples of it modulo m visit every index once
// before repeating. For m = 10 it starts at 6, which shares 2, and settles on 7. The search ends
// by m - 1 at the latest, since neighbours share no factor.
int PermutationStep(int m) {
    if (m <= 1) return 1;
    int a = std::max(1, static_cast<int>(std::lround(0.618 * m)));
    while (std::gcd(a, m) != 1) ++a;
    return a;
}

// A pin for the date wins; otherwise the date takes its place in a walk over the unpinned riddles.
// A riddle pinned to any date leaves the walk, so a new pin can change m and with it the riddles
// of other dates.
RiddleRef RiddleOfDay(int day, const std::vector<RiddleRef>& all, const std::vector<Pin>& pins) {
    for (const auto& p : pins)
        if (p.day == day) return p.riddle;
    std::vector<RiddleRef> free;
    free.reserve(all.size());
    for (const auto& r : all)
        if (std::none_of(pins.begin(), pins.end(), [&](const Pin& p) { return p.riddle == r; })) free.push_back(r);
    // With no riddles, or every one pinned to other dates, the result is a default RiddleRef.
    if (free.empty()) return {};
    // Pinned dates between the epoch and this date do not use up a place of the walk.
    long long n = static_cast<long long>(day) - kEpochDay;
    // Closes the gap a pinned date leaves: with a pin on epoch + 2, epoch + 3 takes place 2, not
    // 3. Before the epoch the count runs backwards, so pins between the date and the epoch add one
    // instead.
    for (const auto& p : pins) {
        if (day >= kEpochDay && p.day >= kEpochDay && p.day < day) --n;
        if (day < kEpochDay && p.day < kEpochDay && p.day > day) ++n;
    }
    const int m = static_cast<int>(free.size());
    // k is the round and pos the place in it; adding k shifts each round by one, so the order
    // differs from the last. With m = 10 and step 7, round 0 goes 0, 7, 4, 1 and so on, while n =
    // 13 gives k = 1, pos = 3 and index 22 mod 10 = 2.
    const int k = FloorDiv(n, m);
    const int pos = FloorMod(n, m);
    const long long idx = FloorMod(static_cast<long long>(PermutationStep(m)) * pos + k, m);
    return free[static_cast<std::size_t>(idx)];
}

const DayResult* Find(const DailyRecord& record, int day) {
    for (const auto& r : record.days)
        if (r.day == day) return &r;
    return nullptr;
}

int LatestPlayed(const DailyRecord& record) {
    // An empty record yields INT_MIN, so BonusDue holds for a first result.
    int latest = INT_MIN;
    for (const auto& r : record.days) latest = std::max(latest, r.day);
    return latest;
}

bool CanPlay(const DailyRecord& record, int day) { return Find(record, day) == nullptr; }

bool Record(DailyRecord& record, DayResult result) {
    if (Find(record, result.day)) return false;
    // Inserts before the first later day: 7 goes between 5 and 9, and the newest day goes to the
    // end.
    auto at = std::find_if(record.days.begin(), record.days.end(), [&](const DayResult& r) { return r.day > result.day; });
    record.days.insert(at, std::move(result));
    return true;
}

bool BonusDue(const DailyRecord& recordBefore, int day) { return CanPlay(recordBefore, day) && day > LatestPlayed(recordBefore); }

// A day still unplayed does not break the streak. With days 10 and 11 recorded the streak is 2
// when today is 12, but 0 when today is 13.
int CurrentStreak(const DailyRecord& record, int today) {
    int end = today;
    if (!Find(record, end)) --end;
    int n = 0;
    while (Find(record, end - n)) ++n;
    return n;
}

int BestStreak(const DailyRecord& record) {
    int best = 0, run = 0, prev = INT_MIN;
    for (const auto& r : record.days) {  // oldest first
        // Days 3, 4 and 6 give runs of 1, 2 and 1, so the best is 2; an empty record gives 0.
        run = (prev != INT_MIN && r.day == prev + 1) ? run + 1 : 1;
        best = std::max(best, run);
        prev = r.day;
    }
    return best;
}

// Marks run from oldest to today. With only day 8 recorded, without hints, today 10 and count 4,
// they are Before, Solved, Missed and Today. An empty record leaves first at INT_MAX, so no past
// day counts as missed.
std::vector<DayMark> LastDays(const DailyRecord& record, int today, int count) {
    int first = INT_MAX;
    for (const auto& r : record.days) first = std::min(first, r.day);
    std::vector<DayMark> marks;
    marks.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int d = today - count + 1; d <= today; ++d) {
        if (const DayResult* r = Find(record, d))
            marks.push_back(r->hints > 0 ? DayMark::SolvedWithHints : DayMark::Solved);
        else if (d == today)
            marks.push_back(DayMark::Today);
        else if (d < first)
            marks.push_back(DayMark::Before);
        else
            marks.push_back(DayMark::Missed);
    }
    return marks;
}

// One mark per letter, y where a hint revealed it. Repeated positions count once and those out of
// range are ignored: 4 units with 1, 1 and 9 give "gygg".
std::string Squares(int units, const std::vector<int>& revealed) {
    std::string s(static_cast<std::size_t>(std::max(0, units)), 'g');
    for (int i : revealed)
        if (i >= 0 && i < units) s[static_cast<std::size_t>(i)] = 'y';
    return s;
}

// Removing the wrong letters counts as one hint on top of the y marks, so "gygg" gives 1, or 2
// with the removal.
int HintsUsed(const std::string& squares, bool wrongLettersRemoved) {
    return static_cast<int>(std::count(squares.begin(), squares.end(), 'y')) + (wrongLettersRemoved ? 1 : 0);
}

std::string ShareLine(const DayResult& result, int streak) {
    std::string boxes;
    for (char c : result.squares) boxes += c == 'y' ? "🟨" : "🟩";
    return "अक्षर · आज की पहेली · " + HindiDate(result.day) + " · " + boxes + " · " + std::to_string(result.hints) +
           " संकेत · लगातार " + std::to_string(streak) + " दिन";
}

std::string WriteDaily(const DailyRecord& record) {
    nlohmann::ordered_json days = nlohmann::ordered_json::array();
    for (const auto& r : record.days) {
        nlohmann::ordered_json o;
        o["date"] = IsoDate(r.day);
        o["hints"] = r.hints;
        o["squares"] = r.squares;
        o["section"] = r.riddle.section;
        // Written counting from 1, as in the pins; ReadDaily takes the one off again.
        o["riddle"] = r.riddle.level + 1;
        days.push_back(std::move(o));
    }
    nlohmann::ordered_json j;
    j["version"] = 1;
    j["days"] = std::move(days);
    // Invalid UTF-8 in a section key is replaced instead of making dump throw, so the rest of the
    // record still gets written.
    return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool ReadDaily(const std::string& text, DailyRecord& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("not valid JSON");
    if (!j.is_object()) return fail("not an object");
    auto days = j.find("days");
    if (days == j.end() || !days->is_array()) return fail("no list of days");
    // Days are gathered here and handed over only at the end, so a failure halfway leaves out
    // untouched.
    DailyRecord record;
    for (const auto& e : *days) {
        if (!e.is_object()) return fail("a day is not an object");
        DayResult r;
        auto date = e.find("date");
        if (date == e.end() || !date->is_string() || !ParseIsoDate(date->get<std::string>(), r.day))
            return fail("a day without a date");
        auto hints = e.find("hints");
        // Hints and squares may be absent or null, but a wrong value in either refuses the whole
        // file.
        if (hints != e.end() && !hints->is_null()) {
            if (!hints->is_number_integer() || hints->get<long long>() < 0 || hints->get<long long>() > 1000)
                return fail("hints is not a small count");
            r.hints = hints->get<int>();
        }
        auto squares = e.find("squares");
        if (squares != e.end() && !squares->is_null()) {
            if (!squares->is_string()) return fail("squares is not text");
            r.squares = squares->get<std::string>();
            if (r.squares.find_first_not_of("gy") != std::string::npos) return fail("squares holds other marks");
        }
        // Section and riddle are treated more leniently: a value that does not fit leaves the
        // default, and the day still counts for the streak.
        if (auto s = e.find("section"); s != e.end() && s->is_string()) r.riddle.section = s->get<std::string>();
        if (auto n = e.find("riddle"); n != e.end() && n->is_number_integer() && n->get<long long>() >= 1 &&
                                       n->get<long long>() <= 1000000)
            r.riddle.level = static_cast<int>(n->get<long long>() - 1);
        // Record sorts as it inserts, so the file may list its days in any order, but a repeated
        // date is refused.
        if (!Record(record, std::move(r))) return fail("a date comes twice");
    }
    out = std::move(record);
    return true;
}

}  // namespace daily
