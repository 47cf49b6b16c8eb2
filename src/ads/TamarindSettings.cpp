/*
 * Turns the packed JSON settings into one shared object for the ad code to read. Instance loads
 * the resource on first use and hands its text to Parse, which fills a local copy through the two
 * readers and moves it to the caller only when no field was refused. When loading fails, an object
 * with the class defaults becomes the instance, so later calls neither read nor log again. Default
 * ad requests take their keywords from that instance.
 */
#include "ads/TamarindSettings.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Services.h"

namespace Tamarind {

namespace {

using nlohmann::json;

// A missing or null key is a success that leaves out alone, so the class default stands; the same
// goes for either platform's id inside the object. On failure error names the full path, as in
// "defaultBannerAdId.iosId is not a string".
bool ReadId(const json& j, const char* key, CrossPlatformId& out, std::string& error) {
    if (!j.contains(key)) return true;
    const json& v = j[key];
    if (v.is_null()) return true;
    if (!v.is_object()) {
        error = std::string(key) + " is not an object";
        return false;
    }
    for (auto [field, target] : {std::pair{"iosId", &out.iosId}, std::pair{"androidId", &out.androidId}}) {
        if (!v.contains(field) || v[field].is_null()) continue;
        if (!v[field].is_string()) {
            error = std::string(key) + "." + field + " is not a string";
            return false;
        }
        *target = v[field].get<std::string>();
    }
    return true;
}

// The library's get throws on a mismatch, such as a string for _adCheckingInterval; that becomes
// an ordinary false here so Parse can stop with a message.
template <class T>
bool ReadValue(const json& j, const char* key, T& out, std::string& error) {
    if (!j.contains(key) || j[key].is_null()) return true;
    try {
        out = j[key].get<T>();
        return true;
    } catch (const json::exception&) {
        error = std::string(key) + " has the wrong type";
        return false;
    }
}

}  // namespace

bool TamarindSettings::Parse(const std::string& text, TamarindSettings& out, std::string* error) {
    // With exceptions switched off, malformed text yields a discarded value. That is not an
    // object, so the single check below covers both bad syntax and valid JSON of another shape,
    // such as an array.
    json j = json::parse(text, nullptr, false);
    std::string err;
    if (!j.is_object()) err = "not a JSON object";
    TamarindSettings s;
    // The chain stops at the first refusal, so err describes the earliest bad field in this order.
    bool ok = err.empty() && ReadValue(j, "autoInit", s.autoInit, err) &&
              ReadId(j, "defaultBannerAdId", s.defaultBannerAdId, err) &&
              ReadId(j, "defaultInterstitialAdId", s.defaultInterstitialAdId, err) &&
              ReadId(j, "defaultRewardedAdId", s.defaultRewardedAdId, err) &&
              ReadId(j, "defaultRewardedInterstitialAdId", s.defaultRewardedInterstitialAdId, err) &&
              ReadValue(j, "_autoLoadAds", s._autoLoadAds, err) &&
              ReadValue(j, "_adCheckingInterval", s._adCheckingInterval, err) &&
              ReadValue(j, "_adLoadingInterval", s._adLoadingInterval, err) &&
              ReadValue(j, "testDeviceIds", s.testDeviceIds, err) && ReadValue(j, "_keywords", s._keywords, err) &&
              ReadValue(j, "_extras", s._extras, err);
    if (!ok) {
        if (error) *error = err;
        return false;
    }
    out = std::move(s);
    return true;
}

TamarindSettings* TamarindSettings::Instance() {
    if (!sInstance) {
        auto* res = eng::Services::Get().resources;
        std::optional<std::string> text;
        if (res && res->Exists("TamarindSettings.json")) text = res->LoadText("TamarindSettings.json");
        auto loaded = std::make_shared<TamarindSettings>();
        if (text && Parse(*text, *loaded)) {
            sInstance = loaded;
        } else {
            eng::Log::Error("Tamarind settings not found! Please go to menu Windows > Tamarind > Settings to setup the plugin.");
            sInstance = std::make_shared<TamarindSettings>();
        }
    }
    return sInstance.get();
}

// Instance hands out raw pointers owned by sInstance; one kept from before this call may outlive
// its object.
void TamarindSettings::SetInstanceForTests(std::shared_ptr<TamarindSettings> s) { sInstance = std::move(s); }

MobileAdsSdk::AdRequest TamarindSettings::CreateDefaultAdRequest() {
    MobileAdsSdk::AdRequest request;
    // Keywords is a set, so repeated words in the settings collapse into one.
    for (const auto& k : Instance()->keywords()) request.Keywords.insert(k);
    return request;
}

}  // namespace Tamarind
