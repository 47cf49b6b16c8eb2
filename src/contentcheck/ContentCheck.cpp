/*
 * Checks the game's JSON texts (riddle catalogue, config, ad settings) and returns one line of
 * text per problem found. Each check parses its text, stops if it does not read, and otherwise
 * walks the tree while helpers add lines to a Problems collector. Hard rules, quality rules and
 * warnings are separate passes over a catalogue; the last two return an empty list for text that
 * does not parse, so they only mean something beside the hard check. CheckDownload runs the hard
 * rules first and, when they find nothing, compares a new catalogue with the local one to protect
 * saved progress.
 */
#include "contentcheck/ContentCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>
#include <utf8.h>

#include "data/DailyRiddle.h"
#include "data/LevelManager.h"
#include "data/Romanization.h"
#include "data/StaticBehaviors.h"
#include "engine/Services.h"

namespace ContentCheck {
namespace {

// ordered_json keeps the file's member order, so problems come out in the
// order a writer reads the file.
using Json = nlohmann::ordered_json;

// True only when get<int>() gives the number back unchanged, so callers test this before they read
// a value. A number written with a fraction, such as 5.0, is stored as floating point and fails.
bool IsInt32(const Json& v) {
    if (!v.is_number_integer()) return false;
    // The parser stores non-negative integers as unsigned, so they are compared as unsigned:
    // 4294967297 is refused here, where a plain get<int>() would wrap it to 1.
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    // Negative numbers arrive here, since the parser keeps them as signed.
    const auto x = v.get<std::int64_t>();
    return x >= std::numeric_limits<std::int32_t>::min() && x <= std::numeric_limits<std::int32_t>::max();
}

// Pads to at least four hex digits, so 0x93C prints as U+093C. Sixteen bytes hold the prefix,
// eight digits and the terminator.
std::string CodePoint(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// Letters, vowel signs and marks of the Devanagari block; digits, danda and
// the abbreviation sign are not letters and cannot be tiles.
bool IsDevanagariLetterOrSign(char32_t cp) {
    return (cp >= 0x0900 && cp <= 0x0963) || (cp >= 0x0971 && cp <= 0x097F);
}

// The whole block, digits and danda included. Question text may use those, so the font test for
// questions takes this range and not the narrower one for answers.
bool IsDevanagari(char32_t cp) { return cp >= 0x0900 && cp <= 0x097F; }

// Marks that only attach to a letter before them. A word starting with one is
// misspelt, and the splitter cannot cut a word that starts with a virama.
bool IsDependentSign(char32_t cp) {
    // U+093D lies inside the second range but stands on its own as a letter, so it is left out and
    // may begin a word.
    return (cp >= 0x0900 && cp <= 0x0903) || (cp >= 0x093A && cp <= 0x094F && cp != 0x093D) ||
           (cp >= 0x0951 && cp <= 0x0957) || cp == 0x0962 || cp == 0x0963;
}

// Turns UTF-8 into code points, which the rules here count and compare. Bad bytes never throw out
// of this function: the result is then just the part before them.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    try {
        utf8::utf8to32(s.begin(), s.end(), std::back_inserter(out));
    } catch (const utf8::exception&) {
        // The JSON parser has already rejected invalid UTF-8; keep what decoded.
    }
    return out;
}

// Collects the lines of one check, each with the same prefix. Helpers take it by reference and
// keep going after a problem, so one run can report many.
class Problems {
public:
    explicit Problems(std::string prefix) : prefix_(std::move(prefix)) {}
    void Add(const std::string& line) { lines_.push_back(prefix_ + line); }
    // Moves the lines out, so it has to be the last use of the object; callers have it in their
    // return statement.
    std::vector<std::string> Take() { return std::move(lines_); }
    // Lets a caller see whether a helper added anything, by comparing the size before and after
    // the call.
    std::size_t size() const { return lines_.size(); }

private:
    std::string prefix_;
    std::vector<std::string> lines_;
};

// Reports a missing or non-string member; returns the text when usable.
const std::string* RequireText(const Json& obj, const char* name, const std::string& where, Problems& p) {
    auto it = obj.find(name);
    if (it == obj.end()) {
        p.Add(where + "missing " + name);
        return nullptr;
    }
    if (!it->is_string()) {
        p.Add(where + name + " must be a string");
        return nullptr;
    }
    // The pointer returned leads into the JSON tree, not to a copy, so it is good only while that
    // tree lives unchanged.
    const auto& s = it->get_ref<const std::string&>();
    if (s.empty()) {
        p.Add(where + "empty " + name);
        return nullptr;
    }
    return &s;
}

// Needs a non-empty answer, because it reads front() and back(); RequireText has already turned
// empty ones away. A null glyphs skips the font test.
void CheckAnswer(const std::string& answer, const std::string& where, const GlyphChecker* glyphs, Problems& p) {
    const std::string quoted = "answer '" + answer + "'";
    const std::u32string cps = Decode(answer);

    // Each wrong code point is named once per answer, however often it occurs.
    std::set<char32_t> reported;
    for (char32_t cp : cps) {
        if (cp == U' ' || IsDevanagariLetterOrSign(cp) || !reported.insert(cp).second) continue;
        p.Add(where + quoted + " has " + CodePoint(cp) + ", which is not a Devanagari letter or sign");
    }

    if (answer.front() == ' ' || answer.back() == ' ' || answer.find("  ") != std::string::npos)
        p.Add(where + quoted + " has a leading, trailing or double space");

    // These two flags decide whether the splitter may run: there must be something other than
    // spaces, and no word may begin with a dependent sign.
    bool splittable = false;
    bool startsWithSign = false;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == U' ') continue;
        splittable = true;
        // A word begins at index 0 or right after a space, so a stray sign in the second word is
        // caught as well as one in the first.
        if ((i == 0 || cps[i - 1] == U' ') && IsDependentSign(cps[i])) startsWithSign = true;
    }
    if (startsWithSign) p.Add(where + quoted + " has a word that starts with a vowel sign, mark or virama");

    if (!splittable) {
        p.Add(where + quoted + " has no letter units");
    } else if (!startsWithSign) {
        // The splitter also returns the spaces between words as units. They take no tile, so they
        // are not counted against the limit.
        int units = 0;
        for (const auto& u : StaticBehaviors::SpaceInCharater(answer))
            if (u != " ") ++units;
        if (units > kMaxLetterUnits)
            p.Add(where + quoted + " has " + std::to_string(units) + " letter units, more than the " +
                  std::to_string(kMaxLetterUnits) + " tiles a board can hold");
    }

    if (glyphs) {
        std::set<char32_t> missing;
        for (char32_t cp : cps)
            if (cp != U' ' && !glyphs->HasGlyph(cp) && missing.insert(cp).second)
                p.Add(where + quoted + ": the game font cannot draw " + CodePoint(cp));
    }
}

// An answer's units and the whole letter pool: two free tiles on it that typing cannot tell
// apart would leave a player unable to pick the one meant. (The deal adds a look-alike only
// when typing tells it from every tile already on the board.)
void CheckTyping(const std::string& answer, const std::string& where, BoardTyping& typing, Problems& p) {
    // Spaces are dropped here too, since only units that become tiles have to be typed.
    std::vector<std::string> units;
    for (auto& u : StaticBehaviors::SpaceInCharater(answer))
        if (u != " ") units.push_back(u);
    // Both lists start with the letter pool's own results, so a clash inside the pool is reported
    // for each riddle that gets this far.
    for (const auto& [a, b] : typing.Indistinguishable(units))
        p.Add(where + "typing cannot tell '" + a + "' from '" + b + "' on its board");
    for (const auto& u : typing.Untypeable(units)) p.Add(where + "'" + u + "' cannot be typed in Latin letters");
}

