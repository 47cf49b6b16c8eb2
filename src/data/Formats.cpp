/*
 * Turns JSON texts into typed records and back, and packs moments of time into single integers.
 * Each JSON reader parses the whole text, then builds a fresh result inside Reading, which turns a
 * thrown shape error into false plus a message. The caller's output is replaced only as the last
 * step, so a failed read leaves it as it was. The writers produce the member names the matching
 * readers look up, so the two sides must change together. The time functions get the zone offset
 * from the clock service and treat local and UTC as equal when there is none.
 */
#include "data/Formats.h"

#include <charconv>
#include <climits>
#include <nlohmann/json.hpp>

#include "engine/Services.h"

using ojson = nlohmann::ordered_json;
using json = nlohmann::json;

// The last underscore separates the two parts, so section "a_1" with level 2 gives "a_1_2". The
// index is not checked.
std::string LevelKey(const std::string& sectionKey, int levelIndex) {
    return sectionKey + "_" + std::to_string(levelIndex);
}

SectionInfo::SectionInfo() = default;
SectionInfo::SectionInfo(std::string section, int level) : sectionName(std::move(section)), currentLevel(level) {}

namespace {

// Not derived from std::exception, so Reading needs its own catch clause for it.
struct BadShape {
    std::string what;
};

// Runs a reader's body: a shape error or a library exception becomes the error text.
template <class Body>
bool Reading(std::string* error, Body&& body) {
    // The text in error is written only on failure, and a null error pointer is allowed. After
    // success any older text in it stays.
    try {
        body();
        return true;
    } catch (const BadShape& e) {
        if (error) *error = e.what;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return false;
}

// Does not return, so code after a check can rely on the checked type. Call it only from within a
// body run by Reading, which is where the exception is caught.
void Fail(const std::string& what) { throw BadShape{what}; }

// Accepts only whole numbers that fit an int: 2147483647 passes, while 2147483648 and 3.0 (stored
// as a float) do not.
template <class J>
bool IsIntNumber(const J& v) {
    if (v.is_number_integer()) {
        // The unsigned case must come first: read as a signed 64-bit value, 18446744073709551615
        // would become -1 and pass the range test below.
        if (v.is_number_unsigned()) return v.template get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
        auto x = v.template get<std::int64_t>();
        return x >= INT_MIN && x <= INT_MAX;
    }
    return false;
}

// General reader: a member that is missing or null keeps the default.
template <class J>
void ReadInt(const J& obj, const char* name, int& out) {
    auto it = obj.find(name);
    if (it == obj.end() || it->is_null()) return;
    if (!IsIntNumber(*it)) Fail(std::string("member \"") + name + "\" is not a 32-bit integer");
    out = it->template get<int>();
}

template <class J>
void ReadIntArray(const J& v, const char* name, std::vector<int>& out) {
    if (!v.is_array()) Fail(std::string("member \"") + name + "\" is not an array");
    // Filled aside so that a bad element leaves out untouched. A null value fails the array check
    // above, so callers that tolerate null must test for it first.
    std::vector<int> tmp;
    tmp.reserve(v.size());
    for (auto& e : v) {
        if (!IsIntNumber(e)) Fail(std::string("member \"") + name + "\" holds a non-integer");
        tmp.push_back(e.template get<int>());
    }
    out = std::move(tmp);
}

template <class J>
const J& RequireObject(const J& v, const std::string& what) {
    if (!v.is_object()) Fail(what + " is not an object");
    return v;
}

// A null entry becomes a default riddle instead of being dropped, which keeps the later riddles of
// the section at their own indices.
template <class J>
PuzzleData ReadPuzzle(const J& v) {
    PuzzleData p;
    if (v.is_null()) return p;
    RequireObject(v, "a riddle");
    ReadInt(v, "number", p.number);
    ReadInt(v, "cost", p.cost);
    if (auto it = v.find("rightAnswer"); it != v.end() && !it->is_null()) {
        if (!it->is_string()) Fail("member \"rightAnswer\" is not a string");
        p.rightAnswer = it->template get<std::string>();
    }
    if (auto it = v.find("questionText"); it != v.end() && !it->is_null()) {
        if (!it->is_string()) Fail("member \"questionText\" is not a string");
        p.questionText = it->template get<std::string>();
    }
    return p;
}

// Unlike a riddle, a section may not be null. One bad member anywhere in it throws, and so rejects
// the whole catalogue.
template <class J>
SectionData ReadSection(const J& v) {
    SectionData s;
    RequireObject(v, "a section");
    ReadInt(v, "orderNumber", s.orderNumber);
    if (auto it = v.find("name"); it != v.end() && !it->is_null()) {
        if (!it->is_string()) Fail("member \"name\" is not a string");
        s.name = it->template get<std::string>();
    }
    if (auto it = v.find("Levels"); it != v.end() && !it->is_null()) {
        if (!it->is_array()) Fail("member \"Levels\" is not an array");
        s.Levels.reserve(it->size());
        for (auto& lv : *it) s.Levels.push_back(ReadPuzzle(lv));
    }
    return s;
}

template <class J>
std::shared_ptr<SectionInfo> ReadInfo(const J& v) {
    RequireObject(v, "a riddle state");
    auto info = std::make_shared<SectionInfo>();
    if (auto it = v.find("sectionName"); it != v.end() && !it->is_null()) {
        if (!it->is_string()) Fail("member \"sectionName\" is not a string");
        info->sectionName = it->template get<std::string>();
    }
    ReadInt(v, "currentLevel", info->currentLevel);
    ReadInt(v, "lettersOppened", info->lettersOppened);
    if (auto it = v.find("isLettersRemoved"); it != v.end() && !it->is_null()) {
        if (!it->is_boolean()) Fail("member \"isLettersRemoved\" is not a boolean");
        info->isLettersRemoved = it->template get<bool>();
    }
    // Missing or null leaves the member as constructed, while [] sets it to an empty list.
    // WriteSaves keeps that difference by writing null for an unset member.
    if (auto it = v.find("revealedLettersIndex"); it != v.end() && !it->is_null()) {
        std::vector<int> r;
        ReadIntArray(*it, "revealedLettersIndex", r);
        info->revealedLettersIndex = std::move(r);
    }
    return info;
}

// The false argument turns library exceptions off, so malformed text comes back as a discarded
// value. ReadRemoteConfig uses this simpler path, as its object is looked up by a short fixed set
// of names.
bool Parse(const std::string& text, ojson& out, std::string* error) {
    out = ojson::parse(text, nullptr, false);
    if (out.is_discarded()) {
        if (error) *error = "not valid JSON";
        return false;
    }
    return true;
}

// ordered_json finds keys by linear search, which turns a file of 10,000 riddle states into
// a quadratic parse. Top-level maps are parsed into the sorted json instead, noting the order
// of the top-level member names on the way (nlohmann's own callback parser is quadratic too).
class OrderRecordingSax {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    // Keeps references to both arguments, so they must outlive the parser. The false makes the
    // inner parser record errors instead of throwing them.
    OrderRecordingSax(json& out, std::vector<std::string>& order) : dom_(out, false), order_(order) {}

    bool null() { return dom_.null(); }
    bool boolean(bool v) { return dom_.boolean(v); }
    bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return dom_.number_float(v, s); }
    bool string(string_t& v) { return dom_.string(v); }
    bool binary(binary_t& v) { return dom_.binary(v); }
    bool start_object(std::size_t n) {
        // Arrays and objects both count as a level, so depth 1 means directly inside the root
        // value.
        ++depth_;
        return dom_.start_object(n);
    }
    bool key(string_t& k) {
        // For {"a":{"b":1}} the depth is 1 at "a" and 2 at "b", so only "a" is noted. A repeated
        // top-level name is noted each time it occurs, and the readers skip the repeats.
        if (depth_ == 1) order_.push_back(k);
        return dom_.key(k);
    }
    bool end_object() {
        --depth_;
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        ++depth_;
        return dom_.start_array(n);
    }
    bool end_array() {
        --depth_;
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t pos, const std::string& tok, const Exception& ex) {
        failed_ = true;
        return dom_.parse_error(pos, tok, ex);
    }
    bool failed() const { return failed_ || dom_.is_errored(); }

private:
    // Does the actual building of the json value; the class around it only watches the events
    // pass. It comes from the library's internal namespace, so check it when the library is
    // upgraded.
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<std::string>& order_;
    int depth_ = 0;
    bool failed_ = false;
};

// The final true makes the parse strict: anything but whitespace after the root value is an error.
// Empty text is an error too.
bool ParseTopLevelInOrder(const std::string& text, json& out, std::vector<std::string>& order, std::string* error) {
    order.clear();
    out = json();
    OrderRecordingSax sax(out, order);
    bool ok = json::sax_parse(text, &sax, json::input_format_t::json, true);
    if (!ok || sax.failed()) {
        if (error) *error = "not valid JSON";
        // A failed parse can leave a half-built value, so it is reset to null. The names gathered
        // so far remain in order and mean nothing after a false result.
        out = json();
        return false;
    }
    return true;
}

std::string Dump(const ojson& j) {
    // Text that is not valid UTF-8 is written with replacement characters rather than throwing
    // halfway through a save.
    return j.dump(2, ' ', false, ojson::error_handler_t::replace);
}

// The same text as Dump of an ordered object holding these members, built in linear time.
std::string DumpTopLevel(const std::vector<std::pair<std::string, ojson>>& members) {
    // The loop below would put line breaks between the braces, whereas the library writes an empty
    // object as "{}".
    if (members.empty()) return "{}";
    std::string out = "{\n";
    bool first = true;
    for (auto& [key, value] : members) {
        if (!first) out += ",\n";
        first = false;
        out += "  ";
        // Dumping the key as a JSON string adds the quotes and escapes whatever the key contains.
        out += ojson(key).dump(-1, ' ', false, ojson::error_handler_t::replace);
        out += ": ";
        std::string inner = Dump(value);
        // Moves the nested value two spaces deeper, so a field that Dump indents by two ends up at
        // four. Every line break found here is layout, because JSON writes a break inside a string
        // as an escape.
        for (char ch : inner) {
            out += ch;
            if (ch == '\n') out += "  ";
        }
    }
    out += "\n}";
    return out;
}

}  // namespace

