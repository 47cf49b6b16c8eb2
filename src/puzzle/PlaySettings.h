#pragma once
// The player's choices for how the puzzle screen plays, saved with the other settings.
#include "engine/Services.h"

namespace PlaySettings {

inline constexpr const char* READALOUDPPSKEY = "READALOUDPPSKEY";  // riddles and answers read aloud
inline constexpr const char* LARGETEXTPPSKEY = "LARGETEXTPPSKEY";  // bigger question text and tile letters

inline bool Get(const char* key, int fallback) {
    auto* s = eng::Services::Get().settings;
    return (s ? s->GetInt(key, fallback) : fallback) != 0;
}
inline void Set(const char* key, bool on) {
    if (auto* s = eng::Services::Get().settings) s->SetInt(key, on ? 1 : 0);
}

inline bool ReadAloud() { return Get(READALOUDPPSKEY, 1); }
inline void SetReadAloud(bool on) { Set(READALOUDPPSKEY, on); }
inline bool LargeText() { return Get(LARGETEXTPPSKEY, 0); }
inline void SetLargeText(bool on) { Set(LARGETEXTPPSKEY, on); }

}  // namespace PlaySettings
