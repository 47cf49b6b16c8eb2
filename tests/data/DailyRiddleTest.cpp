// आज की पहेली: the date's riddle, pins, the streak, the share line and the stored form.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "data/DailyPlay.h"
#include "data/DailyRiddle.h"
#include "data/Formats.h"
#include "engine/Services.h"

namespace {

using daily::DailyRecord;
using daily::DayMark;
using daily::DayResult;
using daily::RiddleRef;

// Dates are plain day numbers here, so t - 1 is the day before t, across month and year ends too.
int D(int y, int m, int d) { return daily::DaysFromCivil(y, m, d); }

// Sections keep the order they are given in, which the formula test relies on. Answers repeat
// between sections, so a riddle is known by its section and its index from 0, while the number
// stored in the level starts at 1.
OrderedMap<std::string, SectionData> Catalogue(const std::vector<std::pair<std::string, int>>& sizes) {
    OrderedMap<std::string, SectionData> c;
    for (const auto& [key, n] : sizes) {
        SectionData s;
        s.name = key;
        for (int i = 0; i < n; ++i) s.Levels.push_back({i + 1, "उत्तर" + std::to_string(i), "प्रश्न", 10});
        c.insert_or_assign(key, s);
    }
    return c;
}

TEST(DailyCalendar, DatesRoundTripAndReadInHindi) {
    struct Case {
        int y, m, d;
        const char* iso;
        const char* hindi;
    } cases[] = {
        {1970, 1, 1, "1970-01-01", "1 जनवरी 1970"},      {2027, 1, 2, "2027-01-02", "2 जनवरी 2027"},
        {2028, 2, 29, "2028-02-29", "29 फ़रवरी 2028"},   {2026, 12, 31, "2026-12-31", "31 दिसंबर 2026"},
        {2030, 9, 15, "2030-09-15", "15 सितंबर 2030"},
    };
    for (const auto& c : cases) {
        const int n = D(c.y, c.m, c.d);
        EXPECT_EQ(daily::IsoDate(n), c.iso);
        EXPECT_EQ(daily::HindiDate(n), c.hindi);
        int back = 0;
        ASSERT_TRUE(daily::ParseIsoDate(c.iso, back)) << c.iso;
        EXPECT_EQ(back, n);
    }
    EXPECT_EQ(D(1970, 1, 1), 0);
    // 31 December to 2 January is two days, so the count runs on over the year's end.
    EXPECT_EQ(D(2027, 1, 2) - D(2026, 12, 31), 2);
    // 2027 is no leap year and April has 30 days, so a well-formed date can still be refused. The
    // others fail on form: a one-digit month, Devanagari digits, slashes, and no text at all.
    for (const char* bad : {"2027-02-29", "2027-04-31", "2027-13-01", "2027-1-02", "२०२७-01-02", "2027/01/02", ""}) {
        int n = 0;
        EXPECT_FALSE(daily::ParseIsoDate(bad, n)) << bad;
    }
}

TEST(DailyCalendar, TodayChangesAtLocalMidnightInEachZone) {
    eng::ManualClock clock;
    auto& sv = eng::Services::Get();
    eng::IClock* before = sv.clock;
    // The services are shared by the whole process and this clock lives on the stack, so the old
    // pointer must be put back before the test returns. The checks below are all EXPECT, which
    // lets a failure still reach that line.
    sv.clock = &clock;
    // 2027-01-01 18:29:59 UTC is 23:59:59 in India, 13:29:59 in New York, 07:29:59 on 2 January in Auckland.
    const long long base = TicksFromDate(2027, 1, 1, 18, 29, 59);
    // Each offset is tried around its own midnight. New York stands at 13:29:59, and 10 h 30 min 1
    // s later, 37801 seconds, it is 00:00:00 on the 2nd. UTC needs 5 h 30 min 1 s, 19801 seconds.
    struct Case {
        long long offset;
        int secondsLater;
        int expect;
    } cases[] = {
        {19800, 0, D(2027, 1, 1)},   {19800, 1, D(2027, 1, 2)},   {-18000, 0, D(2027, 1, 1)},
        {-18000, 37801, D(2027, 1, 2)}, {46800, 0, D(2027, 1, 2)}, {0, 0, D(2027, 1, 1)},
        {0, 19801, D(2027, 1, 2)},
    };
    for (const auto& c : cases) {
        clock.offsetSeconds = c.offset;
        clock.utcTicks = base + c.secondsLater * eng::kTicksPerSecond;
        // Compared as text so that a failure prints dates instead of day numbers.
        EXPECT_EQ(daily::IsoDate(daily::TodayLocal()), daily::IsoDate(c.expect)) << c.offset << " +" << c.secondsLater;
    }
    sv.clock = before;
}

TEST(DailyChoice, EachRiddleOnceBeforeAnyComesAgain) {
    for (auto sizes : std::vector<std::vector<std::pair<std::string, int>>>{{{"a", 1}}, {{"a", 7}, {"b", 5}}, {{"a", 40}, {"b", 40}, {"c", 20}}}) {
        const auto all = daily::AllRiddles(Catalogue(sizes));
        const int m = static_cast<int>(all.size());
        // Catalogues of 1, 12 and 100 riddles, three cycles each. The set starts empty in every
        // cycle, since a riddle may come again only after all the others have been used.
        for (int cycle = 0; cycle < 3; ++cycle) {
            std::set<std::pair<std::string, int>> seen;
            for (int i = 0; i < m; ++i) {
                RiddleRef r = daily::RiddleOfDay(daily::kEpochDay + cycle * m + i, all, {});
                ASSERT_TRUE(r.valid());
                EXPECT_TRUE(seen.insert({r.section, r.level}).second) << "repeat in cycle " << cycle << " at " << i;
            }
            EXPECT_EQ(static_cast<int>(seen.size()), m);
        }
        // Before the epoch the same walk goes on backwards.
        std::set<std::pair<std::string, int>> seen;
        // The remainder of a negative number is negative in C++, so days before the epoch would
        // show an index that had not been brought back into range.
        for (int i = 1; i <= m; ++i) {
            RiddleRef r = daily::RiddleOfDay(daily::kEpochDay - i, all, {});
            EXPECT_TRUE(seen.insert({r.section, r.level}).second);
        }
    }
}

TEST(DailyChoice, TheRuleIsTheDocumentedFormula) {
    const auto all = daily::AllRiddles(Catalogue({{"a", 7}, {"b", 5}}));  // m = 12, a = 7
    // The step must share no factor with the number of riddles, or the walk would return to its
    // start before visiting them all. With 12 riddles a step of 7 reaches every one, while a step
    // of 6 would reach only two.
    EXPECT_EQ(daily::PermutationStep(12), 7);
    EXPECT_EQ(daily::PermutationStep(100), 63);  // 62 shares 2 with 100
    EXPECT_EQ(daily::PermutationStep(1), 1);
    // In the formula p is the day's place in its cycle and k the cycle's number. Day 13 is p = 1,
    // k = 1: 7 + 1 = 8, and after the seven riddles of a that is b1. Adding k keeps the second
    // cycle from repeating the first one's order.
    struct Case {
        int n;
        RiddleRef expect;
    } cases[] = {
        // riddles a0..a6 then b0..b4; riddle = (7 p + k) mod 12
        {0, {"a", 0}},  {1, {"b", 0}},   // 7: b's first
        {2, {"a", 2}},  {11, {"a", 5}},  // 14 mod 12, 77 mod 12
        {12, {"a", 1}}, {13, {"b", 1}},  // the second cycle, one further on
    };
    for (const auto& c : cases) EXPECT_EQ(daily::RiddleOfDay(daily::kEpochDay + c.n, all, {}), c.expect) << c.n;
}

TEST(DailyChoice, RiddlesWithoutAnAnswerAreNeverTheDaily) {
    auto cat = Catalogue({{"a", 4}});
    // An answer of spaces counts as none. The riddles left keep their own indices 0, 1 and 3;
    // renumbering them would bring a level 2 back, and nine days go round the three riddles three
    // times.
    cat.find("a")->Levels[2].rightAnswer = "  ";
    const auto all = daily::AllRiddles(cat);
    ASSERT_EQ(all.size(), 3u);
    for (int i = 0; i < 9; ++i) EXPECT_NE(daily::RiddleOfDay(daily::kEpochDay + i, all, {}).level, 2);
}

TEST(DailyPins, ReadFromSectionsAndBadOnesDropped) {
    const auto cat = Catalogue({{"a", 3}, {"b", 2}});
    // Pins count riddles from 1 and references from 0, so "2027-01-05": 2 means level 1. The
    // text's own Levels are empty: whether a riddle exists is decided by the catalogue passed in.
    const std::string text = R"({
      "a": {"name": "a", "Levels": [], "dailyPins": {"2027-01-05": 2, "2027-02-30": 1, "2027-01-06": 9, "2027-01-07": "1"}},
      "b": {"name": "b", "Levels": [], "dailyPins": {"2027-01-05": 1, "2027-01-08": 1, "2027-01-09": 1}},
      "c": {"name": "c", "dailyPins": {"2027-01-10": 1}}
    })";
    std::vector<std::string> dropped;
    const auto pins = daily::ReadPins(text, cat, &dropped);
    // The first pin read wins, both for a date and for a riddle: b loses 5 January to a, and its
    // riddle 1 stays on the 8th and is dropped from the 9th.
    ASSERT_EQ(pins.size(), 2u);
    EXPECT_EQ(pins[0].day, D(2027, 1, 5));
    EXPECT_EQ(pins[0].riddle, (RiddleRef{"a", 1}));
    EXPECT_EQ(pins[1].day, D(2027, 1, 8));
    EXPECT_EQ(pins[1].riddle, (RiddleRef{"b", 0}));
    // bad date, no riddle 9, a text number, the date pinned already, b 1 again, a section not in the catalogue
    EXPECT_EQ(dropped.size(), 6u);
    // A catalogue of the kind written before pins existed: none, and nothing dropped.
    dropped.clear();
    EXPECT_TRUE(daily::ReadPins(R"({"a": {"name": "a", "Levels": []}})", cat, &dropped).empty());
    EXPECT_TRUE(daily::ReadPins("not json", cat, &dropped).empty());
    EXPECT_TRUE(dropped.empty());
}

