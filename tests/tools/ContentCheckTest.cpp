/*
 * Feeds small catalogues and configs, built as JSON text, and the real asset files to the content
 * checks, and compares the problem lines that come back. Riddle, Section and PinnedSection build
 * the text; tables of cases then go through the check under test, and ExpectProblems matches the
 * lines by count, order and substring. The PackedContent tests also cover what text rules cannot
 * see, such as pictures, sounds and the steps between unlock thresholds. The one global touched is
 * the engine's services object, which the last test borrows and puts back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <utf8.h>

#include "contentcheck/ContentCheck.h"
#include "data/DailyRiddle.h"
#include "data/Formats.h"
#include "data/StaticBehaviors.h"
#include "engine/Graphics.h"
#include "engine/Services.h"
#include "engine/sdl/SdlBackend.h"

#ifndef AKSHAR_SOURCE_ASSETS
// The build may point this at another assets folder. The default joins two string literals, so
// AKSHAR_TEST_DIR has to be a literal as well.
#define AKSHAR_SOURCE_ASSETS AKSHAR_TEST_DIR "/../assets"
#endif

using ContentCheck::CheckCatalogueText;
using ContentCheck::CheckConfigText;

namespace {

// The cost is text, not a number, so a case can put any JSON there: "5" gives the number 5, while
// "\"5\"" gives a string the checker has to refuse. Answer and question are pasted in without
// escaping, so a quote or backslash in them would break the JSON.
std::string Riddle(int number, const std::string& answer, const std::string& question = "कौन है वह?",
                   const std::string& cost = "5") {
    return R"({"number": )" + std::to_string(number) + R"(, "rightAnswer": ")" + answer +
           R"(", "questionText": ")" + question + R"(", "cost": )" + cost + "}";
}

// The levels text goes between the brackets as it is, so several riddles need their own commas and
// an empty text gives an empty Levels array. The result has to end in the section's closing brace,
// because PinnedSection inserts its pins just before the last character.
std::string Section(const std::string& key, int order, const std::string& levels) {
    return "\"" + key + R"(": {"name": "घर", "orderNumber": )" + std::to_string(order) + R"(, "Levels": [)" +
           levels + "]}";
}

// The fixed key is why the expected lines of one-section cases speak of section 'ghar'.
std::string OneSection(const std::string& levels) { return "{" + Section("ghar", 1, levels) + "}"; }

// Puts each problem on its own indented line, for the message of a failed count.
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "\n  " + l;
    return out;
}

// Binary mode keeps the bytes as they are on disk, including line ends and a byte-order mark. A
// file that cannot be opened gives an empty string and no error here, so a wrong path shows up
// later, when the text is checked or parsed.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An empty expected list means the text must pass without a line. The label is borrowed, not
// copied, so whatever it points at has to outlive the case.
struct BrokenCase {
    const char* label;
    std::string text;
    std::vector<std::string> expected;  // one substring per problem line, in order
};

// Both lists must have the same length and the same order, so an extra follow-on problem fails a
// case just as a missing one does. The expected texts are substrings, which lets a case leave out
// the start or end of a long line.
void ExpectProblems(const BrokenCase& c, const std::vector<std::string>& problems) {
    SCOPED_TRACE(c.label);
    // This has to stop before the loop, which uses one index for both lists and would run past the
    // end of the shorter one. It leaves this helper only; the calling test goes on to its next
    // case.
    ASSERT_EQ(problems.size(), c.expected.size()) << Join(problems);
    for (std::size_t i = 0; i < problems.size(); ++i)
        EXPECT_NE(problems[i].find(c.expected[i]), std::string::npos) << problems[i];
}

// Fourteen single-consonant units; the fifteenth tips an answer over the limit.
const std::string k14 = "कखगघचछजझटठडढतथ";

}  // namespace

TEST(CatalogueCheck, AcceptsWellFormedCatalogues) {
    // The limit cases sit exactly on the last allowed value: fourteen units, cost 1000,
    // orderNumber 100000, a question of 400 characters. Their partners one step over are in
    // NamesEachFault. The spaced answer cuts k14 by bytes: each of these letters takes 3 bytes in
    // UTF-8, so 7 * 3 = 21 bytes is a cut after the seventh letter and not inside one. The same
    // answer in two sections passes here, since duplicates are refused within a section.
    const std::pair<const char*, std::string> cases[] = {
        {"minimal", OneSection(Riddle(1, "पानी"))},
        {"multi-word answer, nukta and conjunct", OneSection(Riddle(1, "लड़की") + "," + Riddle(2, "सुई धागा") + "," +
                                                              Riddle(3, "क्षमा"))},
        {"same answer in two sections",
         "{" + Section("a", 1, Riddle(1, "पानी")) + "," + Section("b", 2, Riddle(1, "पानी")) + "}"},
        {"exactly fourteen units", OneSection(Riddle(1, k14))},
        {"the largest cost, order and question", "{" + Section("a", 100000, Riddle(1, "पानी", std::string(400, 'a'), "1000")) + "}"},
        {"spaces do not count as units", OneSection(Riddle(1, k14.substr(0, 7 * 3) + " " + k14.substr(7 * 3)))},
        {"cost zero", OneSection(Riddle(1, "पानी", "कौन?", "0"))},
        {"byte-order mark", "\xEF\xBB\xBF" + OneSection(Riddle(1, "पानी"))},
    };
    for (const auto& [label, text] : cases) {
        SCOPED_TRACE(label);
        // Comparing with an empty vector, instead of asking for empty(), makes a failure print the
        // lines that were not expected. The null second argument leaves out the font check.
        EXPECT_EQ(CheckCatalogueText(text, nullptr), std::vector<std::string>{});
    }
}

TEST(CatalogueCheck, NamesEachFault) {
    // Most texts break one rule and expect one line, which also shows that a fault does not set
    // off others. The answer made of a single space is an exception: it breaks the space rule and
    // has no letter units, so it gives two lines. When two entries clash, the later one is named:
    // of sections a and b with orderNumber 1, the line is about b. For riddles numbered 1 and 3,
    // the second place expects 2.
    const BrokenCase cases[] = {
        {"not JSON", "{\"ghar\": ", {"catalogue: not valid JSON"}},
        {"number too large for the parser", R"({"s": {"name": "x", "orderNumber": 1e400, "Levels": []}})",
         {"catalogue: not valid JSON"}},
        {"array at top", "[]", {"catalogue: top level must be an object"}},
        {"no sections", "{}", {"catalogue: no sections"}},
        {"section not an object", R"({"ghar": 3})", {"catalogue: section 'ghar': must be an object"}},
        {"missing name", R"({"ghar": {"orderNumber": 1, "Levels": [)" + Riddle(1, "पानी") + "]}}",
         {"catalogue: section 'ghar': missing name"}},
        {"name not text", R"({"ghar": {"name": 7, "orderNumber": 1, "Levels": [)" + Riddle(1, "पानी") + "]}}",
         {"section 'ghar': name must be a string"}},
        {"orderNumber as text", R"({"ghar": {"name": "घर", "orderNumber": "1", "Levels": [)" + Riddle(1, "पानी") + "]}}",
         {"section 'ghar': orderNumber must be an integer"}},
        {"missing Levels", R"({"ghar": {"name": "घर", "orderNumber": 1}})", {"section 'ghar': missing Levels"}},
        {"Levels not an array", R"({"ghar": {"name": "घर", "orderNumber": 1, "Levels": {}}})",
         {"section 'ghar': Levels must be an array"}},
        {"empty Levels", OneSection(""), {"section 'ghar': no riddles"}},
        {"duplicate orderNumber",
         "{" + Section("a", 1, Riddle(1, "पानी")) + "," + Section("b", 1, Riddle(1, "आग")) + "}",
         {"section 'b': orderNumber 1 already used by section 'a'"}},
        {"riddle not an object", OneSection("5"), {"section 'ghar' riddle 1: must be an object"}},
        {"number skips", OneSection(Riddle(1, "पानी") + "," + Riddle(3, "आग")),
         {"section 'ghar' riddle 2: number is 3, expected 2"}},
        {"number not integer", OneSection(R"({"number": 1.5, "rightAnswer": "पानी", "questionText": "क?", "cost": 5})"),
         {"riddle 1: number must be an integer"}},
        {"missing number", OneSection(R"({"rightAnswer": "पानी", "questionText": "क?", "cost": 5})"),
         {"riddle 1: missing number"}},
        {"empty answer", OneSection(Riddle(1, "")), {"section 'ghar' riddle 1: empty rightAnswer"}},
        {"missing answer", OneSection(R"({"number": 1, "questionText": "क?", "cost": 5})"),
         {"riddle 1: missing rightAnswer"}},
        {"answer not text", OneSection(R"({"number": 1, "rightAnswer": 12, "questionText": "क?", "cost": 5})"),
         {"riddle 1: rightAnswer must be a string"}},
        {"empty question", OneSection(Riddle(1, "पानी", "")), {"section 'ghar' riddle 1: empty questionText"}},
        {"missing question", OneSection(R"({"number": 1, "rightAnswer": "पानी", "cost": 5})"),
         {"riddle 1: missing questionText"}},
        {"missing cost", OneSection(R"({"number": 1, "rightAnswer": "पानी", "questionText": "क?"})"),
         {"riddle 1: missing cost"}},
        {"cost as text", OneSection(Riddle(1, "पानी", "क?", "\"5\"")), {"riddle 1: cost must be an integer"}},
        {"negative cost", OneSection(Riddle(1, "पानी", "क?", "-1")), {"riddle 1: cost is negative (-1)"}},
        {"duplicate answer", OneSection(Riddle(1, "पानी") + "," + Riddle(2, "पानी")),
         {"riddle 2: duplicate answer 'पानी' (same as riddle 1)"}},
        {"Latin letter", OneSection(Riddle(1, "पाA")), {"answer 'पाA' has U+0041, which is not a Devanagari"}},
        {"Devanagari digit", OneSection(Riddle(1, "पा४")), {"has U+096A, which is not a Devanagari letter"}},
        {"danda", OneSection(Riddle(1, "पानी।")), {"has U+0964"}},
        {"double space", OneSection(Riddle(1, "सुई  धागा")), {"has a leading, trailing or double space"}},
        {"leading space", OneSection(Riddle(1, " पानी")), {"has a leading, trailing or double space"}},
        {"trailing space", OneSection(Riddle(1, "पानी ")), {"has a leading, trailing or double space"}},
        {"only a space", OneSection(Riddle(1, " ")), {"leading, trailing or double space", "has no letter units"}},
        {"word starts with a vowel sign", OneSection(Riddle(1, "सुई ाधागा")), {"starts with a vowel sign"}},
        {"word starts with a virama", OneSection(Riddle(1, "\u094Dक")), {"starts with a vowel sign, mark or virama"}},
        {"fifteen units", OneSection(Riddle(1, k14 + "द")),
         {"has 15 letter units, more than the 14 tiles a board can hold"}},
        // Every number has a range.
        {"cost too high", OneSection(Riddle(1, "पानी", "क?", "1001")), {"riddle 1: cost 1001 is more than 1000"}},
        {"cost near the 32-bit limit", OneSection(Riddle(1, "पानी", "क?", "2147483647")),
         {"riddle 1: cost 2147483647 is more than 1000"}},
        {"question too long", OneSection(Riddle(1, "पानी", std::string(401, 'a'))),
         {"riddle 1: questionText has 401 characters, more than 400"}},
        {"question of 30,000 characters", OneSection(Riddle(1, "पानी", std::string(30000, 'a'))),
         {"questionText has 30000 characters"}},
        {"negative orderNumber", "{" + Section("a", -1, Riddle(1, "पानी")) + "}", {"section 'a': orderNumber -1 is outside 0 to 100000"}},
        {"huge orderNumber", "{" + Section("a", 100001, Riddle(1, "पानी")) + "}", {"orderNumber 100001 is outside"}},
    };
    for (const auto& c : cases) ExpectProblems(c, CheckCatalogueText(c.text, nullptr));
}

TEST(CatalogueCheck, ReportsEveryFaultOfOneRiddle) {
    // The checker must not stop at the first bad field. Number 4 stands where 1 is expected, both
    // texts are empty and the cost is -3, so four lines come back, in the order number, answer,
    // question, cost.
    const auto problems = CheckCatalogueText(
        OneSection(R"({"number": 4, "rightAnswer": "", "questionText": "", "cost": -3})"), nullptr);
    ExpectProblems({"all fields wrong", "",
                    {"riddle 1: number is 4", "riddle 1: empty rightAnswer", "riddle 1: empty questionText",
                     "riddle 1: cost is negative"}},
                   problems);
}

TEST(CatalogueCheck, CountsSectionsAndRiddles) {
    // The summary is an optional third argument, filled while the text is checked. Section a has
    // two riddles and b has one, so the totals are 2 sections and 3 riddles.
    ContentCheck::CatalogueSummary summary;
    const std::string text =
        "{" + Section("a", 1, Riddle(1, "पानी") + "," + Riddle(2, "आग")) + "," + Section("b", 2, Riddle(1, "हवा")) + "}";
    EXPECT_TRUE(CheckCatalogueText(text, nullptr, &summary).empty());
    EXPECT_EQ(summary.sections, 2);
    EXPECT_EQ(summary.riddles, 3);
}

namespace {
// A font without LLA (U+0933), which Hindi words rarely need.
class FontWithoutLla : public ContentCheck::GlyphChecker {
public:
    // Lacking a single letter is enough to tell the two places apart where the checker asks about
    // glyphs, the answer and the question.
    bool HasGlyph(char32_t cp) const override { return cp != 0x0933; }
};
}  // namespace

TEST(CatalogueCheck, ReportsLettersTheFontCannotDraw) {
    const FontWithoutLla font;
    // The answer holds the missing letter and the default question does not, so one line is
    // expected; the next check turns this around. The line for an answer quotes it, the line for a
    // question gives only the field name.
    ExpectProblems({"answer", "", {"riddle 1: answer 'कळा': the game font cannot draw U+0933"}},
                   CheckCatalogueText(OneSection(Riddle(1, "कळा")), &font));
    ExpectProblems({"question", "", {"riddle 1: questionText: the game font cannot draw U+0933"}},
                   CheckCatalogueText(OneSection(Riddle(1, "पानी", "कळा क्या है?")), &font));
    // The same font with a word it can draw must stay silent, which shows the lines above come
    // from the letter and not from having a font at all.
    EXPECT_TRUE(CheckCatalogueText(OneSection(Riddle(1, "पानी")), &font).empty());
}

namespace {

// Section a: पानी, आग, हवा; section b: नदी, घर. Each holds the pins given (JSON text; empty: none).
std::string PinnedSection(const std::string& key, int order, const std::string& levels, const std::string& pins) {
    std::string s = Section(key, order, levels);
    // Section's text ends in "]}", so inserting one place before the end puts the new member after
    // Levels and inside the object. The pins are raw JSON, which lets a case pass a list, a number
    // or the same date twice.
    if (!pins.empty()) s.insert(s.size() - 1, R"(, "dailyPins": )" + pins);
    return s;
}

// Section a has three riddles and b has two, so riddle numbers 1 to 3 are good in a and 4 is the
// first that is not. Without pins for a section its dailyPins member is left out altogether, as
// distinct from null or an empty object.
std::string WithPins(const std::string& pinsA, const std::string& pinsB = "") {
    return "{" + PinnedSection("a", 1, Riddle(1, "पानी") + "," + Riddle(2, "आग") + "," + Riddle(3, "हवा"), pinsA) + "," +
           PinnedSection("b", 2, Riddle(1, "नदी") + "," + Riddle(2, "घर"), pinsB) + "}";
}

// Owns its label, unlike BrokenCase, because many labels here are put together in a loop.
struct PinCase {
    std::string label, text;
    std::vector<std::string> expected;  // one substring per problem line, in order
    // A date twice in one object: a JSON reader keeps the last without a word, so the game drops
    // nothing, but which riddle the operator meant is anyone's guess.
    bool readerCollapses = false;
};

}  // namespace

// The checker refuses exactly the pins the game leaves out (daily::ReadPins on the same file), so
// a catalogue that passes is played with every pin its operator wrote.
TEST(PinCheck, RefusesWhatTheGameWouldDrop) {
    // A date and a riddle can each be pinned once, and the later pin is the one refused. A pin
    // refused for another reason holds neither: riddle 9 of a three-riddle section is out, so
    // section b may still use 2027-01-05, and one line is expected, not two. Riddle 1 of a and
    // riddle 1 of b are different riddles, so both may be pinned. A dailyPins that is not an
    // object counts as one fault for its section, whatever it contains.
    std::vector<PinCase> cases = {
        {"no pins, as catalogues were before", WithPins(""), {}},
        {"null is no pins", WithPins("null"), {}},
        {"an empty object", WithPins("{}"), {}},
        {"pins in both sections", WithPins(R"({"2027-01-05": 2, "2027-03-01": 3})", R"({"2027-01-06": 1})"), {}},
        {"riddle 1 of each section is two riddles", WithPins(R"({"2027-01-05": 1})", R"({"2027-01-06": 1})"), {}},
        {"a leap day and the last riddle", WithPins(R"({"2028-02-29": 3})"), {}},
        {"the first day of the rule", WithPins(R"({"2027-01-01": 1})"), {}},
        {"before the first day: a warning, not an error", WithPins(R"({"2026-12-31": 1})"), {}},
        {"pins as a list", WithPins(R"([["2027-01-05", 1]])"), {"section 'a': dailyPins must be an object"}},
        {"pins as text", WithPins(R"("2027-01-05")"), {"section 'a': dailyPins must be an object"}},
        {"pins as a number", WithPins("5", "7"),
         {"section 'a': dailyPins must be an object", "section 'b': dailyPins must be an object"}},
        {"a date pinned in two sections", WithPins(R"({"2027-01-05": 1})", R"({"2027-01-05": 2})"),
         {"section 'b': dailyPins 2027-01-05: the date is pinned already (section 'a' riddle 1)"}},
        {"a date given twice in one section", WithPins(R"({"2027-01-05": 1, "2027-01-05": 2})"),
         {"section 'a': dailyPins 2027-01-05 is given twice"}, true},
        {"one riddle for two dates", WithPins(R"({"2027-01-05": 2, "2027-01-09": 2})"),
         {"section 'a': dailyPins 2027-01-09: riddle 2 is pinned already for 2027-01-05"}},
        {"a dropped pin does not take its date", WithPins(R"({"2027-01-05": 9})", R"({"2027-01-05": 1})"),
         {"section 'a': dailyPins 2027-01-05: riddle 9 is not in the section, which has 3"}},
        {"a dropped pin does not take its riddle", WithPins(R"({"2027-02-30": 2, "2027-01-05": 2})"),
         {"section 'a': dailyPins '2027-02-30' is not a calendar date written YYYY-MM-DD"}},
        {"a riddle without an answer",
         "{" + PinnedSection("a", 1, Riddle(1, "पानी") + "," + Riddle(2, ""), R"({"2027-01-05": 2})") + "}",
         {"riddle 2: empty rightAnswer", "section 'a': dailyPins 2027-01-05: riddle 2 has no answer"}},
        {"a section without riddles", R"({"a": {"name": "घर", "orderNumber": 1, "dailyPins": {"2027-01-05": 1}}})",
         {"section 'a': missing Levels", "section 'a': dailyPins 2027-01-05: riddle 1 is not in the section, which has none"}},
    };
    // Keys that are not a real date in exactly that form.
    for (const char* date : {"2027-02-30", "2027-02-29", "2100-02-29", "2027-04-31", "2027-13-01", "2027-00-10", "2027-01-00",
                             "2027-01-32", "2027-1-05", "2027-01-5", "27-01-05", "2027-01-05 ", " 2027-01-05",
                             "2027-01-05T00:00", "05-01-2027", "2027/01/05", "20270105", "+027-01-05", "२०२७-०१-०५",
                             ""}) {
        // The raw-string pieces join into an object such as {"2027-02-30": 1}. Riddle 1 exists, so
        // the date is the one thing wrong. The list covers days that do not exist (2027 and 2100
        // are not leap years, April has 30 days), missing zeros, stray spaces, other orders and
        // separators, and "+027-01-05", which has the right length but a sign where a digit
        // belongs.
        cases.push_back({std::string("date '") + date + "'", WithPins(std::string(R"({")") + date + R"(": 1})"),
                         {std::string("section 'a': dailyPins '") + date + "' is not a calendar date written YYYY-MM-DD"}});
    }
    // Riddle numbers that are not a riddle of section a (three riddles, counted from 1).
    for (const char* number : {R"("1")", "1.0", "1.5", "1e0", "true", "null", "[1]", R"({"riddle": 1})"})
        cases.push_back({std::string("riddle ") + number, WithPins(std::string(R"({"2027-01-05": )") + number + "}"),
                         {"section 'a': dailyPins 2027-01-05: the riddle number must be an integer"}});
    // The large values guard against narrowing. 2147483648 is one more than a 32-bit int can hold;
    // 4294967297 is 2^32 + 1 and would become riddle 1, a good number, if cut to 32 bits;
    // 18446744073709551615 is 2^64 - 1 and would become -1. The expected line repeats the number
    // as written, so the message must not pass through a smaller type either.
    for (const char* number : {"0", "-1", "4", "2147483648", "4294967297", "18446744073709551615"})
        cases.push_back({std::string("riddle ") + number, WithPins(std::string(R"({"2027-01-05": )") + number + "}"),
                         {std::string("section 'a': dailyPins 2027-01-05: riddle ") + number +
                          " is not in the section, which has 3"}});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto problems = CheckCatalogueText(c.text, nullptr);
        // The borrowed label and the temporary case both live until this call ends. Only after the
        // checker's lines are right is the same text given to the game's own reader, below.
        ExpectProblems({c.label.c_str(), c.text, c.expected}, problems);

        // The game's side of the comparison. ReadPins looks riddles up in the catalogue, so the
        // text has to read first, even in the cases where a section has no Levels or an answer is
        // empty: the game's reader is more forgiving than the checker.
        OrderedMap<std::string, SectionData> catalogue;
        std::string error;
        ASSERT_TRUE(ReadCatalogue(c.text, catalogue, &error)) << error;
        std::vector<std::string> dropped;
        daily::ReadPins(c.text, catalogue, &dropped);
        // Only lines about pins may be compared with the pins the game dropped. The riddle without
        // an answer gives two problem lines, one for the empty answer and one for its pin, while
        // the game drops one pin; counting both lines would make 2 against 1.
        const auto pinLines = std::count_if(problems.begin(), problems.end(),
                                            [](const std::string& l) { return l.find("dailyPins") != std::string::npos; });
        // With the same date twice, the reader keeps one pin and has nothing to drop, so the
        // checker's one line stands against zero dropped. In the other cases the two counts have
        // to be equal.
        if (c.readerCollapses)
            EXPECT_TRUE(dropped.empty()) << Join(dropped);
        else
            EXPECT_EQ(static_cast<std::size_t>(pinLines), dropped.size()) << "the game dropped:" << Join(dropped);
    }
}

// A pin the game keeps before the rule's first day: its riddle leaves the walk of every date,
// yet only a clock set back ever shows it.
TEST(PinCheck, WarnsOfAPinBeforeTheFirstDay) {
    // Early pins are good enough for the game to keep, so CheckCatalogueText passes them and only
    // the warnings speak of them. Of the three pins in the first case, 2026-12-31 and 1990-06-01
    // fall before 2027-01-01 and 2027-01-02 does not, which leaves two lines. The bound itself is
    // quiet. Riddle 9 does not exist, so that pin belongs to the errors, and naming it here as
    // well would report one mistake twice.
    const BrokenCase cases[] = {
        {"the day before", WithPins(R"({"2026-12-31": 1})", R"({"1990-06-01": 2, "2027-01-02": 1})"),
         {"catalogue: warning: section 'a': dailyPins 2026-12-31 is before 2027-01-01, the first day of the riddle of the day",
          "catalogue: warning: section 'b': dailyPins 1990-06-01 is before 2027-01-01"}},
        {"the first day itself", WithPins(R"({"2027-01-01": 1})"), {}},
        {"a pin the game drops is an error, not also a warning", WithPins(R"({"2026-12-31": 9})"), {}},
        {"no pins", WithPins(""), {}},
    };
    for (const auto& c : cases) ExpectProblems(c, ContentCheck::CheckCatalogueWarnings(c.text));
}

TEST(ConfigCheck, AcceptsWellFormedConfigs) {
    // An empty object passes, so each member may be left out, and an unknown name is ignored. The
    // thresholds [0, 0, 5] pass here although they do not rise: this check sees the config alone
    // and refuses only a step down. CheckConfigForCatalogue, which knows the sections, is stricter
    // and wants a rise at each of them. The array lengths differ too: hintsCost may have 3 to 10
    // entries, dialyRewardCoins exactly 8.
    const char* cases[] = {
        "{}",
        R"({"startCoins": 0, "CanShowCrossPromo": false, "interstitialCount": 0, "remoteNotificationsData": []})",
        R"({"hintsCost": [0, 0, 0, 9], "unlockPuzzlesCount": [0, 0, 5], "dialyRewardCoins": [1,1,1,1,1,1,1,1]})",
        R"({"remoteNotificationsData": [{"content": "नमस्ते", "date": [2025, 1, 1]}], "somethingElse": "x"})",
        // The top of every range.
        R"({"startCoins": 10000, "interstitialCount": 1000, "prevNextAdCount": 1000, "CrossPromoCount": 1000,
            "AskRatingCount": 1000, "hintsCost": [1000, 1000, 1000, 0, 0, 0, 0, 0, 0, 0],
            "unlockPuzzlesCount": [0, 30000], "dialyRewardCoins": [1000, 1, 1, 1, 1, 1, 1, 1000], "dailyStreakBonus": 1000})",
        R"({"dailyStreakBonus": 0})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CheckConfigText(text), std::vector<std::string>{});
    }
}

TEST(ConfigCheck, NamesEachFault) {
    // Type and range give different lines. 4294967296 is a whole number in JSON but does not fit
    // 32 bits, so it is called not an integer; 2147483647 fits and is then refused as more than
    // 1000. Array lines carry the index, counted from 0: in [0, 20, 5, 30] the fault is at [2],
    // because 5 is below the 20 before it. A known name in other letter case is refused, since it
    // would otherwise pass as an unknown member and its value would be lost without a word.
    const BrokenCase cases[] = {
        {"not JSON", "{", {"config: not valid JSON"}},
        {"number too large for the parser", R"({"startCoins": 1e400})", {"config: not valid JSON"}},
        {"array at top", "[1]", {"config: top level must be an object"}},
        {"int as text", R"({"startCoins": "40"})", {"config: startCoins must be an integer"}},
        {"int as fraction", R"({"interstitialCount": 2.5})", {"config: interstitialCount must be an integer"}},
        {"int too large", R"({"prevNextAdCount": 4294967296})", {"config: prevNextAdCount must be an integer"}},
        {"negative start coins", R"({"startCoins": -1})", {"config: startCoins is negative (-1)"}},
        {"bool as number", R"({"CanShowCrossPromo": 1})", {"config: CanShowCrossPromo must be true or false"}},
        {"array as text", R"({"hintsCost": "30"})", {"config: hintsCost must be an array of integers"}},
        {"two hint prices", R"({"hintsCost": [30, 20]})", {"config: hintsCost needs at least 3 entries"}},
        {"negative hint price", R"({"hintsCost": [30, -1, 5]})", {"config: hintsCost[1] is negative (-1)"}},
        {"threshold goes down", R"({"unlockPuzzlesCount": [0, 20, 5, 30]})",
         {"config: unlockPuzzlesCount[2] (5) is smaller than the entry before it (20)"}},
        {"negative threshold", R"({"unlockPuzzlesCount": [-1, 5]})", {"config: unlockPuzzlesCount[0] is negative"}},
        {"threshold as text", R"({"unlockPuzzlesCount": [0, "5"]})", {"config: unlockPuzzlesCount[1] must be an integer"}},
        {"seven prizes", R"({"dialyRewardCoins": [5, 10, 15, 20, 25, 50, 75]})",
         {"config: dialyRewardCoins needs exactly 8 entries"}},
        {"zero prize", R"({"dialyRewardCoins": [5, 10, 0, 20, 25, 50, 75, 100]})",
         {"config: dialyRewardCoins[2] must be positive (0)"}},
        {"notifications not array", R"({"remoteNotificationsData": {}})",
         {"config: remoteNotificationsData must be an array"}},
        {"notification not object", R"({"remoteNotificationsData": [3]})",
         {"config: remoteNotificationsData[0] must be an object"}},
        {"notification content", R"({"remoteNotificationsData": [{"content": 5, "date": [1]}]})",
         {"config: remoteNotificationsData[0].content must be a string"}},
        {"notification date", R"({"remoteNotificationsData": [{"content": "x", "date": "2025"}]})",
         {"config: remoteNotificationsData[0].date must be an array of integers"}},
        {"name in wrong case", R"({"HintsCost": [1, 2, 3]})",
         {"config: member 'HintsCost' differs from 'hintsCost' only in letter case"}},
        // Every number has a range.
        {"start coins too many", R"({"startCoins": 10001})", {"config: startCoins 10001 is more than 10000"}},
        {"negative ad count", R"({"interstitialCount": -1})", {"config: interstitialCount is negative (-1)"}},
        {"ad counts too high", R"({"prevNextAdCount": 1001, "CrossPromoCount": 5000, "AskRatingCount": 2147483647})",
         {"prevNextAdCount 1001 is more than 1000", "CrossPromoCount 5000 is more than 1000",
          "AskRatingCount 2147483647 is more than 1000"}},
        {"hint price too high", R"({"hintsCost": [30, 1001, 5]})", {"config: hintsCost[1] 1001 is more than 1000"}},
        {"too many hint prices", R"({"hintsCost": [1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]})",
         {"config: hintsCost has 11 entries, more than 10"}},
        {"wheel prize of 2^31 - 1", R"({"dialyRewardCoins": [5, 10, 15, 20, 25, 50, 75, 2147483647]})",
         {"config: dialyRewardCoins[7] 2147483647 is more than 1000"}},
        {"first section closed", R"({"unlockPuzzlesCount": [5, 20]})",
         {"config: unlockPuzzlesCount[0] is 5; the first section must be open on a fresh save"}},
        {"notification date out of range", R"({"remoteNotificationsData": [{"date": [2025, -1, 2147483647]}]})",
         {"config: remoteNotificationsData[0].date[1] -1 is outside 0 to 9999",
          "config: remoteNotificationsData[0].date[2] 2147483647 is outside 0 to 9999"}},
        {"notification date too long", R"({"remoteNotificationsData": [{"date": [2025, 1, 1, 0]}]})",
         {"config: remoteNotificationsData[0].date has 4 entries"}},
        {"threshold too high", R"({"unlockPuzzlesCount": [0, 30001]})",
         {"config: unlockPuzzlesCount[1] 30001 is more than 30000"}},
        {"streak bonus too high", R"({"dailyStreakBonus": 1001})", {"config: dailyStreakBonus 1001 is more than 1000"}},
        {"negative streak bonus", R"({"dailyStreakBonus": -1})", {"config: dailyStreakBonus is negative (-1)"}},
        {"streak bonus as text", R"({"dailyStreakBonus": "5"})", {"config: dailyStreakBonus must be an integer"}},
        {"streak bonus as a fraction", R"({"dailyStreakBonus": 2.5})", {"config: dailyStreakBonus must be an integer"}},
        {"streak bonus in wrong case", R"({"DailyStreakBonus": 5})",
         {"config: member 'DailyStreakBonus' differs from 'dailyStreakBonus' only in letter case"}},
    };
    for (const auto& c : cases) ExpectProblems(c, CheckConfigText(c.text));
}

TEST(QualityCheck, SameOrInflected) {
    // The false rows matter as much as the true ones. A final ी added to हाथ or चाँद makes another
    // word, not a form of the same one, and a final ा added to कमर does too. Short pairs such as
    // का and की are kept apart as well, even though a longer word with the same change, like घोड़ा
    // and घोड़े, counts as related.
    const struct {
        const char* a;
        const char* b;
        bool related;
    } cases[] = {
        {"घोड़ा", "घोड़ा", true},    {"घोड़ा", "घोड़े", true},     {"घोड़ा", "घोड़ों", true},
        {"लड़की", "लड़कियाँ", true}, {"बात", "बातें", true},        {"माता", "माताएँ", true},
        {"हाथ", "हाथी", false},      {"कमर", "कमरा", false},       {"चाँद", "चाँदी", false},
        {"आम", "आमों", true},        {"नदी", "नदियाँ", true},       {"पानी", "पान", false},
        {"का", "की", false},         {"दिया", "दिए", false},
    };
    for (const auto& c : cases) {
        // Asked in both directions, because the quality rules compare a later answer with an
        // earlier one and either may be the plain form.
        EXPECT_EQ(ContentCheck::SameOrInflected(c.a, c.b), c.related) << c.a << " / " << c.b;
        EXPECT_EQ(ContentCheck::SameOrInflected(c.b, c.a), c.related) << c.b << " / " << c.a;
    }
}

// The fixture holds one riddle per rule, next to near misses that must pass (हाथ/हाथी, कमर/कमरा,
// "का" in the question of "आँख का तारा").
TEST(QualityCheck, NamesEachRuleOnTheFixture) {
    // Section b breaks the rules and section a supplies the words it is compared with. The riddle
    // lines come in riddle order and the line about the mean cost, which is about the whole
    // section, comes last. The long word has 10 units against the 9 of a row. Since the list must
    // match in full, a line about a near miss in the fixture would fail the test.
    ExpectProblems({"fixture", "",
                    {"section 'b' riddle 1: answer 'घोड़े' is an inflection of 'घोड़ा' (section 'a' riddle 1)",
                     "section 'b' riddle 4: answer 'बातें' is an inflection of 'बात' (section 'a' riddle 4)",
                     "section 'b' riddle 5: answer 'लड़कियाँ' is an inflection of 'लड़की' (section 'a' riddle 5)",
                     "section 'b' riddle 6: answer 'हाथ' is repeated (section 'a' riddle 2)",
                     "section 'b' riddle 7: questionText has 'पानी', a word of the answer",
                     "section 'b' riddle 8: questionText has 'पत्ते', a form of the answer word 'पत्ता'",
                     "section 'b' riddle 9: answer word 'कखगघचछजझटठ' has 10 letter units; an answer row shows 9",
                     "section 'b' riddle 10: rightAnswer has the precomposed U+095C",
                     "section 'b': mean cost 4.0 is below the 5.3 of section 'a' before it"}},
                   ContentCheck::CheckCatalogueQuality(ReadFile(AKSHAR_TEST_DIR "/tools/fixtures/quality_catalogue.json")));
}

TEST(QualityCheck, FollowsDirectoryOrderAndComparesWholeAnswers) {
    // In the first case the file lists b before a, but orderNumber puts a first, so b's mean of
    // 4.0 is measured against a's 9.0; read in file order the means would rise and nothing would
    // be reported. Answers of two words are compared word by word, so सुई धागे matches सुई धागा,
    // while the single word धागा does not match the pair. The question जलता-दीपक, shows that words
    // are split at a hyphen and a comma. Nine units in a word is the most a row takes.
    const BrokenCase cases[] = {
        // File order b, a; directory order a (1), b (2): b is the later one, its lower mean is the fault.
        {"costs in directory order",
         "{" + Section("b", 2, Riddle(1, "पानी", "क?", "4")) + "," + Section("a", 1, Riddle(1, "आग", "क?", "9")) + "}",
         {"section 'b': mean cost 4.0 is below the 9.0 of section 'a'"}},
        {"two-word answers match word by word",
         OneSection(Riddle(1, "सुई धागा") + "," + Riddle(2, "सुई धागे")),
         {"riddle 2: answer 'सुई धागे' is an inflection of 'सुई धागा'"}},
        {"a shared word alone is fine", OneSection(Riddle(1, "सुई धागा") + "," + Riddle(2, "धागा")), {}},
        {"answer in the question, after punctuation", OneSection(Riddle(1, "दीपक", "जलता-दीपक, कौन?")),
         {"questionText has 'दीपक', a word of the answer"}},
        {"nine units in a word fit a row", OneSection(Riddle(1, "कखगघचछजझट")), {}},
    };
    for (const auto& c : cases) ExpectProblems(c, ContentCheck::CheckCatalogueQuality(c.text));
}

TEST(ThresholdCheck, FitsTheCatalogue) {
    // Sections of 3, 2 and 4 riddles in directory order.
    const std::string cat = "{" + Section("a", 1, Riddle(1, "क") + "," + Riddle(2, "ख") + "," + Riddle(3, "ग")) + "," +
                            Section("c", 3, Riddle(1, "घ") + "," + Riddle(2, "च") + "," + Riddle(3, "छ") + "," +
                                                Riddle(4, "ज")) +
                            "," + Section("b", 2, Riddle(1, "झ") + "," + Riddle(2, "ट")) + "}";
    // In directory order 0, 3 and 5 riddles come before sections a, b and c, so [0, 3, 5] is the
    // highest set that can still be reached and 6 at the end is one too many. The catalogue lists
    // c before b on purpose: counted in file order, 3 + 4 = 7 riddles would come before the last
    // section and the 6 would pass. The entry 90 has no section and is not looked at.
    const BrokenCase cases[] = {
        {"fits", R"({"unlockPuzzlesCount": [0, 3, 5]})", {}},
        {"extra entries are fine", R"({"unlockPuzzlesCount": [0, 1, 2, 90]})", {}},
        {"too few", R"({"unlockPuzzlesCount": [0, 2]})", {"config: unlockPuzzlesCount has 2 entries for 3 sections"}},
        {"first closed", R"({"unlockPuzzlesCount": [1, 2, 3]})", {"config: unlockPuzzlesCount[0] is 1"}},
        {"flat", R"({"unlockPuzzlesCount": [0, 2, 2]})",
         {"config: unlockPuzzlesCount[2] (2) does not rise above the entry before it (2), so section 'c' opens"}},
        {"beyond reach", R"({"unlockPuzzlesCount": [0, 3, 6]})",
         {"config: unlockPuzzlesCount[2] (6) is more than the 5 riddles before section 'c'; it can never open"}},
        {"missing", R"({"startCoins": 5})", {"config: unlockPuzzlesCount is missing"}},
    };
    for (const auto& c : cases) ExpectProblems(c, ContentCheck::CheckConfigForCatalogue(c.text, cat));
}

// The files the game ships with.
class PackedContent : public ::testing::Test {
protected:
    // Static, so it can be used without a fixture object; the macro's text turns into a path here.
    static std::filesystem::path Assets() { return AKSHAR_SOURCE_ASSETS; }
};

TEST_F(PackedContent, CatalogueAndConfigPass) {
    // Both files are read once and used in pairs: each is checked alone, then the thresholds are
    // checked against this very catalogue. Adding or moving a section can therefore fail the last
    // check although neither file breaks a rule by itself.
    const std::string catalogue = ReadFile(Assets() / "Hindi.json"), config = ReadFile(Assets() / "RemoteConfig.json");
    EXPECT_EQ(CheckCatalogueText(catalogue, nullptr), std::vector<std::string>{});
    EXPECT_EQ(ContentCheck::CheckCatalogueQuality(catalogue), std::vector<std::string>{});
    EXPECT_EQ(CheckConfigText(config), std::vector<std::string>{});
    EXPECT_EQ(ContentCheck::CheckConfigForCatalogue(config, catalogue), std::vector<std::string>{});
}

namespace {

// Sections in directory order: (key, section).
std::vector<std::pair<std::string, nlohmann::json>> InDirectoryOrder(const nlohmann::json& catalogue) {
    // The sections are copied, so the result does not depend on the catalogue staying alive.
    std::vector<std::pair<std::string, nlohmann::json>> v;
    for (const auto& [key, section] : catalogue.items()) v.emplace_back(key, section);
    // Plain json walks its members sorted by key, and the stable sort keeps that order for equal
    // orderNumbers, so the result is the same on each run. A section without an orderNumber throws
    // here instead of being sorted somewhere by chance. The word template before get is needed
    // because a and b are auto, which makes their types unknown when the lambda is parsed.
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
        return a.second.at("orderNumber").template get<int>() < b.second.at("orderNumber").template get<int>();
    });
    return v;
}

// A unit the board can show: one whole letter cluster, never a sign on its own.
bool StartsWithSign(const std::string& unit) {
    // Works on code points, since one Devanagari letter takes three bytes in UTF-8 and a single
    // byte says little about it. Text that is not valid UTF-8 makes the conversion throw, which
    // fails the test.
    std::u32string cps;
    utf8::utf8to32(unit.begin(), unit.end(), std::back_inserter(cps));
    // An empty unit has no letter to show either, so it counts as bad and the caller's
    // EXPECT_FALSE reports it.
    if (cps.empty()) return true;
    const char32_t c = cps[0];
    // The first range holds candrabindu, anusvara and visarga; the second the vowel signs, nukta
    // and virama; the last two are further vowel signs. U+093D, the avagraha, lies inside the
    // second range but stands on its own like a letter, so it is left out. All the others have to
    // follow a letter: the ा of पानी is fine inside the unit पा and wrong at the start of one.
    return (c >= 0x0900 && c <= 0x0903) || (c >= 0x093A && c <= 0x094F && c != 0x093D) || c == 0x0962 || c == 0x0963;
}

}  // namespace

TEST_F(PackedContent, SectionsUnlockInOrderAndFitTheBoard) {
    const auto catalogue = nlohmann::json::parse(ReadFile(Assets() / "Hindi.json"));
    const auto config = nlohmann::json::parse(ReadFile(Assets() / "RemoteConfig.json"));
    // The thresholds are matched to sections by position in directory order, not by key, so a
    // section moved in that order takes another threshold.
    const auto thresholds = config.at("unlockPuzzlesCount").get<std::vector<int>>();
    const auto sections = InDirectoryOrder(catalogue);

    // position is the index of the section at hand and before counts the riddles in the sections
    // already passed. lastOrder starts at 0, so the first orderNumber has to be at least 1.
    int position = 0, before = 0, lastOrder = 0;
    for (const auto& [key, section] : sections) {
        SCOPED_TRACE(key);
        // Unique and rising, so a section added later takes a new position instead of sharing one.
        EXPECT_GT(section.at("orderNumber").get<int>(), lastOrder);
        lastOrder = section.at("orderNumber").get<int>();
        EXPECT_GE(section.at("Levels").size(), 30u);
        for (const auto& riddle : section.at("Levels")) {
            const auto answer = riddle.at("rightAnswer").get<std::string>();
            SCOPED_TRACE(answer);
            // The test runs the game's own cutting function on each answer, so it sees the tiles a
            // player would get and not a second count that might differ.
            const auto cut = StaticBehaviors::SpaceInCharater(answer);
            std::string joined;
            // units counts the tiles of the whole answer and longestWord those of its longest
            // word; a space resets inWord but adds to neither. For two units, a space and three
            // units, units ends at 5 and longestWord at 3. The space still goes into joined, or
            // the comparison with the answer below would fail for answers of more than one word.
            int units = 0, inWord = 0, longestWord = 0;
            for (const auto& u : cut) {
                if (u == " ") {
                    inWord = 0;
                    joined += u;
                    continue;
                }
                EXPECT_FALSE(StartsWithSign(u)) << "unit '" << u << "'";
                joined += u;
                ++units;
                longestWord = std::max(longestWord, ++inWord);
            }
            // Guards against a cut that loses, doubles or reorders something: such units could
            // each look fine alone and still not spell the answer.
            EXPECT_EQ(joined, answer) << "the units put together are not the answer";
            // A board of 12 tiles shows every answer without growing; a word never breaks across rows.
            EXPECT_GE(units, 2);
            // Stricter than the checker, which lets an answer have up to 14 units. A new riddle
            // with 13 passes CheckCatalogueText and fails here.
            EXPECT_LE(units, 12);
            EXPECT_LE(longestWord, ContentCheck::kMaxUnitsPerRow);
        }
        // Each section opens after more riddles than the one before, and can be reached.
        ASSERT_LT(static_cast<std::size_t>(position), thresholds.size());
        // The first section has nothing before it to compare with. before must not yet include
        // this section's own riddles, since a closed section cannot help to open itself; that is
        // why it grows only after these checks. If the first section had 30 riddles, the second
        // could have a threshold of up to 30.
        if (position > 0) {
            EXPECT_GT(thresholds[position], thresholds[position - 1]);
            EXPECT_LE(thresholds[position], before);
        }
        before += static_cast<int>(section.at("Levels").size());
        ++position;
    }
    // Weeks of play: twelve sections, five hundred riddles.
    EXPECT_GE(sections.size(), 12u);
    // After the loop before holds the riddles of all the sections, the last one included.
    EXPECT_GE(before, 500);
    // Stops the test, because the next check takes four thresholds by iterator. The loop has
    // already made sure there is a threshold for each section, so at least four sections means at
    // least four thresholds.
    ASSERT_GE(sections.size(), 4u);
    // Players' open sections stay open: the first four thresholds never go up.
    EXPECT_EQ(std::vector<int>(thresholds.begin(), thresholds.begin() + 4), (std::vector<int>{0, 5, 20, 30}));
    // After them, a new section about every 20 to 40 solved riddles.
    for (std::size_t i = 4; i < sections.size(); ++i) {
        // Begins at index 4, which is compared with the fixed fourth threshold: that one is 30, so
        // the fifth has to lie between 50 and 70. Steps among the first four are left out, since 0
        // to 5 is far below 20 and they are pinned by the check above.
        EXPECT_GE(thresholds[i] - thresholds[i - 1], 20) << "position " << i;
        EXPECT_LE(thresholds[i] - thresholds[i - 1], 40) << "position " << i;
    }
}

// The first four sections as first shipped: what the oldest saved progress points at.
TEST_F(PackedContent, FirstFourSectionsKeepEveryRiddleInPlace) {
    // File order matters here: the store keeps sections in the order the file lists them.
    const auto catalogue = nlohmann::ordered_json::parse(ReadFile(Assets() / "Hindi.json"));
    // Holds what must not change. Update it only with care: editing this fixture to match a
    // changed catalogue would make the test pass while saved progress points at other riddles.
    const auto original =
        nlohmann::ordered_json::parse(ReadFile(AKSHAR_TEST_DIR "/tools/fixtures/first_four_sections.json"));
    std::vector<std::string> keys;
    // items() on ordered_json follows the file, so keys[0] is the section listed first. Plain json
    // would sort the names and hide a section that was inserted in front.
    for (const auto& [key, section] : catalogue.items()) keys.push_back(key);
    ASSERT_GE(keys.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 4),
              (std::vector<std::string>{"ghar", "prakriti", "sharir", "vividh"}));
    // Saved progress points at a riddle by section and place, so each keeps its place, answer and
    // price; the wording of a question may be mended, and riddles may be added after the last.
    for (const auto& [key, section] : original.items()) {
        SCOPED_TRACE(key);
        // Stops before at(key), which would throw on a missing section and lose the message about
        // which one it was.
        ASSERT_TRUE(catalogue.contains(key));
        const auto& now = catalogue.at(key);
        EXPECT_EQ(now.at("orderNumber"), section.at("orderNumber"));
        // The new list may be longer, not shorter. It has to be settled before the loop, which
        // runs over the old length and uses the same index in the new list, where reading past the
        // end of a const json array is undefined. Riddles added at the end are not compared with
        // anything.
        ASSERT_GE(now.at("Levels").size(), section.at("Levels").size());
        for (std::size_t i = 0; i < section.at("Levels").size(); ++i) {
            const auto& was = section.at("Levels")[i];
            const auto& is = now.at("Levels")[i];
            SCOPED_TRACE(was.at("rightAnswer").get<std::string>());
            EXPECT_EQ(is.at("number"), was.at("number"));
            EXPECT_EQ(is.at("rightAnswer"), was.at("rightAnswer"));
            EXPECT_EQ(is.at("cost"), was.at("cost"));
            // The wording is free but it may not vanish, so the old question is not used for a
            // comparison.
            EXPECT_FALSE(is.at("questionText").get<std::string>().empty());
        }
    }
}

// Every section's thumbnail and its card decode as the game loads them.
TEST_F(PackedContent, EveryThumbnailAndCardLoads) {
    // One small drawing surface serves all the pictures. It draws in memory, without a window, and
    // each picture is loaded through the same LoadTexture call that graphics code uses.
    auto g = eng::sdl::MakeHeadlessGraphics(64, 64);
    ASSERT_NE(g, nullptr);
    const auto catalogue = nlohmann::json::parse(ReadFile(Assets() / "Hindi.json"));
    // An ASSERT inside the lambda leaves the lambda only, so one missing picture does not keep the
    // following ones from being tested, and the trace names the file at fault.
    auto shows = [&](const std::filesystem::path& file, int w, int h) {
        SCOPED_TRACE(file.string());
        auto tex = g->LoadTexture(file.string());
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(tex->width, w);
        EXPECT_EQ(tex->height, h);
        // Drawn over black, the middle of the picture is not black: it has content, not a blank.
        g->BeginFrame(64, 64, eng::Color::Black());
        // The quad covers the whole 64 by 64 surface, so a picture of either size is scaled to
        // fill it and its middle lands on the middle of the frame.
        g->Draw(tex.get(), eng::Rect{}, eng::Quad{{{0, 0}, {64, 0}, {64, 64}, {0, 64}}}, eng::Color::White());
        g->EndFrame();
        std::vector<std::uint32_t> px;
        int fw = 0, fh = 0;
        ASSERT_TRUE(eng::sdl::ReadFramePixels(g.get(), px, fw, fh));
        // Index 32 * 64 + 32 = 2080 is row 32, column 32. The mask removes the top byte, so that
        // byte alone cannot make a black pixel pass. A picture that is transparent in the middle
        // fails too, since the black behind it shows through. New art therefore needs some colour
        // at its centre.
        EXPECT_NE(px[32 * 64 + 32] & 0x00FFFFFFu, 0u);
    };
    // The directory gives position i the card i.
    std::size_t i = 0;
    for (const auto& [key, section] : InDirectoryOrder(catalogue)) {
        // Thumbnails are named by section key and stay with their section when the order changes.
        shows(Assets() / "thumbnails" / (key + ".png"), 256, 256);
        // Cards are named by position, so changing an orderNumber gives a section another card,
        // and a new section needs one more numbered file. i goes up once for each section, whether
        // or not the picture loaded.
        shows(Assets() / "art" / ("section_card_" + std::to_string(i++) + ".png"), 300, 360);
    }
}

TEST_F(PackedContent, EverySoundTheGamePlaysIsThere) {
    // Looks only for the file, not at what is in it. A sound with a new name has to be added to
    // this list by hand or its absence goes unnoticed.
    for (const char* name : {"blup", "start", "wrong", "delete", "WrongAns", "reward", "coins", "freeprize", "music"}) {
        EXPECT_TRUE(std::filesystem::exists(Assets() / "sounds" / (std::string(name) + ".wav"))) << name;
    }
}

TEST(AdSettingsCheck, IntervalsHaveARange) {
    // Both ends of the range, 1 and 3600, are accepted and the next value beyond each, 0 and 3601,
    // is refused. Cases with just one interval expect no line about the other, so a member may be
    // left out, and autoInit is not looked at.
    const BrokenCase cases[] = {
        {"shipped values", R"({"_adCheckingInterval": 10, "_adLoadingInterval": 20, "autoInit": true})", {}},
        {"ends of the range", R"({"_adCheckingInterval": 1, "_adLoadingInterval": 3600})", {}},
        {"zero would ask every frame", R"({"_adCheckingInterval": 0})", {"ads: _adCheckingInterval 0 is outside 1 to 3600"}},
        {"over an hour", R"({"_adLoadingInterval": 3601})", {"ads: _adLoadingInterval 3601 is outside 1 to 3600"}},
        {"as text", R"({"_adLoadingInterval": "20"})", {"ads: _adLoadingInterval must be an integer"}},
        {"not JSON", "{", {"ads: not valid JSON"}},
    };
    for (const auto& c : cases) ExpectProblems(c, ContentCheck::CheckAdSettingsText(c.text));
}

TEST_F(PackedContent, AdSettingsPass) {
    // Runs the rules tried above on the settings file that ships, so an interval edited out of
    // range fails here by name.
    EXPECT_EQ(ContentCheck::CheckAdSettingsText(ReadFile(Assets() / "TamarindSettings.json")), std::vector<std::string>{});
}

// The same table tools/keeps_progress.py is run on (keeps_progress_cases.py): the device refuses a
// download by the rule the publisher checks before uploading.
TEST(KeepsProgress, SharedCases) {
    // File order is what the rule is about, so the table keeps it.
    const auto table = nlohmann::ordered_json::parse(ReadFile(AKSHAR_TEST_DIR "/tools/fixtures/keeps_progress_cases.json"));
    for (const auto& c : table.at("cases")) {
        // get_ref gives a reference to the string inside the table, so the borrowed c_str stays
        // good while the table lives. With get the label would point into a temporary that is gone
        // by the next line.
        BrokenCase expected{c.at("name").get_ref<const std::string&>().c_str(), "",
                            c.at("problems").get<std::vector<std::string>>()};
        // The table holds catalogues as JSON values while the check takes text, so both are
        // written out again. dump on ordered_json keeps the member order, without which cases
        // about the order of sections would test nothing.
        ExpectProblems(expected, ContentCheck::CheckKeepsProgress(c.at("previous").dump(), c.at("next").dump()));
    }
}

TEST(KeepsProgress, OddFilesNeitherCrashNorPass) {
    // CheckKeepsProgress takes raw text and may be called without the catalogue check before it,
    // so it has to cope with wrong types itself.
    const std::string good = OneSection(Riddle(1, "पानी"));
    // A local copy that does not read holds nothing to keep.
    EXPECT_EQ(ContentCheck::CheckKeepsProgress("{", good), std::vector<std::string>{});
    // The two sides are not treated alike. An unreadable old copy gives no reason to refuse, while
    // an unreadable new one is refused, because it would replace riddles that can be read now.
    ExpectProblems({"new one unreadable", "", {"the new catalogue does not read"}}, ContentCheck::CheckKeepsProgress(good, "[1"));
    ExpectProblems({"section became a number", "", {"section 'ghar' has no riddles, 1 before"}},
                   ContentCheck::CheckKeepsProgress(good, R"({"ghar": 5})"));
    // A value of the wrong type counts as no answer, so it is reported as a change from पानी to
    // none and does not throw. In the same way the section that became a number counts as having
    // no riddles.
    ExpectProblems({"answer became a number", "", {"riddle 1: the answer changed from पानी to none"}},
                   ContentCheck::CheckKeepsProgress(good, R"({"ghar": {"Levels": [{"rightAnswer": 5}]}})"));
}

// What the device runs on a download: the playable check, then the local copy's riddles kept.
TEST(DownloadCheck, RefusesWhatWouldTakeProgressAway) {
    // The four texts differ from each other in one respect: grown adds a riddle at the end, shrunk
    // loses the last, and broken has an empty answer. The second argument of CheckDownload is true
    // for a catalogue and false for a config.
    const std::string local = "{" + Section("a", 1, Riddle(1, "पानी") + "," + Riddle(2, "आग")) + "}";
    const std::string grown = "{" + Section("a", 1, Riddle(1, "पानी") + "," + Riddle(2, "आग") + "," + Riddle(3, "हवा")) + "}";
    const std::string shrunk = "{" + Section("a", 1, Riddle(1, "पानी")) + "}";
    const std::string broken = "{" + Section("a", 1, Riddle(1, "")) + "}";
    EXPECT_EQ(ContentCheck::CheckDownload(grown, true, &local), std::vector<std::string>{});
    // The same text is refused in the next check. What makes the difference is the local copy, so
    // a null pointer means there is nothing to compare with.
    EXPECT_EQ(ContentCheck::CheckDownload(shrunk, true, nullptr), std::vector<std::string>{}) << "no local copy yet";
    ExpectProblems({"shrunk", "", {"section 'a' has 1 riddles, 2 before"}}, ContentCheck::CheckDownload(shrunk, true, &local));
    // Broken also has one riddle fewer than the local copy and another first answer, yet a single
    // line is expected. A text that fails the catalogue check is reported for that alone, and the
    // comparison with the local copy adds no lines.
    ExpectProblems({"broken", "", {"empty rightAnswer"}}, ContentCheck::CheckDownload(broken, true, &local));
    // The device reads a download once; its pins are checked on that reading too.
    const std::string pinnedTwice =
        "{" + PinnedSection("a", 1, Riddle(1, "पानी") + "," + Riddle(2, "आग"), R"({"2027-01-05": 1, "2027-01-05": 2})") + "}";
    // The riddles are the same as in the local copy, so the line can only come from the pins. By
    // the time the JSON is an object one of the two dates is gone, which means the doubling has to
    // be noticed during the reading itself.
    ExpectProblems({"a date given twice", "", {"section 'a': dailyPins 2027-01-05 is given twice"}},
                   ContentCheck::CheckDownload(pinnedTwice, true, &local));
    // Riddle 3 is one past the two that the section has. It would be good in grown, so a pin and
    // the riddle it names have to arrive in the same download.
    const std::string pinnedOutside = "{" + PinnedSection("a", 1, Riddle(1, "पानी") + "," + Riddle(2, "आग"), R"({"2027-01-05": 3})") + "}";
    ExpectProblems({"no such riddle", "", {"riddle 3 is not in the section"}}, ContentCheck::CheckDownload(pinnedOutside, true, &local));
    // A local catalogue is passed along with a config and plays no part: the one line is about the
    // config's own rule that the first threshold is 0.
    ExpectProblems({"config", "", {"config: unlockPuzzlesCount[0] is 3"}},
                   ContentCheck::CheckDownload(R"({"unlockPuzzlesCount": [3]})", false, &local));
}

// What a second reader should look at: warnings, one per case, and near misses that stay quiet.
TEST(Warnings, NameWhatTheEditorFound) {
    // The limits come in pairs. A naming three riddles earlier (1 and 4) warns and one four
    // earlier (1 and 5) does not; a question of 250 characters is quiet, 251 warns, and 401 is
    // quiet again because the error check already refuses it. In the same way पत्ते for पत्ता is
    // left to the quality check, while forms that check does not name, like नई for नया or मिठाइयाँ
    // for मिठाई, are warned of here. The word अक्षर warns only with a number in front of it.
    const BrokenCase cases[] = {
        {"a word of a two-word answer is another riddle's answer",
         "{" + Section("a", 1, Riddle(1, "चाँद")) + "," + Section("b", 2, Riddle(1, "चाँद रात")) + "}",
         {"warning: section 'b' riddle 1: answer word 'चाँद' of 'चाँद रात' is the answer of section 'a' riddle 1"}},
        {"an inflection of it counts too", "{" + Section("a", 1, Riddle(1, "घोड़ा") + "," + Riddle(2, "दरियाई घोड़े")) + "}",
         {"answer word 'घोड़े' of 'दरियाई घोड़े' is the answer of section 'a' riddle 1"}},
        {"a one-word answer inside another one-word answer is fine",
         OneSection(Riddle(1, "हाथ") + "," + Riddle(2, "हाथी")), {}},
        {"नई for नया", OneSection(Riddle(1, "नया", "हर साल नई उमंग लाता।")),
         {"riddle 1: questionText has 'नई', a form of the answer word 'नया'"}},
        {"नए and हुए", OneSection(Riddle(1, "नया", "नए कपड़े।") + "," + Riddle(2, "हुआ", "जो हुए सो हुए।")),
         {"riddle 1: questionText has 'नए'", "riddle 2: questionText has 'हुए'"}},
        {"plural of an ई word", OneSection(Riddle(1, "मिठाई", "डिब्बे भर मिठाइयाँ।")),
         {"questionText has 'मिठाइयाँ', a form of the answer word 'मिठाई'"}},
        {"oblique plural of an ी word", OneSection(Riddle(1, "लड़की", "लड़कियों का खेल।")),
         {"questionText has 'लड़कियों'"}},
        {"the plain forms are the error rule's, not warned twice", OneSection(Riddle(1, "पत्ता", "पत्ते गिरे।")), {}},
        {"named in the question before it",
         OneSection(Riddle(1, "ताला", "चाबी से खुलूँ।") + "," + Riddle(2, "चाबी", "ताले की सहेली।")),
         {"riddle 2: answer 'चाबी' is named ('चाबी') in the question of section 'ghar' riddle 1 before it"}},
        {"named three riddles before, as a form",
         OneSection(Riddle(1, "आम", "चूहे भागे।") + "," + Riddle(2, "घर", "क?") + "," + Riddle(3, "जल", "क?") + "," +
                    Riddle(4, "चूहा", "क?")),
         {"riddle 4: answer 'चूहा' is named ('चूहे') in the question of section 'ghar' riddle 1"}},
        {"four riddles before is far enough",
         OneSection(Riddle(1, "आम", "चाबी लो।") + "," + Riddle(2, "घर", "क?") + "," + Riddle(3, "जल", "क?") + "," +
                    Riddle(4, "नल", "क?") + "," + Riddle(5, "चाबी", "क?")),
         {}},
        {"named after it is the next riddle's business",
         OneSection(Riddle(1, "चाबी", "क?") + "," + Riddle(2, "ताला", "चाबी से खुलूँ।")), {}},
        {"a two-word answer needs both words named",
         OneSection(Riddle(1, "आम", "रात हुई।") + "," + Riddle(2, "चाँद रात", "क?")), {}},
        {"the letter count", OneSection(Riddle(1, "पानी", "नाम में बस दो अक्षर।") + "," + Riddle(2, "आग", "तीन ही अक्षर हैं।")),
         {"riddle 1: questionText counts the letters ('दो अक्षर')", "riddle 2: questionText counts the letters ('तीन ही अक्षर')"}},
        {"letters without a count", OneSection(Riddle(1, "किताब", "मुझमें अक्षर ही अक्षर।")), {}},
        {"longer than the card at large text", OneSection(Riddle(1, "पानी", std::string(251, 'a'))),
         {"riddle 1: questionText has 251 characters; the card shows about 250 at large text"}},
        {"past the hard limit it is an error, not also a warning", OneSection(Riddle(1, "पानी", std::string(401, 'a'))), {}},
        {"the card's worth", OneSection(Riddle(1, "पानी", std::string(250, 'a'))), {}},
    };
    // Each text goes to the warnings alone, so a case says nothing about whether the catalogue
    // would also pass the error checks.
    for (const auto& c : cases) ExpectProblems(c, ContentCheck::CheckCatalogueWarnings(c.text));
}

// The check the game installs reads the local copy from the data folder by its name.
TEST(DownloadCheck, TheDevicesCheckComparesWithTheLocalCopyInTheDataFolder) {
    // mkdtemp fills in the X's in place, so this has to be an array of its own and not a pointer
    // to a literal.
    char tmpl[] = "/tmp/akshar-download-check-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    auto folder = eng::MakeDataFolder(dir);
    // The services object is shared by all tests in the process, so the old pointer is kept and
    // put back at the end; otherwise it would point at a folder object that is destroyed with this
    // test.
    auto* before = eng::Services::Get().data;
    eng::Services::Get().data = folder.get();
    // Made once and called in four situations below. Its answers change with the file and with the
    // data pointer, so it has to look both up at each call and not when it is made.
    const auto check = ContentCheck::DeviceDownloadCheck();
    const std::string local = "{" + Section("a", 1, Riddle(1, "पानी") + "," + Riddle(2, "आग")) + "}";
    const std::string shrunk = "{" + Section("a", 1, Riddle(1, "पानी")) + "}";
    EXPECT_EQ(check(shrunk, true), std::vector<std::string>{}) << "a first start has no local copy yet";
    // The name has to be the one the check looks for. Without this file the next call would find
    // no local copy and pass, so the test stops if the write fails.
    ASSERT_TRUE(folder->WriteText("Hindi.json", local));
    ExpectProblems({"shrunk", "", {"section 'a' has 1 riddles, 2 before"}}, check(shrunk, true));
    // The same catalogue again is no loss, so downloading an unchanged file is accepted.
    EXPECT_EQ(check(local, true), std::vector<std::string>{});
    ExpectProblems({"config", "", {"unlockPuzzlesCount[0] is 2"}}, check(R"({"unlockPuzzlesCount": [2, 5]})", false));
    eng::Services::Get().data = nullptr;
    // Shrunk was refused while the folder was set and passes again now, although Hindi.json is
    // still on disk: with no data service the check has no way to the file and must not follow the
    // null pointer.
    EXPECT_EQ(check(shrunk, true), std::vector<std::string>{}) << "no data folder, nothing to keep";
    eng::Services::Get().data = before;
    std::error_code ec;
    // The error_code form does not throw, so a folder that cannot be removed does not fail a test
    // whose checks are already done.
    std::filesystem::remove_all(dir, ec);
}