bool ReadCatalogue(const std::string& text, OrderedMap<std::string, SectionData>& out, std::string* error) {
    json j;
    std::vector<std::string> order;
    if (!ParseTopLevelInOrder(text, j, order, error)) return false;
    return Reading(error, [&] {
        if (!j.is_object()) Fail("the catalogue is not an object");
        OrderedMap<std::string, SectionData> result;
        result.reserve(j.size());
        // A key that occurs twice keeps its first position but takes its last value, as the json
        // object was overwritten while parsing: {"a":X,"b":Y,"a":Z} gives a with Z, then b with Y.
        for (auto& key : order)
            if (!result.contains(key)) result.insert_or_assign(key, ReadSection(j.at(key)));
        out = std::move(result);
    });
}

// Empty text is an error here, unlike in ReadProgress. A single malformed state rejects them all,
// and repeated keys follow the same rule as in ReadCatalogue.
bool ReadSaves(const std::string& text, OrderedMap<std::string, std::shared_ptr<SectionInfo>>& out, std::string* error) {
    json j;
    std::vector<std::string> order;
    if (!ParseTopLevelInOrder(text, j, order, error)) return false;
    return Reading(error, [&] {
        if (!j.is_object()) Fail("the riddle states are not an object");
        OrderedMap<std::string, std::shared_ptr<SectionInfo>> result;
        result.reserve(j.size());
        for (auto& key : order)
            if (!result.contains(key)) result.insert_or_assign(key, ReadInfo(j.at(key)));
        out = std::move(result);
    });
}