// Checks one riddle and carries on after a bad member, so a writer sees the faults of number,
// answer, question and cost together. The answers map belongs to one section and gives the number
// of the first riddle with that answer.
void CheckRiddle(const Json& riddle, int number, const std::string& section, const GlyphChecker* glyphs,
                 BoardTyping& typing, std::map<std::string, int>& answers, Problems& p) {
    const std::string where = "section '" + section + "' riddle " + std::to_string(number) + ": ";
    if (!riddle.is_object()) {
        p.Add(where + "must be an object");
        return;
    }

    // The number must equal the riddle's 1-based place in the array: the third element has to say
    // 3. The type test comes before get<int>() so that the comparison never sees a wrapped value.
    auto num = riddle.find("number");
    if (num == riddle.end())
        p.Add(where + "missing number");
    else if (!IsInt32(*num))
        p.Add(where + "number must be an integer");
    else if (num->get<int>() != number)
        p.Add(where + "number is " + std::to_string(num->get<int>()) + ", expected " + std::to_string(number));

    if (const std::string* answer = RequireText(riddle, "rightAnswer", where, p)) {
        // An unchanged count after CheckAnswer means that the answer passed. CheckTyping splits
        // the answer without testing it first, so it must not get one that failed.
        const std::size_t before = p.size();
        CheckAnswer(*answer, where, glyphs, p);
        if (p.size() == before) CheckTyping(*answer, where, typing, p);  // a broken answer says enough already
        // emplace leaves an existing entry alone, so if riddles 2, 5 and 9 share an answer, both 5
        // and 9 are reported as the same as riddle 2.
        auto [it, fresh] = answers.emplace(*answer, number);
        if (!fresh) p.Add(where + "duplicate answer '" + *answer + "' (same as riddle " + std::to_string(it->second) + ")");
    }

    if (const std::string* question = RequireText(riddle, "questionText", where, p)) {
        // The limit counts code points, not bytes; a Devanagari character takes three bytes in
        // UTF-8, so the string's own size would be about three times too large.
        const std::u32string cps = Decode(*question);
        // Laying out a very long text takes seconds on a phone.
        if (cps.size() > static_cast<std::size_t>(kMaxQuestionChars))
            p.Add(where + "questionText has " + std::to_string(cps.size()) + " characters, more than " +
                  std::to_string(kMaxQuestionChars));
        // Only Devanagari characters are tested against the font in a question; a missing glyph
        // for anything else is not reported here.
        if (glyphs) {
            std::set<char32_t> missing;
            for (char32_t cp : cps)
                if (IsDevanagari(cp) && !glyphs->HasGlyph(cp) && missing.insert(cp).second)
                    p.Add(where + "questionText: the game font cannot draw " + CodePoint(cp));
        }
    }

    // Zero and kMaxCost itself are both accepted. At most one line comes out of this chain,
    // because each test needs the one before it to have passed.
    auto cost = riddle.find("cost");
    if (cost == riddle.end())
        p.Add(where + "missing cost");
    else if (!IsInt32(*cost))
        p.Add(where + "cost must be an integer");
    else if (cost->get<int>() < 0)
        p.Add(where + "cost is negative (" + std::to_string(cost->get<int>()) + ")");
    else if (cost->get<int>() > kMaxCost)
        p.Add(where + "cost " + std::to_string(cost->get<int>()) + " is more than " + std::to_string(kMaxCost));
}

}  // namespace

namespace {

using Pair = std::pair<std::string, std::string>;

// Appends the pairs that are not there yet and treats a pair and its mirror as the same: with (x,
// y) in the list, (y, x) is skipped. First-seen order is kept.
void AddPairs(const std::vector<Pair>& from, std::vector<Pair>& to) {
    for (const auto& [a, b] : from)
        if (std::find(to.begin(), to.end(), Pair{a, b}) == to.end() && std::find(to.begin(), to.end(), Pair{b, a}) == to.end())
            to.emplace_back(a, b);
}

}  // namespace

// Takes the letter pool once and works out what depends on it alone, so the checks of single
// answers can reuse it. Repeated letters are dropped first, as a letter listed twice would only
// repeat the comparisons.
BoardTyping::BoardTyping(std::vector<std::string> pool) {
    for (auto& u : pool)
        if (std::find(pool_.begin(), pool_.end(), u) == pool_.end()) pool_.push_back(std::move(u));
    poolPairs_ = Romanization::IndistinguishableUnits(pool_);
    poolUntypeable_ = Romanization::UntypeableUnits(pool_);
}

// Returns the clashing pairs for a board that has the pool and these units on it. It fills the
// cache withPool_ as it goes, so one object should serve a whole catalogue.
std::vector<Pair> BoardTyping::Indistinguishable(const std::vector<std::string>& units) {
    // Pairs are told apart two by two, so a board's pairs are the pool's, each unit's with the
    // pool (kept per unit: the catalogue shares most of its units) and the units' among themselves.
    std::vector<Pair> out = poolPairs_;
    for (const auto& u : units) {
        auto it = withPool_.find(u);
        if (it == withPool_.end()) {
            std::vector<Pair> found;
            // Asks about two units at a time. Passing the whole pool with u would work through the
            // pool's own pairs again for each new unit. With 40 pool letters, a new unit costs 40
            // short queries and a known one costs none.
            for (const auto& q : pool_) AddPairs(Romanization::IndistinguishableUnits({q, u}), found);
            it = withPool_.emplace(u, std::move(found)).first;
        }
        AddPairs(it->second, out);
    }
    // The units' pairs among themselves depend on this answer, so they are worked out on each call
    // and not cached.
    AddPairs(Romanization::IndistinguishableUnits(units), out);
    return out;
}

// The pool's untypeable letters come first, then those units not already listed, so a unit that is
// also in the pool appears once.
std::vector<std::string> BoardTyping::Untypeable(const std::vector<std::string>& units) const {
    std::vector<std::string> out = poolUntypeable_;
    for (const auto& u : Romanization::UntypeableUnits(units))
        if (std::find(out.begin(), out.end(), u) == out.end()) out.push_back(u);
    return out;
}

