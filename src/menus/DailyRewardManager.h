#pragma once
#include <cstdint>

#include "engine/Object.h"

// Offers the prize wheel once per reward period (24 h by default), at the first start of the
// start menu after the period has passed. Times are local, in 100 ns ticks since 0001-01-01.
class DailyRewardManager : public eng::Component {
public:
    static constexpr const char* NextRewardTimePPK = "Daily_Reward_Time";
    static constexpr const char* DayPPK = "DailyReward_Key";

    inline static DailyRewardManager* Instance = nullptr;
    eng::GameObject* dailyRewardUI = nullptr;
    int rewardHours = 24;
    int rewardMinutes = 0;
    int rewardSeconds = 0;

    // 1 plus the number of spins completed so far.
    static int dailyRewardDay();
    static void dailyRewardDay(int value);

    std::int64_t TimeUntilNextReward() const;  // ticks; zero or less: due
    bool CanRewardNow() const;
    // Stores now + one period as the next due time; run when the day's prize is paid.
    void ResetNextRewardTime();
    std::int64_t PeriodTicks() const;
    std::int64_t GetNextRewardTime() const;       // local ticks
    void SaveNextRewardTime(std::int64_t localTicks);

    static std::int64_t NowLocalTicks();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