std::string WriteSaves(const OrderedMap<std::string, std::shared_ptr<SectionInfo>>& saves) {
    std::vector<std::pair<std::string, ojson>> members;
    members.reserve(saves.size());
    for (auto& [key, info] : saves) {
        ojson o = ojson::object();
        // A null pointer is written as a default state, because ReadInfo refuses null and would
        // then reject the whole text. It therefore reads back as a real object.
        SectionInfo blank;
        const SectionInfo& s = info ? *info : blank;
        o["sectionName"] = s.sectionName;
        o["currentLevel"] = s.currentLevel;
        o["lettersOppened"] = s.lettersOppened;
        o["isLettersRemoved"] = s.isLettersRemoved;
        if (s.revealedLettersIndex)
            o["revealedLettersIndex"] = *s.revealedLettersIndex;
        else
            o["revealedLettersIndex"] = nullptr;
        members.emplace_back(key, std::move(o));
    }
    return DumpTopLevel(members);
}

// Empty text and a top-level null both count as no progress yet and succeed with an empty map. A
// null entry for one section is still an error.
bool ReadProgress(const std::string& text, OrderedMap<std::string, std::shared_ptr<DataToSave>>& out, std::string* error) {
    if (text.empty()) {
        out.clear();
        return true;
    }
    json j;
    std::vector<std::string> order;
    if (!ParseTopLevelInOrder(text, j, order, error)) return false;
    return Reading(error, [&] {
        OrderedMap<std::string, std::shared_ptr<DataToSave>> result;
        if (!j.is_null()) {
            if (!j.is_object()) Fail("the section progress is not an object");
            result.reserve(j.size());
            for (auto& key : order) {
                if (result.contains(key)) continue;
                const json& value = j.at(key);
                if (!value.is_object()) Fail("a section's progress is not an object");
                auto d = std::make_shared<DataToSave>();
                ReadInt(value, "currentLevel", d->currentLevel);
                if (auto it = value.find("solvedLevels"); it != value.end() && !it->is_null())
                    ReadIntArray(*it, "solvedLevels", d->solvedLevels);
                result.insert_or_assign(key, std::move(d));
            }
        }
        out = std::move(result);
    });
}

