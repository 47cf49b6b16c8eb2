#pragma once
#include <string>

namespace common {

// A short message over every screen, in a strip near the top, gone after `seconds`. A new
// message replaces the one showing. Its object is "Notice", its label "Notice/Text".
void ShowNotice(const std::string& text, float seconds = 4.f);

// What the player is told when progress could not be written (once per failure streak).
inline constexpr const char* kSaveFailedNotice = "प्रगति सहेजी नहीं जा सकी। फ़ोन की जगह (स्टोरेज) भरी हो सकती है।";

// What the player is told, once, at a start that found saved progress damaged: everything came
// back from the last good copy, or some of it could not.
inline constexpr const char* kSavesRecoveredNotice = "सहेजी गई प्रगति का कुछ हिस्सा खराब था; उसे पिछली सही प्रति से वापस लाया गया।";
inline constexpr const char* kSavesLostNotice = "सहेजी गई प्रगति का कुछ हिस्सा खराब था और वापस नहीं आ सका।";

}  // namespace common
