#include "data/Formats.h"

#include <charconv>
#include <climits>
#include <nlohmann/json.hpp>

#include "engine/Services.h"

using ojson = nlohmann::ordered_json;

std::string LevelKey(const std::string& sectionKey, int levelIndex) {
    return sectionKey + "_" + std::to_string(levelIndex);
}

SectionInfo::SectionInfo() = default;
SectionInfo::SectionInfo(std::string section, int level) : sectionName(std::move(section)), currentLevel(level) {}

namespace {

struct BadShape {
    std::string what;
};

void Fail(const std::string& what) { throw BadShape{what}; }

bool IsIntNumber(const ojson& v) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
        auto x = v.get<std::int64_t>();
        return x >= INT_MIN && x <= INT_MAX;
    }
    return false;
}

// General reader: a member that is missing or null keeps the default.
void ReadInt(const ojson& obj, const char* name, int& out) {
    auto it = obj.find(name);
    if (it == obj.end() || it->is_null()) return;
    if (!IsIntNumber(*it)) Fail(std::string("member \"") + name + "\" is not a 32-bit integer");
    out = it->get<int>();
}

void ReadIntArray(const ojson& v, const char* name, std::vector<int>& out) {
    if (!v.is_array()) Fail(std::string("member \"") + name + "\" is not an array");
    std::vector<int> tmp;
    tmp.reserve(v.size());
    for (auto& e : v) {
        if (!IsIntNumber(e)) Fail(std::string("member \"") + name + "\" holds a non-integer");
        tmp.push_back(e.get<int>());
    }
    out = std::move(tmp);
}

const ojson& RequireObject(const ojson& v, const std::string& what) {
    if (!v.is_object()) Fail(what + " is not an object");
    return v;
}

PuzzleData ReadPuzzle(const ojson& v) {
    PuzzleData p;
    if (v.is_null()) return p;
    RequireObject(v, "a riddle");
    ReadInt(v, "number", p.number);
    ReadInt(v, "cost", p.cost);
    if (auto it = v.find("rightAnswer"); it != v.end() && !it->is_null()) {
        if (!it->is_string()) Fail("member \"rightAnswer\" is not a string");
        p.rightAnswer = it->get<std::string>();
    }
    if (auto it = v.find("questionText"); it != v.end() && !it->is_null()) {
        if (!it->is_string()) Fail("member \"questionText\" is not a string");
        p.questionText = it->get<std::string>();
    }
    return p;
}

SectionData ReadSection(const ojson& v) {
    SectionData s;
    RequireObject(v, "a section");
    ReadInt(v, "orderNumber", s.orderNumber);
    if (auto it = v.find("name"); it != v.end() && !it->is_null()) {
        if (!it->is_string()) Fail("member \"name\" is not a string");
        s.name = it->get<std::string>();
    }
    if (auto it = v.find("Levels"); it != v.end() && !it->is_null()) {
        if (!it->is_array()) Fail("member \"Levels\" is not an array");
        s.Levels.reserve(it->size());
        for (auto& lv : *it) s.Levels.push_back(ReadPuzzle(lv));
    }
    return s;
}

std::shared_ptr<SectionInfo> ReadInfo(const ojson& v) {
    RequireObject(v, "a riddle state");
    auto info = std::make_shared<SectionInfo>();
    if (auto it = v.find("sectionName"); it != v.end() && !it->is_null()) {
        if (!it->is_string()) Fail("member \"sectionName\" is not a string");
        info->sectionName = it->get<std::string>();
    }
    ReadInt(v, "currentLevel", info->currentLevel);
    ReadInt(v, "lettersOppened", info->lettersOppened);
    if (auto it = v.find("isLettersRemoved"); it != v.end() && !it->is_null()) {
        if (!it->is_boolean()) Fail("member \"isLettersRemoved\" is not a boolean");
        info->isLettersRemoved = it->get<bool>();
    }
    if (auto it = v.find("revealedLettersIndex"); it != v.end() && !it->is_null()) {
        std::vector<int> r;
        ReadIntArray(*it, "revealedLettersIndex", r);
        info->revealedLettersIndex = std::move(r);
    }
    return info;
}

bool Parse(const std::string& text, ojson& out, std::string* error) {
    out = ojson::parse(text, nullptr, false);
    if (out.is_discarded()) {
        if (error) *error = "not valid JSON";
        return false;
    }
    return true;
}

std::string Dump(const ojson& j) {
    // Text that is not valid UTF-8 is written with replacement characters rather than throwing
    // halfway through a save.
    return j.dump(2, ' ', false, ojson::error_handler_t::replace);
}

}  // namespace