// A null record is written as level 0 with nothing solved, which ReadProgress accepts where it
// would refuse a null.
std::string WriteProgress(const OrderedMap<std::string, std::shared_ptr<DataToSave>>& progress) {
    std::vector<std::pair<std::string, ojson>> members;
    members.reserve(progress.size());
    for (auto& [key, d] : progress) {
        ojson o = ojson::object();
        o["currentLevel"] = d ? d->currentLevel : 0;
        o["solvedLevels"] = d ? d->solvedLevels : std::vector<int>{};
        members.emplace_back(key, std::move(o));
    }
    return DumpTopLevel(members);
}

bool ReadRemoteConfig(const std::string& text, RemoteConfig& out, std::string* error) {
    ojson j;
    if (!Parse(text, j, error)) return false;
    return Reading(error, [&] {
        if (!j.is_object()) Fail("the configuration is not an object");
        // Starts from the caller's values, so a member the text lacks keeps what out already held.
        // Working on a copy means a bad member late in the text cannot leave a half-applied
        // configuration.
        RemoteConfig c = out;
        // Strict: a member that is present must have exactly the field's type; names match
        // exactly (json lookups are case-sensitive).
        auto strictInt = [&](const char* name, int& field) {
            // Only a missing member is skipped. A null reaches the type check and fails, unlike in
            // ReadInt.
            auto it = j.find(name);
            if (it == j.end()) return;
            if (!IsIntNumber(*it)) Fail(std::string("member \"") + name + "\" is not a 32-bit integer");
            field = it->template get<int>();
        };
        auto strictArray = [&](const char* name, std::vector<int>& field) {
            auto it = j.find(name);
            if (it == j.end()) return;
            ReadIntArray(*it, name, field);
        };
        strictInt("startCoins", c.startCoins);
        strictInt("interstitialCount", c.interstitialCount);
        strictInt("prevNextAdCount", c.prevNextAdCount);
        strictInt("CrossPromoCount", c.CrossPromoCount);
        if (auto it = j.find("CanShowCrossPromo"); it != j.end()) {
            if (!it->is_boolean()) Fail("member \"CanShowCrossPromo\" is not a boolean");
            c.CanShowCrossPromo = it->template get<bool>();
        }
        strictInt("AskRatingCount", c.AskRatingCount);
        strictInt("dailyStreakBonus", c.dailyStreakBonus);
        strictArray("unlockPuzzlesCount", c.unlockPuzzlesCount);
        strictArray("hintsCost", c.hintsCost);
        strictArray("dialyRewardCoins", c.dialyRewardCoins);
        if (auto it = j.find("remoteNotificationsData"); it != j.end()) {
            // The one member for which null is allowed: it clears the list the caller had, while
            // leaving the member out keeps it.
            if (it->is_null()) {
                c.remoteNotificationsData.reset();
            } else {
                if (!it->is_array()) Fail("member \"remoteNotificationsData\" is not an array");
                std::vector<RemoteNotificationData> list;
                for (auto& e : *it) {
                    if (!e.is_object()) Fail("an entry of \"remoteNotificationsData\" is not an object");
                    RemoteNotificationData n;
                    if (auto ct = e.find("content"); ct != e.end()) {
                        if (!ct->is_string()) Fail("member \"content\" is not a string");
                        n.content = ct->template get<std::string>();
                    }
                    if (auto dt = e.find("date"); dt != e.end()) ReadIntArray(*dt, "date", n.date);
                    list.push_back(std::move(n));
                }
                c.remoteNotificationsData = std::move(list);
            }
        }
        out = std::move(c);
    });
}