namespace {

// Both files are JSON objects at the top; any other text is one problem and the end of the check.
bool ParseObject(const std::string& text, Problems& p, const char* notAnObject, Json& root) {
    // Fills root and returns true only for a JSON object. On false the reason is in p and root
    // must not be used. An empty object passes; each caller decides what that means.
    try {
        root = Json::parse(text);
    } catch (const Json::exception& e) {  // also number overflow, not only syntax
        p.Add(std::string("not valid JSON: ") + e.what());
        return false;
    }
    if (!root.is_object()) {
        p.Add(notAnObject);
        return false;
    }
    return true;
}

// (section key, date) of each date a section's dailyPins gives more than once.
using TwicePinned = std::vector<std::pair<std::string, std::string>>;

// ParseObject for a catalogue, noting each date given twice in one dailyPins: a JSON reader keeps
// the last of them without a word, so the game would play a riddle the operator may not have meant.
bool ParseCatalogue(const std::string& text, Problems& p, Json& root, TwicePinned& twice) {
    std::string keys[3];  // the member being read at depths 1 (section) and 2 (its member)
    bool inPins = false;
    // Dates seen so far in the current dailyPins. A date given three times fails to insert twice
    // and so is noted twice.
    std::set<std::string> dates;
    // The parser calls this while it reads. A section's key comes at depth 1, its members' keys at
    // depth 2, and the dates inside dailyPins at depth 3. The opening of the dailyPins object
    // itself is reported at depth 2, after its key. Keys inside riddles come at depth 4 or deeper
    // and are ignored.
    const Json::parser_callback_t notePins = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::key) {
            const auto& key = parsed.get_ref<const std::string&>();
            if (depth <= 2)
                keys[depth] = key;
            else if (inPins && depth == 3 && !dates.insert(key).second)
                twice.emplace_back(keys[1], key);
        } else if (depth == 2 && event == Json::parse_event_t::object_start) {
            // The member's key was read just before its object opened, so keys[2] names this
            // object. Clearing the set lets two sections use the same date without a note here;
            // ReadPins reports that clash.
            inPins = keys[2] == "dailyPins";
            dates.clear();
        } else if (depth == 2 && event == Json::parse_event_t::object_end) {
            inPins = false;
        }
        // Returning false would make the parser drop the value from the tree; this callback only
        // watches.
        return true;
    };
    try {
        root = Json::parse(text, notePins);
    } catch (const Json::exception& e) {
        p.Add(std::string("not valid JSON: ") + e.what());
        return false;
    }
    if (!root.is_object()) {
        p.Add("top level must be an object with one member per section");
        return false;
    }
    return true;
}

}  // namespace

namespace {
std::vector<std::string> CheckCatalogueJson(const Json& root, const TwicePinned& twice, const GlyphChecker* glyphs,
                                            CatalogueSummary* summary);
std::vector<std::string> KeepsProgress(const Json& old, const Json& now);
}  // namespace

// When the text does not read, the parse problem is the only result and *summary is left
// untouched.
std::vector<std::string> CheckCatalogueText(const std::string& text, const GlyphChecker* glyphs,
                                            CatalogueSummary* summary) {
    Problems p("catalogue: ");
    Json root;
    TwicePinned twice;
    if (!ParseCatalogue(text, p, root, twice)) return p.Take();
    return CheckCatalogueJson(root, twice, glyphs, summary);
}

namespace {

const std::string* TextOf(const Json& riddle, const char* name);

// A pin that passed the rules: the section's key, the date as written, and the same date as a day
// number for comparing.
struct KeptPin {
    std::string section, date;
    int day = 0;
    long long riddle = 0;  // 1-based
};

// The operator's pins as the game takes them (daily::ReadPins): the same order, the same rules in
// the same sequence, so every pin it would drop is named here and the kept ones come back. The
// game reads them from its own parse of the file; a checker on a phone cannot afford a second one,
// so the rules are mirrored, and tests/tools/ContentCheckTest.cpp holds both to one table.
std::vector<KeptPin> ReadPins(const Json& root, const TwicePinned& twice, Problems* p) {
    // With a null p the rules still apply but nothing is reported. CheckCatalogueWarnings uses
    // that, as it wants only the kept pins.
    auto add = [&](const std::string& line) {
        if (p) p->Add(line);
    };
    // Shared by all sections, so clashes of date are found across the whole file and the pin that
    // comes first in the file wins.
    std::vector<KeptPin> kept;
    for (const auto& [key, section] : root.items()) {
        if (!section.is_object()) continue;
        auto pins = section.find("dailyPins");
        if (pins == section.end() || pins->is_null()) continue;  // null reads as none, as everywhere
        const std::string where = "section '" + key + "': dailyPins ";
        if (!pins->is_object()) {
            add(where + "must be an object of dates and riddle numbers");
            continue;
        }
        // Only reports the repeat. The value that the parser kept for that date still goes through
        // the loop below.
        for (const auto& [k, date] : twice)
            if (k == key) add(where + date + " is given twice; a JSON reader keeps only the last");
        const auto levels = section.find("Levels");
        // A missing or malformed Levels counts as zero riddles, so each pin of that section falls
        // to the range test and the pointer is never followed while null.
        const Json* riddles = levels != section.end() && levels->is_array() ? &*levels : nullptr;
        const long long count = riddles ? static_cast<long long>(riddles->size()) : 0;
        for (const auto& [date, number] : pins->items()) {
            int day = 0;
            if (!daily::ParseIsoDate(date, day)) {
                add(where + "'" + date + "' is not a calendar date written YYYY-MM-DD");
                continue;
            }
            const std::string at = where + date + ": ";
            if (!number.is_number_integer()) {
                add(at + "the riddle number must be an integer");
                continue;
            }
            // As the game reads it: a number past the signed range wraps and is no riddle either.
            const long long n = number.get<long long>();
            // This test guards the index below: with 50 riddles, 50 reads element 49, while 0 and
            // 51 are refused. The message prints the number as the file has it, not the converted
            // n.
            if (n < 1 || n > count) {
                add(at + "riddle " + number.dump() + " is not in the section, which has " +
                    (count ? std::to_string(count) : std::string("none")));
                continue;
            }
            // An answer made only of spaces counts as none, the same as a missing one.
            const std::string* answer = TextOf((*riddles)[static_cast<std::size_t>(n - 1)], "rightAnswer");
            if (!answer || answer->find_first_not_of(' ') == std::string::npos) {
                add(at + "riddle " + std::to_string(n) + " has no answer");
                continue;
            }
            // Compares day numbers, not the text of the dates. The message names the section and
            // riddle that hold the day already.
            auto sameDay = std::find_if(kept.begin(), kept.end(), [&](const KeptPin& q) { return q.day == day; });
            if (sameDay != kept.end()) {
                add(at + "the date is pinned already (section '" + sameDay->section + "' riddle " +
                    std::to_string(sameDay->riddle) + ")");
                continue;
            }
            // A riddle may be pinned for one date only, and the first keeps it. The capture gives
            // key a name of its own because a C++17 lambda cannot capture a structured binding
            // directly.
            auto sameRiddle = std::find_if(kept.begin(), kept.end(),
                                           [&, &key = key](const KeptPin& q) { return q.section == key && q.riddle == n; });
            if (sameRiddle != kept.end()) {
                add(at + "riddle " + std::to_string(n) + " is pinned already for " + sameRiddle->date);
                continue;
            }
            kept.push_back({key, date, day, n});
        }
    }
    return kept;
}

std::vector<std::string> CheckCatalogueJson(const Json& root, const TwicePinned& twice, const GlyphChecker* glyphs,
                                            CatalogueSummary* summary) {
    Problems p("catalogue: ");
    if (root.empty()) p.Add("no sections");

    // Counts each section member and each array element, malformed ones too, so the totals show
    // what the file holds and not what passed.
    CatalogueSummary counts;
    // Order number to the first section that uses it; later users are reported against that one.
    std::map<int, std::string> orderOwners;
    // One object for the whole catalogue, so a unit compared with the pool in one riddle is not
    // compared again in the next.
    BoardTyping typing(LevelManager::LetterPool());
    for (const auto& [key, section] : root.items()) {
        ++counts.sections;
        const std::string where = "section '" + key + "': ";
        if (!section.is_object()) {
            p.Add(where + "must be an object");
            continue;
        }
        // Called only for the problems it reports; the name itself is not needed here.
        RequireText(section, "name", where, p);

        auto order = section.find("orderNumber");
        // A bad orderNumber does not end the section's check, unlike a missing Levels below,
        // without which there is nothing more to look at.
        if (order == section.end()) {
            p.Add(where + "missing orderNumber");
        } else if (!IsInt32(*order)) {
            p.Add(where + "orderNumber must be an integer");
        } else if (order->get<int>() < 0 || order->get<int>() > kMaxOrderNumber) {
            p.Add(where + "orderNumber " + std::to_string(order->get<int>()) + " is outside 0 to " +
                  std::to_string(kMaxOrderNumber));
        } else {
            auto [it, fresh] = orderOwners.emplace(order->get<int>(), key);
            if (!fresh)
                p.Add(where + "orderNumber " + std::to_string(it->first) + " already used by section '" + it->second + "'");
        }

        auto levels = section.find("Levels");
        if (levels == section.end()) {
            p.Add(where + "missing Levels");
            continue;
        }
        if (!levels->is_array()) {
            p.Add(where + "Levels must be an array");
            continue;
        }
        if (levels->empty()) p.Add(where + "no riddles");
        // Starts empty for each section, so only repeats within one section are found here.
        // CheckCatalogueQuality compares answers across sections.
        std::map<std::string, int> answers;
        int number = 0;
        for (const auto& riddle : *levels) {
            ++number;
            ++counts.riddles;
            CheckRiddle(riddle, number, key, glyphs, typing, answers, p);
        }
    }
    // Runs after the riddles, so pin problems come at the end of the list. The kept pins are not
    // needed here.
    ReadPins(root, twice, &p);
    if (summary) *summary = counts;
    return p.Take();
}

}  // namespace