TEST(DailyPins, PinnedDatesGetTheirRiddleAndTheRestNeverRepeat) {
    const auto all = daily::AllRiddles(Catalogue({{"a", 6}, {"b", 4}}));
    // Pinned riddles leave the rotation for the other dates as well: two pins and eight riddles
    // for the eight free days make ten different ones.
    const std::vector<daily::Pin> pins = {{daily::kEpochDay + 3, {"b", 2}}, {daily::kEpochDay + 5, {"a", 0}}};
    std::map<int, RiddleRef> got;
    std::set<std::pair<std::string, int>> seen;
    for (int i = 0; i < 10; ++i) {
        RiddleRef r = daily::RiddleOfDay(daily::kEpochDay + i, all, pins);
        got[i] = r;
        EXPECT_TRUE(seen.insert({r.section, r.level}).second) << i;
    }
    EXPECT_EQ(got[3], (RiddleRef{"b", 2}));
    EXPECT_EQ(got[5], (RiddleRef{"a", 0}));
    EXPECT_EQ(seen.size(), 10u);  // ten days, ten riddles: the pins took no other date's place
    // Without the pins the dates before the first pin keep their riddles.
    for (int i = 0; i < 3; ++i) {
        // No pin lies before these dates, so their place in the walk is not shifted and the plain
        // rule over the eight remaining riddles must give the same result.
        auto withoutPinnedOnes = all;
        std::erase(withoutPinnedOnes, RiddleRef{"b", 2});
        std::erase(withoutPinnedOnes, RiddleRef{"a", 0});
        EXPECT_EQ(got[i], daily::RiddleOfDay(daily::kEpochDay + i, withoutPinnedOnes, {}));
    }
}