bool ReadCatalogue(const std::string& text, OrderedMap<std::string, SectionData>& out, std::string* error) {
    ojson j;
    if (!Parse(text, j, error)) return false;
    try {
        RequireObject(j, "the catalogue");
        OrderedMap<std::string, SectionData> result;
        result.reserve(j.size());
        for (auto& [key, value] : j.items()) result.insert_or_assign(key, ReadSection(value));
        out = std::move(result);
        return true;
    } catch (const BadShape& e) {
        if (error) *error = e.what;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return false;
}

bool ReadSaves(const std::string& text, OrderedMap<std::string, std::shared_ptr<SectionInfo>>& out, std::string* error) {
    ojson j;
    if (!Parse(text, j, error)) return false;
    try {
        RequireObject(j, "the riddle states");
        OrderedMap<std::string, std::shared_ptr<SectionInfo>> result;
        result.reserve(j.size());
        for (auto& [key, value] : j.items()) result.insert_or_assign(key, ReadInfo(value));
        out = std::move(result);
        return true;
    } catch (const BadShape& e) {
        if (error) *error = e.what;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return false;
}

std::string WriteSaves(const OrderedMap<std::string, std::shared_ptr<SectionInfo>>& saves) {
    ojson j = ojson::object();
    for (auto& [key, info] : saves) {
        ojson o = ojson::object();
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
        j[key] = std::move(o);
    }
    return Dump(j);
}

bool ReadProgress(const std::string& text, OrderedMap<std::string, std::shared_ptr<DataToSave>>& out, std::string* error) {
    if (text.empty()) {
        out.clear();
        return true;
    }
    ojson j;
    if (!Parse(text, j, error)) return false;
    try {
        OrderedMap<std::string, std::shared_ptr<DataToSave>> result;
        if (!j.is_null()) {
            RequireObject(j, "the section progress");
            result.reserve(j.size());
            for (auto& [key, value] : j.items()) {
                RequireObject(value, "a section's progress");
                auto d = std::make_shared<DataToSave>();
                ReadInt(value, "currentLevel", d->currentLevel);
                if (auto it = value.find("solvedLevels"); it != value.end() && !it->is_null())
                    ReadIntArray(*it, "solvedLevels", d->solvedLevels);
                result.insert_or_assign(key, std::move(d));
            }
        }
        out = std::move(result);
        return true;
    } catch (const BadShape& e) {
        if (error) *error = e.what;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return false;
}

std::string WriteProgress(const OrderedMap<std::string, std::shared_ptr<DataToSave>>& progress) {
    ojson j = ojson::object();
    for (auto& [key, d] : progress) {
        ojson o = ojson::object();
        o["currentLevel"] = d ? d->currentLevel : 0;
        o["solvedLevels"] = d ? d->solvedLevels : std::vector<int>{};
        j[key] = std::move(o);
    }
    return Dump(j);
}

bool ReadRemoteConfig(const std::string& text, RemoteConfig& out, std::string* error) {
    ojson j;
    if (!Parse(text, j, error)) return false;
    try {
        if (!j.is_object()) Fail("the configuration is not an object");
        RemoteConfig c = out;
        // Strict: a member that is present must have exactly the field's type; names match
        // exactly (json lookups are case-sensitive).
        auto strictInt = [&](const char* name, int& field) {
            auto it = j.find(name);
            if (it == j.end()) return;
            if (!IsIntNumber(*it)) Fail(std::string("member \"") + name + "\" is not a 32-bit integer");
            field = it->get<int>();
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
            c.CanShowCrossPromo = it->get<bool>();
        }
        strictInt("AskRatingCount", c.AskRatingCount);
        strictArray("unlockPuzzlesCount", c.unlockPuzzlesCount);
        strictArray("hintsCost", c.hintsCost);
        strictArray("dialyRewardCoins", c.dialyRewardCoins);
        if (auto it = j.find("remoteNotificationsData"); it != j.end()) {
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
                        n.content = ct->get<std::string>();
                    }
                    if (auto dt = e.find("date"); dt != e.end()) ReadIntArray(*dt, "date", n.date);
                    list.push_back(std::move(n));
                }
                c.remoteNotificationsData = std::move(list);
            }
        }
        out = std::move(c);
        return true;
    } catch (const BadShape& e) {
        if (error) *error = e.what;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return false;
}

// ---- packed dates ----

std::int64_t PackLocalTime(std::int64_t utcTicks) { return (utcTicks & kPackedTicksMask) | kPackedLocalFlag; }

std::int64_t PackLocalTicks(std::int64_t localTicks) { return PackLocalTime(LocalToUtcTicks(localTicks)); }

std::int64_t UnpackToUtcTicks(std::int64_t packed) { return packed & kPackedTicksMask; }

std::int64_t UnpackToLocalTicks(std::int64_t packed) {
    std::int64_t ticks = packed & kPackedTicksMask;
    return (packed & kPackedLocalFlag) ? UtcToLocalTicks(ticks) : ticks;
}

std::string PackedToString(std::int64_t packed) { return std::to_string(packed); }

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
    std::int64_t utcSeconds = (utcTicks - eng::kUnixEpochTicks) / eng::kTicksPerSecond;
    return clock->UtcOffsetSeconds(utcSeconds) * eng::kTicksPerSecond;
}
}  // namespace

std::int64_t UtcToLocalTicks(std::int64_t utcTicks) { return utcTicks + OffsetTicksAtUtc(utcTicks); }

std::int64_t LocalToUtcTicks(std::int64_t localTicks) {
    // The offset depends on the UTC moment we are looking for: guess with the offset at the
    // local reading, then correct once (enough across a daylight-saving change).
    std::int64_t guess = localTicks - OffsetTicksAtUtc(localTicks);
    return localTicks - OffsetTicksAtUtc(guess);
}

std::int64_t NowLocalTicks() {
    auto* clock = eng::Services::Get().clock;
    if (!clock) return 0;
    return UtcToLocalTicks(clock->NowUtcTicks());
}

std::int64_t TicksFromDate(int year, int month, int day, int hour, int minute, int second) {
    // Days from 1970-01-01 (civil calendar), then shifted to 0001-01-01.
    std::int64_t y = year - (month <= 2 ? 1 : 0);
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t mp = (month + 9) % 12;
    std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    std::int64_t daysSinceUnix = era * 146097 + doe - 719468;
    std::int64_t secs = daysSinceUnix * 86400 + hour * 3600 + minute * 60 + second;
    return eng::kUnixEpochTicks + secs * eng::kTicksPerSecond;
}