namespace {

// One whole-number setting and the largest value allowed; the smallest is 0 for each of them.
struct IntMember {
    const char* name;
    int most;
};
const IntMember kIntMembers[] = {{"startCoins", kMaxStartCoins},   {"interstitialCount", kMaxAdCount},
                                 {"prevNextAdCount", kMaxAdCount}, {"CrossPromoCount", kMaxAdCount},
                                 {"AskRatingCount", kMaxAdCount},  {"dailyStreakBonus", kMaxStreakBonus}};
const char* const kIntArrayMembers[] = {"unlockPuzzlesCount", "hintsCost", "dialyRewardCoins"};
// The names that the letter-case check compares against. A setting left out of this list would get
// no warning when its name is written in the wrong case.
const char* const kAllMembers[] = {"startCoins",         "interstitialCount", "prevNextAdCount",
                                   "CrossPromoCount",    "CanShowCrossPromo", "AskRatingCount",
                                   "unlockPuzzlesCount", "hintsCost",         "dialyRewardCoins",
                                   "remoteNotificationsData", "dailyStreakBonus"};

// Folds only A to Z and compares other bytes as they are, which is enough for the ASCII names it
// is given: STARTCOINS matches startCoins.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Returns the values when the member is an array of 32-bit integers.
bool IntArray(const Json& v, const char* name, std::vector<int>& out, Problems& p) {
    // Stops at the first bad element, so out may hold the values before it when this returns
    // false: [1, 2, "x"] leaves 1 and 2. Callers must use out only after true. An empty array is
    // accepted.
    if (!v.is_array()) {
        p.Add(std::string(name) + " must be an array of integers");
        return false;
    }
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!IsInt32(v[i])) {
            p.Add(std::string(name) + "[" + std::to_string(i) + "] must be an integer");
            return false;
        }
        out.push_back(v[i].get<int>());
    }
    return true;
}

}  // namespace

// Checks only the members that are present; an absent one is no problem here, and neither is an
// unknown name unless it differs from a known one only in case.
std::vector<std::string> CheckConfigText(const std::string& text) {
    Problems p("config: ");
    Json root;
    if (!ParseObject(text, p, "top level must be an object", root)) return p.Take();

    // The game matches names exactly, so a near miss silently keeps the default.
    for (const auto& [name, value] : root.items()) {
        for (const char* known : kAllMembers)
            if (name != known && SameIgnoringCase(name, known))
                p.Add("member '" + name + "' differs from '" + known + "' only in letter case; the game ignores it");
    }

    // The limit itself is allowed. A wrong type is reported once and skips the range test, which
    // needs a real int.
    for (const auto& [name, hi] : kIntMembers) {
        auto it = root.find(name);
        if (it == root.end()) continue;
        if (!IsInt32(*it)) {
            p.Add(std::string(name) + " must be an integer");
            continue;
        }
        const int v = it->get<int>();
        if (v < 0)
            p.Add(std::string(name) + " is negative (" + std::to_string(v) + ")");
        else if (v > hi)
            p.Add(std::string(name) + " " + std::to_string(v) + " is more than " + std::to_string(hi));
    }

    if (auto it = root.find("CanShowCrossPromo"); it != root.end() && !it->is_boolean())
        p.Add("CanShowCrossPromo must be true or false");

    // Holds only the arrays that read cleanly, so the blocks below can skip missing or ill-typed
    // ones with one lookup.
    std::map<std::string, std::vector<int>> arrays;
    for (const char* name : kIntArrayMembers) {
        auto it = root.find(name);
        std::vector<int> values;
        if (it != root.end() && IntArray(*it, name, values, p)) arrays[name] = std::move(values);
    }

    if (auto it = arrays.find("hintsCost"); it != arrays.end()) {
        const auto& v = it->second;
        if (v.size() < 3)
            p.Add("hintsCost needs at least 3 entries (solve, remove, reveal), has " + std::to_string(v.size()));
        if (v.size() > static_cast<std::size_t>(kMaxHintPrices))
            p.Add("hintsCost has " + std::to_string(v.size()) + " entries, more than " + std::to_string(kMaxHintPrices));
        // Each price is checked even when the list has the wrong length, so both faults come out
        // in one run. A price of 0 is accepted.
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i] < 0)
                p.Add("hintsCost[" + std::to_string(i) + "] is negative (" + std::to_string(v[i]) + ")");
            else if (v[i] > kMaxHintPrice)
                p.Add("hintsCost[" + std::to_string(i) + "] " + std::to_string(v[i]) + " is more than " +
                      std::to_string(kMaxHintPrice));
        }
    }
    if (auto it = arrays.find("unlockPuzzlesCount"); it != arrays.end()) {
        // A negative first entry passes the test below and is reported by the loop instead, so it
        // gives one line and not two.
        const auto& v = it->second;
        // A first section that is not open on a fresh save would leave a new player nothing to play.
        if (!v.empty() && v[0] > 0)
            p.Add("unlockPuzzlesCount[0] is " + std::to_string(v[0]) + "; the first section must be open on a fresh save");
        if (v.size() > static_cast<std::size_t>(kMaxThresholds))
            p.Add("unlockPuzzlesCount has " + std::to_string(v.size()) + " entries, more than " +
                  std::to_string(kMaxThresholds));
        // Equal neighbours pass here: 0, 10, 10 is accepted and 0, 10, 9 is not.
        // CheckConfigForCatalogue is stricter and wants each used entry to rise.
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i] < 0)
                p.Add("unlockPuzzlesCount[" + std::to_string(i) + "] is negative (" + std::to_string(v[i]) + ")");
            else if (v[i] > kMaxThreshold)
                p.Add("unlockPuzzlesCount[" + std::to_string(i) + "] " + std::to_string(v[i]) + " is more than " +
                      std::to_string(kMaxThreshold));
            else if (i > 0 && v[i] < v[i - 1])
                p.Add("unlockPuzzlesCount[" + std::to_string(i) + "] (" + std::to_string(v[i]) +
                      ") is smaller than the entry before it (" + std::to_string(v[i - 1]) + ")");
        }
    }
    if (auto it = arrays.find("dialyRewardCoins"); it != arrays.end()) {
        const auto& v = it->second;
        if (v.size() != 8)
            p.Add("dialyRewardCoins needs exactly 8 entries, one per wheel sector, has " + std::to_string(v.size()));
        // Unlike hint prices, a prize of 0 is refused.
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i] <= 0)
                p.Add("dialyRewardCoins[" + std::to_string(i) + "] must be positive (" + std::to_string(v[i]) + ")");
            else if (v[i] > kMaxWheelPrize)
                p.Add("dialyRewardCoins[" + std::to_string(i) + "] " + std::to_string(v[i]) + " is more than " +
                      std::to_string(kMaxWheelPrize));
    }

    if (auto it = root.find("remoteNotificationsData"); it != root.end()) {
        if (!it->is_array()) {
            p.Add("remoteNotificationsData must be an array");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& n = (*it)[i];
                const std::string where = "remoteNotificationsData[" + std::to_string(i) + "]";
                if (!n.is_object()) {
                    p.Add(where + " must be an object");
                    continue;
                }
                // Both content and date are optional and are checked only when present.
                if (auto c = n.find("content"); c != n.end() && !c->is_string())
                    p.Add(where + ".content must be a string");
                if (auto d = n.find("date"); d != n.end()) {
                    std::vector<int> date;
                    // The temporary name string lives until the whole condition has been
                    // evaluated, so the pointer holds for the length of the call.
                    if (IntArray(*d, (where + ".date").c_str(), date, p)) {
                        if (date.size() > 3)
                            p.Add(where + ".date has " + std::to_string(date.size()) + " entries; year, month, day at most");
                        // Tests the range of each number only, not whether together they make a
                        // real day. Fewer than three entries are accepted.
                        for (std::size_t k = 0; k < date.size(); ++k)
                            if (date[k] < 0 || date[k] > kMaxDateEntry)
                                p.Add(where + ".date[" + std::to_string(k) + "] " + std::to_string(date[k]) + " is outside 0 to " +
                                      std::to_string(kMaxDateEntry));
                    }
                }
            }
        }
    }
    return p.Take();
}


