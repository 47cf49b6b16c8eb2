/*
 * Two entry points, CheckCatalogueText and CheckConfigText, parse a JSON text through ParseObject
 * and hand back a list of problem lines, empty when nothing was found. Text that does not parse to
 * an object ends the check at once; after that a problem is recorded and the walk goes on, so one
 * run can report many. The catalogue walk goes from section to CheckRiddle to CheckAnswer,
 * carrying one Problems collector and maps that remember the first user of an order number or
 * answer. The configuration walk checks member names, then types, then the values of the members
 * that passed.
 */
#include "ContentCheck.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>
#include <utf8.h>

#include "data/StaticBehaviors.h"

namespace ContentCheck {
namespace {

// ordered_json keeps the file's member order, so problems come out in the
// order a writer reads the file.
using Json = nlohmann::ordered_json;

// True for a JSON integer that fits a 32-bit int, so callers can use get<int>() after it without
// narrowing. A number written as 1.0 is a float to the parser and is refused.
bool IsInt32(const Json& v) {
    if (!v.is_number_integer()) return false;
    // The parser stores non-negative integers as unsigned, and they must be compared as such:
    // 18446744073709551615 read as int64 would turn into -1 and pass the range test below.
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    const auto x = v.get<std::int64_t>();
    return x >= std::numeric_limits<std::int32_t>::min() && x <= std::numeric_limits<std::int32_t>::max();
}

// Pads to at least four hex digits, so 0x929 becomes "U+0929". The largest 32-bit value needs 11
// bytes with the terminator, which fits the buffer.
std::string CodePoint(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

// Letters, vowel signs and marks of the Devanagari block; digits, danda and
// the abbreviation sign are not letters and cannot be tiles.
bool IsDevanagariLetterOrSign(char32_t cp) {
    // The gap skips 0x0964 to 0x0970: the two dandas, the digits and the abbreviation sign.
    return (cp >= 0x0900 && cp <= 0x0963) || (cp >= 0x0971 && cp <= 0x097F);
}

// The whole block, danda and digits included. Question text may contain those, so its font check
// uses this wider test and not the letter test.
bool IsDevanagari(char32_t cp) { return cp >= 0x0900 && cp <= 0x097F; }

// Marks that only attach to a letter before them. A word starting with one is
// misspelt, and the splitter cannot cut a word that starts with a virama.
bool IsDependentSign(char32_t cp) {
    // 0x093D, the avagraha, lies inside the sign range but stands on its own, so it is left out.
    return (cp >= 0x0900 && cp <= 0x0903) || (cp >= 0x093A && cp <= 0x094F && cp != 0x093D) ||
           (cp >= 0x0951 && cp <= 0x0957) || cp == 0x0962 || cp == 0x0963;
}

std::u32string Decode(const std::string& s) {
    std::u32string out;
    try {
        utf8::utf8to32(s.begin(), s.end(), std::back_inserter(out));
    } catch (const utf8::exception&) {
        // The JSON parser has already rejected invalid UTF-8; keep what decoded.
    }
    return out;
}

// Collects problem lines in the order they are found and puts the same prefix before each one.
class Problems {
public:
    explicit Problems(std::string prefix) : prefix_(std::move(prefix)) {}
    void Add(const std::string& line) { lines_.push_back(prefix_ + line); }
    // Moves the list out, so it must be the last use of the collector.
    std::vector<std::string> Take() { return std::move(lines_); }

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
    // The reference, and the pointer returned below, point into the parsed JSON and stay valid
    // only while the document lives unchanged.
    const auto& s = it->get_ref<const std::string&>();
    if (s.empty()) {
        p.Add(where + "empty " + name);
        return nullptr;
    }
    return &s;
}

// Needs a non-empty answer, because front() and back() are called on it; RequireText guarantees
// that. The tests are mostly independent, so one answer can give several problems.
void CheckAnswer(const std::string& answer, const std::string& where, const GlyphChecker* glyphs, Problems& p) {
    const std::string quoted = "answer '" + answer + "'";
    const std::u32string cps = Decode(answer);

    std::set<char32_t> reported;
    for (char32_t cp : cps) {
        // The order matters: spaces and accepted letters leave before the insert, so the set holds
        // only refused code points and a repeated one is reported once.
        if (cp == U' ' || IsDevanagariLetterOrSign(cp) || !reported.insert(cp).second) continue;
        p.Add(where + quoted + " has " + CodePoint(cp) + ", which is not a Devanagari letter or sign");
    }

    if (answer.front() == ' ' || answer.back() == ' ' || answer.find("  ") != std::string::npos)
        p.Add(where + quoted + " has a leading, trailing or double space");

    // One pass finds whether there is anything besides spaces and whether some word opens with a
    // dependent sign. A word begins at index 0 or right after a space.
    bool splittable = false;
    bool startsWithSign = false;
    for (std::size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == U' ') continue;
        splittable = true;
        if ((i == 0 || cps[i - 1] == U' ') && IsDependentSign(cps[i])) startsWithSign = true;
    }
    if (startsWithSign) p.Add(where + quoted + " has a word that starts with a vowel sign, mark or virama");

    // The splitter runs only when the answer has a non-space character and no word starts with a
    // dependent sign. An answer of one space is reported twice: for its leading space and for
    // having no letter units.
    if (!splittable) {
        p.Add(where + quoted + " has no letter units");
    } else if (!startsWithSign) {
        // Spaces between words take no tile, so they are not counted. With the limit at 14, 14
        // units pass and 15 are reported.
        int units = 0;
        for (const auto& u : StaticBehaviors::SpaceInCharater(answer))
            if (u != " ") ++units;
        if (units > kMaxLetterUnits)
            p.Add(where + quoted + " has " + std::to_string(units) + " letter units, more than the " +
                  std::to_string(kMaxLetterUnits) + " tiles a board can hold");
    }

    // Covers every code point but the space, even those refused above, so one character can be
    // reported both as not Devanagari and as not drawable.
    if (glyphs) {
        std::set<char32_t> missing;
        for (char32_t cp : cps)
            if (cp != U' ' && !glyphs->HasGlyph(cp) && missing.insert(cp).second)
                p.Add(where + quoted + ": the game font cannot draw " + CodePoint(cp));
    }
}

// The number is the riddle's 1-based place in its section, counted by the caller, and is used in
// messages even when the riddle's own number is wrong. The answers map is shared by the riddles of
// one section.
void CheckRiddle(const Json& riddle, int number, const std::string& section, const GlyphChecker* glyphs,
                 std::map<std::string, int>& answers, Problems& p) {
    const std::string where = "section '" + section + "' riddle " + std::to_string(number) + ": ";
    if (!riddle.is_object()) {
        p.Add(where + "must be an object");
        return;
    }

    // The stored number must equal the position, so a gap, a swap or a repeat in the numbering
    // shows up here. The integer test has to come before get<int>().
    auto num = riddle.find("number");
    if (num == riddle.end())
        p.Add(where + "missing number");
    else if (!IsInt32(*num))
        p.Add(where + "number must be an integer");
    else if (num->get<int>() != number)
        p.Add(where + "number is " + std::to_string(num->get<int>()) + ", expected " + std::to_string(number));

    if (const std::string* answer = RequireText(riddle, "rightAnswer", where, p)) {
        CheckAnswer(*answer, where, glyphs, p);
        // emplace leaves an existing entry alone, so a third copy is also reported against the
        // first riddle. The comparison is exact: answers that differ by a single space count as
        // different.
        auto [it, fresh] = answers.emplace(*answer, number);
        if (!fresh) p.Add(where + "duplicate answer '" + *answer + "' (same as riddle " + std::to_string(it->second) + ")");
    }

    // Only Devanagari characters are looked up in the font, and a missing one is reported once per
    // question.
    if (const std::string* question = RequireText(riddle, "questionText", where, p); question && glyphs) {
        std::set<char32_t> missing;
        for (char32_t cp : Decode(*question))
            if (IsDevanagari(cp) && !glyphs->HasGlyph(cp) && missing.insert(cp).second)
                p.Add(where + "questionText: the game font cannot draw " + CodePoint(cp));
    }

    // Zero is accepted; only negative costs are refused.
    auto cost = riddle.find("cost");
    if (cost == riddle.end())
        p.Add(where + "missing cost");
    else if (!IsInt32(*cost))
        p.Add(where + "cost must be an integer");
    else if (cost->get<int>() < 0)
        p.Add(where + "cost is negative (" + std::to_string(cost->get<int>()) + ")");
}

}  // namespace

namespace {

// Both files are JSON objects at the top; any other text is one problem and the end of the check.
bool ParseObject(const std::string& text, Problems& p, const char* notAnObject, Json& root) {
    // The parser throws on bad input. Catching it here turns the failure into a problem line, so
    // callers need no handler of their own.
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

}  // namespace

std::vector<std::string> CheckCatalogueText(const std::string& text, const GlyphChecker* glyphs,
                                            CatalogueSummary* summary) {
    Problems p("catalogue: ");
    Json root;
    if (!ParseObject(text, p, "top level must be an object with one member per section", root)) return p.Take();
    // Not an early return: the loop below does nothing for an empty object, and the summary is
    // still filled in with zeros.
    if (root.empty()) p.Add("no sections");

    CatalogueSummary counts;
    std::map<int, std::string> orderOwners;
    for (const auto& [key, section] : root.items()) {
        // Counted before the section is validated, so the total includes sections that turn out to
        // be malformed. Riddles are counted the same way.
        ++counts.sections;
        const std::string where = "section '" + key + "': ";
        if (!section.is_object()) {
            p.Add(where + "must be an object");
            continue;
        }
        // The returned text is not needed; the call is made for the problems it reports.
        RequireText(section, "name", where, p);

        auto order = section.find("orderNumber");
        if (order == section.end()) {
            p.Add(where + "missing orderNumber");
        } else if (!IsInt32(*order)) {
            p.Add(where + "orderNumber must be an integer");
        } else {
            // The first section to use an order number stays its owner, and later ones are
            // reported against it. Gaps in the order are not reported.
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
        // Created anew for each section, so the same answer may appear in two different sections.
        std::map<std::string, int> answers;
        int number = 0;
        for (const auto& riddle : *levels) {
            ++number;
            ++counts.riddles;
            CheckRiddle(riddle, number, key, glyphs, answers, p);
        }
    }
    // Reached only when the text parsed to an object; otherwise the caller's summary keeps its old
    // values.
    if (summary) *summary = counts;
    return p.Take();
}

namespace {

// These two lists drive the type checks. A member added to either must also go into kAllMembers,
// or a wrongly cased spelling of it will go unnoticed.
const char* const kIntMembers[] = {"startCoins", "interstitialCount", "prevNextAdCount", "CrossPromoCount",
                                   "AskRatingCount"};
const char* const kIntArrayMembers[] = {"unlockPuzzlesCount", "hintsCost", "dialyRewardCoins"};
const char* const kAllMembers[] = {"startCoins",         "interstitialCount", "prevNextAdCount",
                                   "CrossPromoCount",    "CanShowCrossPromo", "AskRatingCount",
                                   "unlockPuzzlesCount", "hintsCost",         "dialyRewardCoins",
                                   "remoteNotificationsData"};

// Folds only ASCII A to Z and compares other bytes as they are, so the result does not depend on
// the locale.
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
    // Stops at the first bad element. For [1, "x", 3] it reports index 1 and returns false with
    // only 1 in out, so out must not be used after a failure.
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

// Members are optional: an absent one is no problem, and an empty object passes. Unknown names are
// reported only when they match a known one apart from case.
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

    // Lookup is by exact name, so a member spelt "startcoins" gets the letter-case problem above
    // and its value is not examined.
    for (const char* name : kIntMembers) {
        auto it = root.find(name);
        if (it != root.end() && !IsInt32(*it)) p.Add(std::string(name) + " must be an integer");
    }
    // The type is tested again because the loop above reports a wrong type but does not stop, and
    // get<int>() must not run on such a value.
    if (auto it = root.find("startCoins"); it != root.end() && IsInt32(*it) && it->get<int>() < 0)
        p.Add("startCoins is negative (" + std::to_string(it->get<int>()) + ")");

    if (auto it = root.find("CanShowCrossPromo"); it != root.end() && !it->is_boolean())
        p.Add("CanShowCrossPromo must be true or false");

    // Holds only arrays that passed in full, so the value checks below never see a partly read
    // one.
    std::map<std::string, std::vector<int>> arrays;
    for (const char* name : kIntArrayMembers) {
        auto it = root.find(name);
        std::vector<int> values;
        if (it != root.end() && IntArray(*it, name, values, p)) arrays[name] = std::move(values);
    }

    // Length and sign are checked separately: [-1] gives two problems. More than three entries are
    // allowed, and the extra ones must not be negative either.
    if (auto it = arrays.find("hintsCost"); it != arrays.end()) {
        const auto& v = it->second;
        if (v.size() < 3)
            p.Add("hintsCost needs at least 3 entries (solve, remove, reveal), has " + std::to_string(v.size()));
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i] < 0) p.Add("hintsCost[" + std::to_string(i) + "] is negative (" + std::to_string(v[i]) + ")");
    }
    // Equal neighbours are fine. Each entry is compared only with the one just before it, so [5,
    // 3, 4] reports index 1 alone. A negative entry gets the sign problem and not the order one as
    // well.
    if (auto it = arrays.find("unlockPuzzlesCount"); it != arrays.end()) {
        const auto& v = it->second;
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i] < 0)
                p.Add("unlockPuzzlesCount[" + std::to_string(i) + "] is negative (" + std::to_string(v[i]) + ")");
            else if (i > 0 && v[i] < v[i - 1])
                p.Add("unlockPuzzlesCount[" + std::to_string(i) + "] (" + std::to_string(v[i]) +
                      ") is smaller than the entry before it (" + std::to_string(v[i - 1]) + ")");
        }
    }
    // Zero is refused here, unlike in the other two arrays.
    if (auto it = arrays.find("dialyRewardCoins"); it != arrays.end()) {
        const auto& v = it->second;
        if (v.size() != 8)
            p.Add("dialyRewardCoins needs exactly 8 entries, one per wheel sector, has " + std::to_string(v.size()));
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i] <= 0)
                p.Add("dialyRewardCoins[" + std::to_string(i) + "] must be positive (" + std::to_string(v[i]) + ")");
    }

    if (auto it = root.find("remoteNotificationsData"); it != root.end()) {
        if (!it->is_array()) {
            p.Add("remoteNotificationsData must be an array");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& n = (*it)[i];
                const std::string where = "remoteNotificationsData[" + std::to_string(i) + "]";
                // A malformed entry is skipped so that the ones after it are still checked.
                if (!n.is_object()) {
                    p.Add(where + " must be an object");
                    continue;
                }
                if (auto c = n.find("content"); c != n.end() && !c->is_string())
                    p.Add(where + ".content must be a string");
                if (auto d = n.find("date"); d != n.end()) {
                    // Only the element types matter here, so the values are thrown away and the
                    // length is not checked. The full path is passed as the name, giving messages
                    // such as "remoteNotificationsData[2].date[0] must be an integer".
                    std::vector<int> ignored;
                    IntArray(*d, (where + ".date").c_str(), ignored, p);
                }
            }
        }
    }
    return p.Take();
}

}  // namespace ContentCheck