// ---- packed dates ----

std::int64_t PackLocalTime(std::int64_t utcTicks) { return (utcTicks & kPackedTicksMask) | kPackedLocalFlag; }

// Packed values hold UTC ticks plus a flag, so the local reading is converted first. PackLocalTime
// itself expects UTC ticks and only sets the flag.
std::int64_t PackLocalTicks(std::int64_t localTicks) { return PackLocalTime(LocalToUtcTicks(localTicks)); }

// Drops the flag without converting, so a value packed without it comes back exactly as its masked
// ticks.
std::int64_t UnpackToUtcTicks(std::int64_t packed) { return packed & kPackedTicksMask; }

// The flag asks for conversion with the zone offset the clock gives now, so the local reading can
// differ from the one packed if the device's zone has changed.
std::int64_t UnpackToLocalTicks(std::int64_t packed) {
    std::int64_t ticks = packed & kPackedTicksMask;
    return (packed & kPackedLocalFlag) ? UtcToLocalTicks(ticks) : ticks;
}

std::string PackedToString(std::int64_t packed) { return std::to_string(packed); }

// The whole text must be one 64-bit decimal number: "12x", " 12", "+12" and an overflowing value
// all fail and leave packed unchanged.
bool ParsePacked(const std::string& text, std::int64_t& packed) {
    if (text.empty()) return false;
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    packed = v;
    return true;
}

namespace {
std::int64_t OffsetTicksAtUtc(std::int64_t utcTicks) {
    auto* clock = eng::Services::Get().clock;
    if (!clock) return 0;
    // The clock is asked in whole seconds since 1970. The fraction lost here affects only the
    // lookup, not the ticks being converted.
    std::int64_t utcSeconds = (utcTicks - eng::kUnixEpochTicks) / eng::kTicksPerSecond;
    return clock->UtcOffsetSeconds(utcSeconds) * eng::kTicksPerSecond;
}
}  // namespace

std::int64_t UtcToLocalTicks(std::int64_t utcTicks) { return utcTicks + OffsetTicksAtUtc(utcTicks); }

std::int64_t LocalToUtcTicks(std::int64_t localTicks) {
    // The offset depends on the UTC moment we are looking for: guess with the offset at the
    // local reading, then correct once (enough across a daylight-saving change).
    std::int64_t guess = localTicks - OffsetTicksAtUtc(localTicks);
    // Say the offset goes from +1h to +2h at 01:00 UTC. Local 01:30 first gets +2h, a guess of
    // 23:30 the day before; the offset there is +1h, giving the right 00:30 UTC. A skipped reading
    // such as 02:30 gives 01:30 UTC, which reads back as 03:30.
    return localTicks - OffsetTicksAtUtc(guess);
}

// Gives 0 when there is no clock service.
std::int64_t NowLocalTicks() {
    auto* clock = eng::Services::Get().clock;
    if (!clock) return 0;
    return UtcToLocalTicks(clock->NowUtcTicks());
}

// Applies no time zone: the result is on whichever clock the arguments were read from. Month must
// be 1 to 12, which is not checked; a day or time part past its range carries over, so January 32
// is February 1.
std::int64_t TicksFromDate(int year, int month, int day, int hour, int minute, int second) {
    // Days from 1970-01-01 (civil calendar), then shifted to 0001-01-01.
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    // Years are counted from March, which puts the leap day at the end, and January and February
    // belong to the year before. The calendar repeats every 400 years; the adjustment for negative
    // years makes the division round down.
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t mp = (month + 9) % 12;
    // With March as month 0, the fraction gives the days before each month: 0, 31, 61 and so on,
    // up to 337 for February.
    std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year cycle has 146097 days, and 719468 days lie between March 1 of year 0 and
    // 1970-01-01. For 1970-01-01 itself: era 4, yoe 369, doy 306, doe 135080, and 584388 + 135080
    // - 719468 = 0.
    std::int64_t daysSinceUnix = era * 146097 + doe - 719468;
    std::int64_t secs = daysSinceUnix * 86400 + hour * 3600 + minute * 60 + second;
    return eng::kUnixEpochTicks + secs * eng::kTicksPerSecond;
}