namespace {

// What StemOf found. Related needs both flags, because a plural ending is trusted more than a
// plain vowel sign.
struct Stem {
    std::u32string stem;
    bool plural = false;  // the ending taken off is a plural one
    bool cut = false;     // an ending was taken off at all
};

// One common ending off the end, the longest that fits, leaving at least two
// code points; the endings come from noun and adjective forms.
Stem StemOf(const std::u32string& w) {
    struct Ending {
        std::u32string text;
        bool plural;
    };
    // The first match wins, so longer endings stand before shorter ones. An ending added here
    // widens what Related accepts, and with it the repeat, give-away and inside-answer checks.
    static const Ending kEndings[] = {
        {U"\u093F\u092F\u093E\u0901", true},  // ियाँ
        {U"\u090F\u0901", true},              // एँ
        {U"\u094B\u0902", true},              // ों
        {U"\u0947\u0902", true},              // ें
        {U"\u093E", false},                   // ा
        {U"\u0940", false},                   // ी
        {U"\u0947", false},                   // े
    };
    for (const auto& e : kEndings) {
        // The size test leaves at least two code points and also keeps the subtraction from
        // wrapping. का has two code points, so it keeps its vowel sign. बातें has five, loses two
        // and becomes बात, marked plural.
        if (w.size() >= e.text.size() + 2 && w.compare(w.size() - e.text.size(), e.text.size(), e.text) == 0)
            return {w.substr(0, w.size() - e.text.size()), e.plural, true};
    }
    return {w, false, false};
}

// Symmetric test for two forms of one word. ताला and ताले both lose an ending and share the stem
// ताल, so they match. बात matches बातें because the ending removed is a plural one. ताल and ताला
// do not match: only one was cut, and its ending is not plural.
bool Related(const std::u32string& a, const std::u32string& b) {
    if (a == b) return true;
    const Stem sa = StemOf(a), sb = StemOf(b);
    if (sa.cut && sb.cut && sa.stem == sb.stem) return true;
    return (sb.plural && sb.stem == a) || (sa.plural && sa.stem == b);
}

// Runs of Devanagari letters and signs; anything else separates words.
std::vector<std::u32string> WordsOf(const std::u32string& text) {
    std::vector<std::u32string> words;
    std::u32string cur;
    for (char32_t cp : text) {
        if (IsDevanagariLetterOrSign(cp)) {
            cur += cp;
        } else if (!cur.empty()) {
            // A moved-from string has no promised content, so it is cleared before the next word
            // starts to build up.
            words.push_back(std::move(cur));
            cur.clear();
        }
    }
    // The last word has no separator after it, so it is added here.
    if (!cur.empty()) words.push_back(std::move(cur));
    return words;
}

// Counts letter units the way CheckAnswer does. Callers pass single words taken from decoded text.
int UnitCount(const std::string& word) {
    int units = 0;
    for (const auto& u : StaticBehaviors::SpaceInCharater(word))
        if (u != " ") ++units;
    return units;
}

// The way back from Decode, for messages and for the splitter, which takes UTF-8.
std::string Encode(const std::u32string& s) {
    std::string out;
    utf8::utf32to8(s.begin(), s.end(), std::back_inserter(out));
    return out;
}

// Sections in directory order (stable by orderNumber), skipping malformed ones.
std::vector<std::pair<std::string, const Json*>> SectionsInOrder(const Json& root) {
    // A missing or unusable orderNumber counts as 0, so such a section sorts to the front: orders
    // 2, none, 1 come out as none, 1, 2. The pointers lead into root, which must outlive the
    // result.
    std::vector<std::pair<int, std::pair<std::string, const Json*>>> v;
    for (const auto& [key, section] : root.items()) {
        if (!section.is_object()) continue;
        auto order = section.find("orderNumber");
        v.push_back({order != section.end() && IsInt32(*order) ? order->get<int>() : 0, {key, &section}});
    }
    // Equal numbers must keep their file order, which std::sort would not promise.
    std::stable_sort(v.begin(), v.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::pair<std::string, const Json*>> out;
    for (auto& e : v) out.push_back(std::move(e.second));
    return out;
}

// Null stands for both a missing Levels and one that is not an array.
const Json* LevelsOf(const Json& section) {
    auto it = section.find("Levels");
    return it != section.end() && it->is_array() ? &*it : nullptr;
}

// Reports nothing and, unlike RequireText, returns an empty string as it is, so callers that need
// content must test for that themselves.
const std::string* TextOf(const Json& riddle, const char* name) {
    if (!riddle.is_object()) return nullptr;
    auto it = riddle.find(name);
    return it != riddle.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

}  // namespace

// Takes each argument as one word. Spaces count as characters, and only the very end of the text
// can lose an ending.
bool SameOrInflected(const std::string& a, const std::string& b) { return Related(Decode(a), Decode(b)); }

// Judges the writing, not the format: precomposed letters, words too long for a row, repeated
// answers, questions that give the answer away, and falling costs. Malformed parts are skipped
// without a word, because CheckCatalogueText reports them.
std::vector<std::string> CheckCatalogueQuality(const std::string& text) {
    Problems p("catalogue: ");
    Json root;
    {
        Problems ignored("");
        if (!ParseObject(text, ignored, "", root)) return p.Take();
    }

    struct Seen {
        std::vector<std::u32string> words;
        std::string where;
        std::string answer;
    };
    // Runs across sections, in directory order, so the riddle named in a message is one that comes
    // earlier in the directory.
    std::vector<Seen> seen;
    std::string previousKey;
    // Minus one means that no section with a cost has come yet.
    double previousMean = -1;

    for (const auto& [key, section] : SectionsInOrder(root)) {
        const Json* levels = LevelsOf(*section);
        if (!levels) continue;
        long long costSum = 0;
        int costCount = 0;
        int number = 0;
        for (const auto& riddle : *levels) {
            ++number;
            const std::string where = "section '" + key + "' riddle " + std::to_string(number) + ": ";
            if (riddle.is_object())
                if (auto c = riddle.find("cost"); c != riddle.end() && IsInt32(*c)) {
                    costSum += c->get<int>();
                    ++costCount;
                }
            const std::string* answer = TextOf(riddle, "rightAnswer");
            const std::string* question = TextOf(riddle, "questionText");

            // The pointer tells which of the two texts is being read, and the message uses it to
            // name the member.
            for (const std::string* t : {answer, question}) {
                if (!t) continue;
                for (char32_t cp : Decode(*t))
                    if (cp >= 0x0958 && cp <= 0x095F) {
                        p.Add(where + (t == answer ? "rightAnswer" : "questionText") + " has the precomposed " +
                              CodePoint(cp) + "; write the letter and the nukta (U+093C) apart");
                        // One line per text is enough, even if it has several such letters.
                        break;
                    }
            }
            if (!answer || answer->empty()) continue;

            const std::u32string decoded = Decode(*answer);
            std::vector<std::u32string> words = WordsOf(decoded);
            if (words.empty()) continue;
            for (const auto& w : words) {
                // Rows are limited per word, not per answer, so a long answer of short words
                // passes.
                const int units = UnitCount(Encode(w));
                if (units > kMaxUnitsPerRow)
                    p.Add(where + "answer word '" + Encode(w) + "' has " + std::to_string(units) +
                          " letter units; an answer row shows " + std::to_string(kMaxUnitsPerRow));
            }

            // Another answer that is this one or an inflection of it, anywhere so far.
            for (const auto& s : seen) {
                // Words are compared in order, position by position, so only answers with the same
                // number of words can match. काले ताले matches काला ताला because both of its words
                // do.
                if (s.words.size() != words.size()) continue;
                bool all = true;
                for (std::size_t i = 0; i < words.size() && all; ++i) all = Related(s.words[i], words[i]);
                if (!all) continue;
                if (s.answer == *answer)
                    p.Add(where + "answer '" + *answer + "' is repeated (" + s.where + ")");
                else
                    p.Add(where + "answer '" + *answer + "' is an inflection of '" + s.answer + "' (" + s.where + ")");
                // Only the earliest match is named, so an answer used three times gives one line
                // for each later riddle.
                break;
            }
            // Added after the search, or each answer would match itself. Repeats are added too.
            seen.push_back({words, "section '" + key + "' riddle " + std::to_string(number), *answer});

            // The question must not give the answer away. One-unit words (का, से) are too common to count.
            if (question) {
                const auto qwords = WordsOf(Decode(*question));
                // Answer words already reported, so a word that occurs twice in the answer gives
                // one line.
                std::set<std::u32string> reported;
                for (const auto& w : words) {
                    if (UnitCount(Encode(w)) < 2 || reported.count(w)) continue;
                    for (const auto& q : qwords) {
                        if (!Related(w, q)) continue;
                        reported.insert(w);
                        p.Add(where + "questionText has '" + Encode(q) + "', " +
                              (q == w ? "a word of the answer" : "a form of the answer word '" + Encode(w) + "'"));
                        // The first matching word of the question settles it for this answer word.
                        break;
                    }
                }
            }
        }
        // Sections without a usable cost are passed over and leave the previous mean in place, so
        // the next section is compared with the last one that had costs.
        if (costCount > 0) {
            const double mean = static_cast<double>(costSum) / costCount;
            // Equal means pass. With means of 10.0, 12.5 and 11.0, the third section is reported
            // against 12.5, and the one after it is then compared with 11.0.
            if (previousMean >= 0 && mean < previousMean) {
                char buf[160];
                // snprintf stops at the end of the buffer, so very long section keys shorten the
                // message.
                std::snprintf(buf, sizeof buf, "section '%s': mean cost %.1f is below the %.1f of section '%s' before it",
                              key.c_str(), mean, previousMean, previousKey.c_str());
                p.Add(buf);
            }
            previousMean = mean;
            previousKey = key;
        }
    }
    return p.Take();
}

namespace {

// The size test must come first: with a longer ending the unsigned subtraction would wrap and
// compare would throw.
bool EndsWith(const std::u32string& s, const std::u32string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Forms the ending rule of Related does not reach: नया/नई/नए/नये, हुआ/हुई/हुए,
// मिठाई/मिठाइयाँ/मिठाइयों, लड़की/लड़कियों.
bool OtherForm(const std::u32string& w, const std::u32string& q) {
    // Not symmetric: w is the answer word whose ending is replaced, and q is the question word to
    // be matched. नया finds नई, but नई does not find नया.
    if (w.size() < 2 || q.size() < 2) return false;
    // Tries each replacement ending on the stem. For नया the stem is न, and न with ई gives नई.
    auto oneOf = [&](const std::u32string& stem, std::initializer_list<const char32_t*> ends) {
        for (const char32_t* e : ends)
            if (q == stem + e) return true;
        return false;
    };
    if (EndsWith(w, U"या"))  // या
        return oneOf(w.substr(0, w.size() - 2), {U"ई", U"ए", U"ये", U"यी", U"ईं", U"एँ"});
    if (EndsWith(w, U"आ"))  // आ after a vowel
        return oneOf(w.substr(0, w.size() - 1), {U"ई", U"ए", U"ईं", U"एँ"});
    if (EndsWith(w, U"ई"))  // ई
        return oneOf(w.substr(0, w.size() - 1), {U"इयाँ", U"इयों", U"इयो"});
    if (EndsWith(w, U"ी"))  // ी
        return oneOf(w.substr(0, w.size() - 1), {U"ियों", U"ियो"});
    return false;
}

// The words of the question that name the answer word, by either rule.
std::u32string NamedIn(const std::u32string& w, const std::vector<std::u32string>& qwords) {
    // Returns the first match in question order. Words from WordsOf are never empty, so an empty
    // result can only mean that none was found.
    for (const auto& q : qwords)
        if (Related(w, q) || OtherForm(w, q)) return q;
    return {};
}

// Matches whole words in these spellings only. Counts written as digits never reach it, because
// WordsOf treats digits as separators.
bool IsCountWord(const std::u32string& w) {
    static const std::u32string kCounts[] = {U"दो", U"तीन", U"चार", U"पाँच", U"पांच", U"छह", U"छः", U"सात", U"आठ", U"नौ", U"दस"};
    return std::find(std::begin(kCounts), std::end(kCounts), w) != std::end(kCounts);
}

bool IsLetterWord(const std::u32string& w) { return w == U"अक्षर" || w == U"अक्षरों" || w == U"अक्षरी" || w == U"आखर"; }

}  // namespace

// Points out things that may be intended, under a prefix of their own. It first gathers the
// riddles and then compares them, because an answer can also contain the answer of a later riddle.
std::vector<std::string> CheckCatalogueWarnings(const std::string& text) {
    Problems p("catalogue: warning: ");
    Json root;
    {
        Problems ignored("");
        if (!ParseObject(text, ignored, "", root)) return p.Take();
    }
    // One riddle cut into words. One-unit answer words are left out, so words can be shorter than
    // the real answer, or empty.
    struct Riddle {
        std::string where, answer;
        std::vector<std::u32string> words;  // of the answer
        std::vector<std::u32string> qwords;
    };
    std::vector<std::vector<Riddle>> sections;
    for (const auto& [key, section] : SectionsInOrder(root)) {
        const Json* levels = LevelsOf(*section);
        if (!levels) continue;
        // The reference is good for this section only; adding the next one may move the vector's
        // elements.
        auto& out = sections.emplace_back();
        int number = 0;
        for (const auto& riddle : *levels) {
            ++number;
            Riddle r;
            r.where = "section '" + key + "' riddle " + std::to_string(number);
            if (const std::string* a = TextOf(riddle, "rightAnswer")) {
                r.answer = *a;
                for (auto& w : WordsOf(Decode(*a)))
                    if (UnitCount(Encode(w)) >= 2) r.words.push_back(std::move(w));  // का, से are too common
            }
            if (const std::string* q = TextOf(riddle, "questionText")) {
                const std::u32string cps = Decode(*q);
                r.qwords = WordsOf(cps);
                // Texts above kMaxQuestionChars are left out, since CheckRiddle already reports
                // them as a problem.
                if (cps.size() > static_cast<std::size_t>(kCardQuestionChars) && cps.size() <= static_cast<std::size_t>(kMaxQuestionChars))
                    p.Add(r.where + ": questionText has " + std::to_string(cps.size()) + " characters; the card shows about " +
                          std::to_string(kCardQuestionChars) + " at large text");
            }
            // Riddles without an answer or question are kept as well, so that i - 3 to i - 1 below
            // are the true neighbours.
            out.push_back(std::move(r));
        }
    }

    // A kept pin before day 0 takes its riddle out of every date's walk, yet only a clock set back shows it.
    for (const auto& pin : ReadPins(root, {}, nullptr))
        if (pin.day < daily::kEpochDay)
            p.Add("section '" + pin.section + "': dailyPins " + pin.date + " is before " + daily::IsoDate(daily::kEpochDay) +
                  ", the first day of the riddle of the day: riddle " + std::to_string(pin.riddle) +
                  " leaves every other date and only a clock set back shows it");

    // Every one-word answer, to find it inside a longer answer.
    std::vector<const Riddle*> single;
    // Both tests are needed. An answer of का and one longer word also has a single entry in words,
    // yet it is not a one-word answer. The pointers lead into sections, which must not grow from
    // here on.
    for (const auto& s : sections)
        for (const auto& r : s)
            if (r.words.size() == 1 && WordsOf(Decode(r.answer)).size() == 1) single.push_back(&r);

    for (const auto& s : sections) {
        // Only answers of several words are looked up among the one-word answers, so a one-word
        // answer never finds itself.
        for (std::size_t i = 0; i < s.size(); ++i) {
            const Riddle& r = s[i];
            const std::string at = r.where + ": ";
            if (WordsOf(Decode(r.answer)).size() > 1)
                for (const auto& w : r.words)
                    for (const Riddle* o : single)
                        if (Related(w, o->words[0]))
                            p.Add(at + "answer word '" + Encode(w) + "' of '" + r.answer + "' is the answer of " + o->where);

            for (const auto& w : r.words) {
                // Forms the error rule does not catch (it already names the plain ones).
                for (const auto& q : r.qwords)
                    if (!Related(w, q) && OtherForm(w, q)) {
                        p.Add(at + "questionText has '" + Encode(q) + "', a form of the answer word '" + Encode(w) + "'");
                        break;
                    }
            }

            // The three questions before it in the section give this answer away: every word of it named.
            for (std::size_t j = i >= 3 ? i - 3 : 0; j < i && !r.words.empty(); ++j) {
                // Gathers the naming words from one earlier question. Riddle index 5 looks at
                // questions 2, 3 and 4, and index 1 only at 0.
                std::string named;
                for (const auto& w : r.words) {
                    const auto q = NamedIn(w, s[j].qwords);
                    if (q.empty()) {
                        // One answer word that is not named clears the whole find, so a partly
                        // named answer is not reported for this question.
                        named.clear();
                        break;
                    }
                    named += (named.empty() ? "" : " ") + Encode(q);
                }
                if (named.empty()) continue;
                p.Add(at + "answer '" + r.answer + "' is named ('" + named + "') in the question of " + s[j].where + " before it");
                break;  // once per riddle
            }

            for (std::size_t k = 0; k < r.qwords.size(); ++k) {
                if (!IsLetterWord(r.qwords[k])) continue;
                // Looks back at most three words for a count word: for index 5 it tries 2, 3 and
                // 4. If b reaches k, none was found.
                std::size_t b = k >= 3 ? k - 3 : 0;
                while (b < k && !IsCountWord(r.qwords[b])) ++b;
                if (b < k) {
                    std::u32string phrase;
                    // Quotes from the count word through the letter word. For a question that
                    // starts with तीन अक्षर, b is 0 and k is 1, and both words are shown.
                    for (std::size_t x = b; x <= k; ++x) phrase += (x == b ? U"" : U" ") + r.qwords[x];
                    p.Add(at + "questionText counts the letters ('" + Encode(phrase) +
                          "'); the slots already show how many, give a clue instead");
                    break;
                }
            }
        }
    }
    return p.Take();
}

// Checks what neither file shows alone: whether the unlock thresholds fit the sections. If either
// text does not read, the list is empty, as their own checks report that.
std::vector<std::string> CheckConfigForCatalogue(const std::string& configText, const std::string& catalogueText) {
    Problems p("config: ");
    Json config, catalogue;
    {
        Problems ignored("");
        if (!ParseObject(configText, ignored, "", config) || !ParseObject(catalogueText, ignored, "", catalogue))
            return p.Take();
    }
    auto it = config.find("unlockPuzzlesCount");
    if (it == config.end()) {
        p.Add("unlockPuzzlesCount is missing; the game's default has 4 entries");
        return p.Take();
    }
    std::vector<int> thresholds;
    {
        Problems ignored("");
        // A malformed array ends the check silently; CheckConfigText names the bad element.
        if (!IntArray(*it, "unlockPuzzlesCount", thresholds, ignored)) return p.Take();
    }
    // Thresholds go by directory position, so the sections must be in orderNumber order here and
    // not in file order.
    const auto sections = SectionsInOrder(catalogue);
    // Spare thresholds beyond the last section are accepted.
    if (thresholds.size() < sections.size())
        p.Add("unlockPuzzlesCount has " + std::to_string(thresholds.size()) + " entries for " +
              std::to_string(sections.size()) + " sections; each directory position needs one");
    if (!thresholds.empty() && thresholds[0] != 0)
        p.Add("unlockPuzzlesCount[0] is " + std::to_string(thresholds[0]) + "; the first section must be open on a fresh save");
    // With three sections of 10 riddles and thresholds 0, 8 and 21, the second passes as 8 is at
    // most 10, and the third is reported because only 20 riddles come before it.
    long long before = 0;  // riddles in the sections before position i
    for (std::size_t i = 0; i < sections.size() && i < thresholds.size(); ++i) {
        const std::string& key = sections[i].first;
        if (i > 0 && thresholds[i] <= thresholds[i - 1])
            p.Add("unlockPuzzlesCount[" + std::to_string(i) + "] (" + std::to_string(thresholds[i]) +
                  ") does not rise above the entry before it (" + std::to_string(thresholds[i - 1]) + "), so section '" +
                  key + "' opens with the one before");
        if (i > 0 && thresholds[i] > before)
            p.Add("unlockPuzzlesCount[" + std::to_string(i) + "] (" + std::to_string(thresholds[i]) + ") is more than the " +
                  std::to_string(before) + " riddles before section '" + key + "'; it can never open");
        // Added at the end of the round, so the section's own riddles do not count towards opening
        // it. A section without a Levels array adds nothing.
        if (const Json* levels = LevelsOf(*sections[i].second)) before += static_cast<long long>(levels->size());
    }
    return p.Take();
}

std::vector<std::string> CheckAdSettingsText(const std::string& text) {
    Problems p("ads: ");
    Json root;
    if (!ParseObject(text, p, "top level must be an object", root)) return p.Take();
    // An absent interval is no problem; one that is present must be a whole number of seconds,
    // with both limits allowed.
    for (const char* name : {"_adCheckingInterval", "_adLoadingInterval"}) {
        auto it = root.find(name);
        if (it == root.end()) continue;
        if (!IsInt32(*it)) {
            p.Add(std::string(name) + " must be an integer");
            continue;
        }
        // 0 would ask the ad network every frame; an hour is already longer than most sessions.
        const int v = it->get<int>();
        if (v < 1 || v > kMaxAdIntervalSeconds)
            p.Add(std::string(name) + " " + std::to_string(v) + " is outside 1 to " + std::to_string(kMaxAdIntervalSeconds) +
                  " seconds");
    }
    return p.Take();
}

std::vector<std::string> CheckKeepsProgress(const std::string& previous, const std::string& next) {
    Json old, now;
    Problems ignored("");
    // A local copy that does not read holds no progress worth keeping; the new one is checked elsewhere.
    if (!ParseObject(previous, ignored, "", old)) return {};
    if (!ParseObject(next, ignored, "", now)) return {"catalogue: the new catalogue does not read, so it cannot keep saved progress"};
    return KeepsProgress(old, now);
}

namespace {

// Holds a new catalogue to the old one's section places, riddle counts and answers. Sections and
// riddles may be added only at the end: a new section put before a and b moves them from places 1
// and 2 to 2 and 3, and both are reported.
std::vector<std::string> KeepsProgress(const Json& old, const Json& now) {
    Problems p("catalogue: ");
    std::vector<std::string> newKeys;
    // Places go by file order, not by orderNumber, so a section may change its place in the
    // directory without a report here.
    for (const auto& [key, section] : now.items()) newKeys.push_back(key);
    int pos = 0;
    for (const auto& [key, section] : old.items()) {
        // Counted before the key is looked up, so a section that is gone still takes a place. If b
        // is dropped from a, b, c, then c is also reported as moved from 3 to 2.
        ++pos;
        auto at = std::find(newKeys.begin(), newKeys.end(), key);
        if (at == newKeys.end()) {
            p.Add("section '" + key + "' is gone; its players' progress would be lost");
            continue;
        }
        const int newPos = static_cast<int>(at - newKeys.begin()) + 1;
        if (newPos != pos)
            p.Add("section '" + key + "' moved from place " + std::to_string(pos) + " to " + std::to_string(newPos) +
                  " in the file");
        const Json* a = section.is_object() ? LevelsOf(section) : nullptr;
        // at() cannot throw here, because the key has just been found among the new ones.
        const Json& ns = now.at(key);
        const Json* b = ns.is_object() ? LevelsOf(ns) : nullptr;
        // An old section without a riddle list has nothing to compare.
        if (!a) continue;
        if (!b) {
            p.Add("section '" + key + "' has no riddles, " + std::to_string(a->size()) + " before");
            continue;
        }
        if (b->size() < a->size())
            p.Add("section '" + key + "' has " + std::to_string(b->size()) + " riddles, " + std::to_string(a->size()) +
                  " before");
        // Compares only the places both versions have. Lost riddles are already reported by the
        // count, and added ones need no check.
        for (std::size_t i = 0; i < a->size() && i < b->size(); ++i) {
            // An answer that is missing on both sides counts as unchanged; one that appears or
            // disappears counts as a change.
            const std::string* x = TextOf((*a)[i], "rightAnswer");
            const std::string* y = TextOf((*b)[i], "rightAnswer");
            if ((x == nullptr) != (y == nullptr) || (x && *x != *y))
                p.Add("section '" + key + "' riddle " + std::to_string(i + 1) + ": the answer changed from " +
                      (x ? *x : std::string("none")) + " to " + (y ? *y : std::string("none")));
        }
    }
    return p.Take();
}

}  // namespace

// The full check for one downloaded text. A config needs only its own rules, and localCatalogue is
// then ignored.
std::vector<std::string> CheckDownload(const std::string& text, bool catalogue, const std::string* localCatalogue) {
    if (!catalogue) return CheckConfigText(text);
    // One parse of each file serves both checks: on a phone the parse is most of the time.
    Problems p("catalogue: ");
    Json root;
    TwicePinned twice;
    if (!ParseCatalogue(text, p, root, twice)) return p.Take();
    // No font checker is passed, so glyph problems are not looked for here, and the totals are not
    // wanted.
    auto problems = CheckCatalogueJson(root, twice, nullptr, nullptr);
    Json old;
    Problems ignored("");
    // Progress is compared only when the new catalogue has no other problem. A null or unreadable
    // local copy leaves the list empty, so the download passes.
    if (problems.empty() && localCatalogue && ParseObject(*localCatalogue, ignored, "", old))
        problems = KeepsProgress(old, root);
    return problems;
}

// Returns a checker that owns its copy of the file name, so it can outlive this call. The local
// catalogue is read again on each check and so is the one stored at that time.
std::function<std::vector<std::string>(const std::string&, bool)> DeviceDownloadCheck(std::string localName) {
    return [localName = std::move(localName)](const std::string& text, bool catalogue) {
        std::optional<std::string> local;
        // The local file is read only for a catalogue and only when the data service exists;
        // otherwise local stays empty and the progress comparison is skipped.
        if (auto* data = eng::Services::Get().data; catalogue && data) local = data->ReadText(localName);
        return CheckDownload(text, catalogue, local ? &*local : nullptr);
    };
}

}  // namespace ContentCheck
