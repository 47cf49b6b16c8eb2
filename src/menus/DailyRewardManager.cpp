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

std::int64_t DailyRewardManager::PeriodTicks() const {
    return (static_cast<std::int64_t>(rewardHours) * 3600 + static_cast<std::int64_t>(rewardMinutes) * 60 + rewardSeconds) *
           eng::kTicksPerSecond;
}

void DailyRewardManager::ResetNextRewardTime() { SaveNextRewardTime(NowLocalTicks() + PeriodTicks()); }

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
    if (Instance != this) return;
    auto* s = eng::Services::Get().settings;
    if (!s) return;
    if (!s->HasKey(NextRewardTimePPK)) {
        // First start ever: the first wheel comes one period from now.
        ResetNextRewardTime();
        dailyRewardDay(1);
        return;
    }
    // No wheel is ever more than one period away: a time written while the clock was wrong
    // (years ahead) would otherwise hold the wheel back for as long.
    if (TimeUntilNextReward() > PeriodTicks()) {
        eng::Log::Error("Daily reward time lies more than one period ahead; the next wheel comes one period from now");
        ResetNextRewardTime();
    }
    // The time moves on when the day's prize is paid (DialogLottery), not here: a wheel closed
    // before its spin, or a game quit while it turns, is offered again.
    if (CanRewardNow() && dailyRewardUI) dailyRewardUI->SetActive(true);
}
