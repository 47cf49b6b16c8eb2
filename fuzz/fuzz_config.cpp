// The tuning configuration reader and the content checker on the same bytes.
// Properties:
//  - neither crashes, leaks or trips a sanitizer on any input;
//  - a failed read leaves the caller's record untouched;
//  - a member absent from the text keeps the value the record held before the read;
//  - a configuration the checker passes is one the game can read.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "contentcheck/ContentCheck.h"
#include "FuzzCommon.h"

namespace {

// Values no real file uses, so "kept" and "read" cannot be confused.
RemoteConfig Sentinel() {
    RemoteConfig c;
    c.startCoins = -101;
    c.interstitialCount = -102;
    c.prevNextAdCount = -103;
    c.CrossPromoCount = -104;
    c.CanShowCrossPromo = false;
    c.AskRatingCount = -105;
    c.unlockPuzzlesCount = {-1};
    c.hintsCost = {-2};
    c.dialyRewardCoins = {-3};
    c.remoteNotificationsData = std::vector<RemoteNotificationData>{{"sentinel", {-4}}};
    return c;
}

bool SameNotifications(const std::optional<std::vector<RemoteNotificationData>>& a,
                       const std::optional<std::vector<RemoteNotificationData>>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (a->size() != b->size()) return false;
    for (std::size_t i = 0; i < a->size(); ++i)
        if ((*a)[i].content != (*b)[i].content || (*a)[i].date != (*b)[i].date) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzResetLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const RemoteConfig before = Sentinel();
    RemoteConfig config = before;

    std::string error;
    const bool read = ReadRemoteConfig(text, config, &error);

    // Which members the text holds, found independently of the reader.
    const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    auto absent = [&](const char* name) { return !read || !json.is_object() || !json.contains(name); };

    if (!read) FUZZ_REQUIRE(!error.empty(), "a failed read must say why");
#define KEPT(field)                                                                          \
    if (absent(#field)) FUZZ_REQUIRE(config.field == before.field, "\"" #field "\" changed although " \
                                                                   "absent or the read failed")
    KEPT(startCoins);
    KEPT(interstitialCount);
    KEPT(prevNextAdCount);
    KEPT(CrossPromoCount);
    KEPT(CanShowCrossPromo);
    KEPT(AskRatingCount);
    KEPT(unlockPuzzlesCount);
    KEPT(hintsCost);
    KEPT(dialyRewardCoins);
#undef KEPT
    if (absent("remoteNotificationsData"))
        FUZZ_REQUIRE(SameNotifications(config.remoteNotificationsData, before.remoteNotificationsData),
                     "\"remoteNotificationsData\" changed although absent or the read failed");

    const auto problems = ContentCheck::CheckConfigText(text);
    for (const auto& line : problems)
        FUZZ_REQUIRE(line.rfind("config: ", 0) == 0, "problem line without its prefix: " + line);
    if (problems.empty()) FUZZ_REQUIRE(read, "the checker passed a configuration the game cannot read: " + error);
    return 0;
}