// Goes through Record, so the days end up in date order. A date given twice would be refused
// without notice here, because the result is not looked at.
DailyRecord Solved(const std::vector<std::pair<int, int>>& dayAndHints) {
    DailyRecord r;
    for (auto [day, hints] : dayAndHints) daily::Record(r, {day, hints, hints ? "gy" : "gg", {"a", 0}});
    return r;
}

TEST(DailyStreak, DaysInARowEndingTodayOrYesterday) {
    const int t = D(2027, 3, 10);
    // In "a gap, then today" the best run is t-5 to t-3, three days, while the current one is only
    // t-1 and t. A run that ended at t-2 is over today but still counts as the best.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> days;
        int today;
        int current, best;
    } cases[] = {
        {"none", {}, t, 0, 0},
        {"today only", {{t, 0}}, t, 1, 1},
        {"three to today", {{t - 2, 0}, {t - 1, 1}, {t, 0}}, t, 3, 3},
        {"yesterday still counts", {{t - 2, 0}, {t - 1, 0}}, t, 2, 2},
        {"a missed day ends it", {{t - 3, 0}, {t - 2, 0}}, t, 0, 2},
        {"a gap, then today", {{t - 5, 0}, {t - 4, 0}, {t - 3, 0}, {t - 1, 0}, {t, 0}}, t, 2, 3},
        // Played ahead under a clock set forward: not counted and not breaking the real days.
        {"ahead of today", {{t - 2, 0}, {t - 1, 0}, {t + 7, 0}}, t, 2, 2},
        {"ahead, then the real day", {{t - 2, 0}, {t - 1, 0}, {t, 0}, {t + 7, 0}}, t, 3, 3},
    };
    for (const auto& c : cases) {
        DailyRecord r = Solved(c.days);
        EXPECT_EQ(daily::CurrentStreak(r, c.today), c.current) << c.what;
        EXPECT_EQ(daily::BestStreak(r), c.best) << c.what;
    }
}

