/*
 * Keeps the next reward time and the day number in the settings and decides at Start whether to
 * show the prize wheel. When the wheel is due, the time moves on by one period at once, whether or
 * not the player spins. DialogLottery reads the day number to choose a sector and raises it after
 * the day's spin. Without a settings service the getters give defaults and the setters do nothing.
 */
#include "menus/DailyRewardManager.h"

#include <string>

#include "data/Formats.h"
#include "engine/Log.h"
#include "engine/Services.h"

std::int64_t DailyRewardManager::NowLocalTicks() { return ::NowLocalTicks(); }

int DailyRewardManager::dailyRewardDay() {
    auto* s = eng::Services::Get().settings;
    return s ? s->GetInt(DayPPK, 1) : 1;
}

void DailyRewardManager::dailyRewardDay(int value) {
    // Does not call Save() itself, unlike SaveNextRewardTime().
    if (auto* s = eng::Services::Get().settings) s->SetInt(DayPPK, value);
}

std::int64_t DailyRewardManager::GetNextRewardTime() const {
    auto* s = eng::Services::Get().settings;
    std::string text = s ? s->GetString(NextRewardTimePPK, "") : std::string();
    if (text.empty()) return NowLocalTicks();
    std::int64_t packed = 0;
    if (!ParsePacked(text, packed)) {
        // A damaged entry would otherwise block the reward for good; it counts as due now.
        eng::Log::Error("Daily reward time is not a number: " + text);
        return NowLocalTicks();
    }
    return UnpackToLocalTicks(packed);
}

void DailyRewardManager::SaveNextRewardTime(std::int64_t localTicks) {
    if (auto* s = eng::Services::Get().settings) {
        s->SetString(NextRewardTimePPK, PackedToString(PackLocalTicks(localTicks)));
        s->Save();
    }
}

std::int64_t DailyRewardManager::TimeUntilNextReward() const { return GetNextRewardTime() - NowLocalTicks(); }

bool DailyRewardManager::CanRewardNow() const { return TimeUntilNextReward() <= 0; }

void DailyRewardManager::ResetNextRewardTime() {
    // Widened to 64 bits first: 24 hours are 86,400 seconds, or 864,000,000,000 ticks, far beyond
    // an int.
    std::int64_t period = (static_cast<std::int64_t>(rewardHours) * 3600 + static_cast<std::int64_t>(rewardMinutes) * 60 + rewardSeconds) *
                          eng::kTicksPerSecond;
    // Counts from now, not from the old due time, so missed days do not pile up.
    SaveNextRewardTime(NowLocalTicks() + period);
}

void DailyRewardManager::Awake() {
    if (Instance && Instance != this && !Instance->destroyed()) {
        eng::GameObject::Destroy(gameObject());
        return;
    }
    Instance = this;
}

void DailyRewardManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void DailyRewardManager::Start() {
    // Keeps a duplicate that Awake rejected from using up the reward.
    if (Instance != this) return;
    auto* s = eng::Services::Get().settings;
    if (!s) return;
    if (!s->HasKey(NextRewardTimePPK)) {
        // First start ever: the first wheel comes one period from now.
        ResetNextRewardTime();
        dailyRewardDay(1);
    } else if (CanRewardNow()) {
        if (dailyRewardUI) dailyRewardUI->SetActive(true);
        ResetNextRewardTime();
    }
}