TEST(DailyStreak, EachDatePlaysOnceAndBonusOnlyPastTheLatest) {
    const int t = D(2027, 3, 10);
    DailyRecord r = Solved({{t - 1, 0}, {t + 3, 0}});
    EXPECT_FALSE(daily::CanPlay(r, t - 1));  // the clock set back to a played date
    EXPECT_FALSE(daily::Record(r, {t - 1, 0, "g", {}}));
    EXPECT_EQ(r.days.size(), 2u);
    // Here t+3 is already played. Day t is still open but lies behind it, so it can be played
    // without a bonus; t+4 is past the latest and earns one.
    struct Case {
        int day;
        bool play, bonus;
    } cases[] = {{t - 1, false, false}, {t, true, false}, {t + 3, false, false}, {t + 4, true, true}, {t - 9, true, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(daily::CanPlay(r, c.day), c.play) << c.day - t;
        EXPECT_EQ(daily::BonusDue(r, c.day), c.bonus) << c.day - t;
    }
    EXPECT_EQ(daily::LatestPlayed(r), t + 3);
    EXPECT_TRUE(daily::Record(r, {t, 0, "g", {}}));
    // Day t goes between t-1 and t+3 although it was recorded last.
    EXPECT_EQ(r.days[1].day, t);  // kept in date order
}

TEST(DailyStreak, LastThirtyDays) {
    const int t = D(2027, 3, 10);
    DailyRecord r = Solved({{t - 5, 0}, {t - 3, 2}, {t - 2, 0}, {t + 1, 0}});
    auto marks = daily::LastDays(r, t);
    ASSERT_EQ(marks.size(), 30u);
    // Marks run from the oldest day to today, so the tail covers t-6 to t. Before means earlier
    // than the first day played, which is why t-6 is not Missed but t-4 is. Day t+1 gets no mark.
    std::vector<DayMark> tail(marks.end() - 7, marks.end());
    EXPECT_EQ(tail, (std::vector<DayMark>{DayMark::Before, DayMark::Solved, DayMark::Missed, DayMark::SolvedWithHints,
                                          DayMark::Solved, DayMark::Missed, DayMark::Today}));
    EXPECT_EQ(marks.front(), DayMark::Before);
    // Today stays open until it is solved, and then shows like any other solved day.
    daily::Record(r, {t, 0, "g", {}});
    EXPECT_EQ(daily::LastDays(r, t).back(), DayMark::Solved);
}

TEST(DailyShare, OneSquarePerLetterAndNoAnswer) {
    // Revealed {0, 2, 2, 7} on three letters gives yellow, green, yellow: the repeated 2 counts
    // once and 7 lies outside the answer. Two yellow squares and the removed letters make 3 hints.
    struct Case {
        int units;
        std::vector<int> revealed;
        bool removed;
        int streak;
        const char* line;
    } cases[] = {
        {4, {3}, false, 5, "अक्षर · आज की पहेली · 2 जनवरी 2027 · 🟩🟩🟩🟨 · 1 संकेत · लगातार 5 दिन"},
        {3, {}, false, 1, "अक्षर · आज की पहेली · 2 जनवरी 2027 · 🟩🟩🟩 · 0 संकेत · लगातार 1 दिन"},
        {3, {0, 2, 2, 7}, true, 12, "अक्षर · आज की पहेली · 2 जनवरी 2027 · 🟨🟩🟨 · 3 संकेत · लगातार 12 दिन"},
    };
    for (const auto& c : cases) {
        DayResult r{D(2027, 1, 2), 0, daily::Squares(c.units, c.revealed), {"ghar", 3}};
        // Hints are counted from the finished squares, so they can only be filled in after the
        // result is built.
        r.hints = daily::HintsUsed(r.squares, c.removed);
        const std::string line = daily::ShareLine(r, c.streak);
        EXPECT_EQ(line, c.line);
        // The line is meant for others to read, so it must not name the section the riddle came
        // from.
        EXPECT_EQ(line.find("ghar"), std::string::npos);
    }
}

TEST(DailyStored, RoundTripsAndDamagedTextIsRefused) {
    DailyRecord r = Solved({{D(2027, 1, 1), 0}, {D(2027, 1, 2), 1}});
    DailyRecord back;
    std::string error;
    ASSERT_TRUE(daily::ReadDaily(daily::WriteDaily(r), back, &error)) << error;
    ASSERT_EQ(back.days.size(), 2u);
    EXPECT_EQ(back.days[1].day, D(2027, 1, 2));
    EXPECT_EQ(back.days[1].hints, 1);
    EXPECT_EQ(back.days[1].squares, "gy");
    EXPECT_EQ(back.days[1].riddle, (RiddleRef{"a", 0}));
    // Days are numbers in memory but dates in the file.
    EXPECT_NE(daily::WriteDaily(r).find("\"2027-01-02\""), std::string::npos);

    // After the broken JSON and the wrong types come entries that parse but break a rule: no date,
    // a 32nd of January, a square other than g or y, negative hints, and one date twice.
    const char* bad[] = {
        "", "{", "[]", R"({"days": 3})", R"({"days": [{"hints": 1}]})", R"({"days": [{"date": "2027-01-32"}]})",
        R"({"days": [{"date": "2027-01-02", "squares": "gx"}]})", R"({"days": [{"date": "2027-01-02", "hints": -1}]})",
        R"({"days": [{"date": "2027-01-02"}, {"date": "2027-01-02"}]})",
    };
    for (const char* text : bad) {
        // Starts out with two days, so a read that clears or half fills the record before failing
        // would show.
        DailyRecord keep = r;
        EXPECT_FALSE(daily::ReadDaily(text, keep, &error)) << text;
        EXPECT_EQ(keep.days.size(), 2u) << text;  // untouched
    }
}

// The toast after "नतीजा शेयर करें" says where the line went: the share sheet (a page on a
// phone), the clipboard, or nowhere.
TEST(DailyShare, TheToastSaysWhereTheLineWent) {
    // Answers as each step tells it to and notes the text from either call, so the list shows how
    // many times a line was handed over.
    struct Fake : eng::IClipboard {
        Handover answer = Handover::Copied;
        bool SetText(const std::string& text) override {
            copied.push_back(text);
            return answer != Handover::Refused;
        }
        Handover ShareText(const std::string& text) override {
            copied.push_back(text);
            return answer;
        }
    } fake;
    auto& services = eng::Services::Get();
    eng::IClipboard* before = services.clipboard;
    services.clipboard = &fake;
    fake.answer = eng::IClipboard::Handover::Shared;
    EXPECT_EQ(daily::HandOverShareLine("line 1"), "नतीजा भेजने के लिए ऐप चुनें");
    fake.answer = eng::IClipboard::Handover::Copied;
    EXPECT_EQ(daily::HandOverShareLine("line 2"), "नतीजा कॉपी हो गया, अब कहीं भी चिपकाएँ");
    fake.answer = eng::IClipboard::Handover::Refused;
    EXPECT_EQ(daily::HandOverShareLine("line 3"), "नतीजा कॉपी नहीं हो सका");
    // One entry for each line, the refused one too: a refusal is not followed by a second try
    // through the other call.
    EXPECT_EQ(fake.copied, (std::vector<std::string>{"line 1", "line 2", "line 3"}));
    // With no clipboard at all the player gets the same message as for a refusal.
    services.clipboard = nullptr;
    EXPECT_EQ(daily::HandOverShareLine("line 4"), "नतीजा कॉपी नहीं हो सका");
    // The fake is a local of this test, so the shared pointer must not keep its address.
    services.clipboard = before;
}

}  // namespace
