// The wheel's sector amounts come from the downloaded configuration, and the one the pointer
// stops on is the one paid.
#include <cmath>
#include <numbers>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "menus/DailyRewardManager.h"

namespace {

constexpr int kSectors = 8;

// Angle of p around c in degrees counter-clockwise from the top, in [0, 360).
float AngleFromTop(eng::Vec3 c, eng::Vec3 p) {
    float deg = std::atan2(-(p.x - c.x), p.y - c.y) * 180.f / std::numbers::pi_v<float>;
    return deg < 0 ? deg + 360.f : deg;
}

float AngleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.f);
    return d > 180.f ? 360.f - d : d;
}

}  // namespace

class WheelLabelsTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        settings->SetInt("PRIVACYPPSKEY", 0);
    }

    // The packed content with the configuration's prizes replaced.
    void PutPrizes(const std::vector<int>& prizes) {
        auto cat = resources->LoadText("Hindi.json");
        auto cfg = resources->LoadText("RemoteConfig.json");
        ASSERT_TRUE(cat && cfg);
        auto j = nlohmann::json::parse(*cfg);
        j["dialyRewardCoins"] = prizes;
        PutContent(*cat, j.dump());
    }

    // A start of the menu with the wheel due, on this day of the cycle.
    void OpenWheelOnDay(int day) {
        eng::World::Get().Reset();
        DialogLottery::isSpinned = false;
        settings->SetInt("DailyReward_Key", day);
        settings->SetString("Daily_Reward_Time", "");  // empty: due now
        settings->Save();
        Load("StartMenu");
        ASSERT_TRUE(Visible("WheelDialog"));
    }

    static eng::GameObject* SectorLabel(int k) { return Find("Wheel/Prize_" + std::to_string(k) + "/Label"); }

    std::vector<std::string> Labels() {
        std::vector<std::string> out;
        for (int k = 0; k < kSectors; ++k) out.push_back(LabelOf("Wheel/Prize_" + std::to_string(k) + "/Label"));
        return out;
    }

    // The label whose centre is nearest the pointer's direction, as the player sees it.
    std::string LabelUnderPointer() {
        auto* wheel = Find("Wheel");
        auto* pointer = Find("WheelPointer");
        if (!wheel || !pointer) return "<no wheel>";
        auto c = wheel->transform()->position();
        float up = AngleFromTop(c, pointer->transform()->position());
        std::string best = "<none>";
        float bestGap = 1e9f;
        for (int k = 0; k < kSectors; ++k) {
            auto* go = SectorLabel(k);
            if (!go) continue;
            float gap = AngleGap(AngleFromTop(c, go->transform()->position()), up);
            if (gap < bestGap) {
                bestGap = gap;
                best = go->GetComponent<eng::Text>()->text();
            }
        }
        return best;
    }

    int Coins() { return DataManager::Instance ? DataManager::Instance->GetCoinsCount() : -1; }

    // Spins, waits for the wheel and every coin, and returns the coins it paid.
    int SpinAndCollect(bool adSpin = false) {
        int before = Coins();
        if (adSpin) {
            DialogLottery::Instance->onRewardVideoComplete();
        } else {
            EXPECT_TRUE(driver.Tap("SpinBtn"));
        }
        driver.Wait(5.2f);
        driver.Wait(3.f);
        return Coins() - before;
    }
};

TEST_F(WheelLabelsTest, SectorsShowTheConfiguredPrizesInOrderAroundTheWheel) {
    PutPrizes({1, 2, 3, 4, 5, 6, 7, 8});
    OpenWheelOnDay(3);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));

    auto* wheel = Find("Wheel");
    ASSERT_NE(wheel, nullptr);
    auto c = wheel->transform()->position();
    float radius = wheel->transform()->size().x * 0.5f;
    for (int k = 0; k < kSectors; ++k) {
        SCOPED_TRACE("sector " + std::to_string(k));
        auto* go = SectorLabel(k);
        ASSERT_NE(go, nullptr);
        ASSERT_EQ(go->parent()->parent(), wheel) << "labels must turn with the wheel";
        auto p = go->transform()->position();
        // Mid-sector, counter-clockwise from the top, well inside the rim and clear of the hub.
        EXPECT_NEAR(AngleFromTop(c, p), 45.f * k + 22.5f, 0.5f);
        float r = std::hypot(p.x - c.x, p.y - c.y);
        EXPECT_GT(r, radius * 0.5f);
        EXPECT_LT(r, radius * 0.8f);
        // Read radially: turned by the sector's own angle.
        EXPECT_NEAR(go->parent()->transform()->localRotationZ, 45.f * k + 22.5f, 0.01f);
        EXPECT_EQ(LabelOf("Wheel/Prize_" + std::to_string(k) + "/Shadow"), std::to_string(k + 1));
    }
}

TEST_F(WheelLabelsTest, TheLabelUnderThePointerIsThePrizePaid) {
    PutPrizes({1, 2, 3, 4, 5, 6, 7, 8});
    OpenWheelOnDay(3);
    EXPECT_EQ(SpinAndCollect(), 3);
    EXPECT_EQ(LabelUnderPointer(), "3");
    EXPECT_EQ(settings->GetInt("DailyReward_Key", 0), 4);

    // A further spin draws by chance from wherever the wheel stands; it must agree too.
    int paid = SpinAndCollect(true);
    EXPECT_EQ(LabelUnderPointer(), std::to_string(paid));
}

// The art always has eight sectors: a shorter table repeats around the wheel, a longer one shows
// its first eight. Either way the sector the pointer stops on reads what is paid.
TEST_F(WheelLabelsTest, PrizeTablesOfOtherLengthsStillMatchThePointer) {
    struct Case {
        std::vector<int> prizes;
        int day;
        std::vector<std::string> labels;
        int paid;
    };
    const std::vector<Case> cases = {
        {{11, 12, 13, 14, 15, 16}, 8, {"11", "12", "13", "14", "15", "16", "11", "12"}, 12},
        {{11, 12, 13, 14, 15, 16}, 5, {"11", "12", "13", "14", "15", "16", "11", "12"}, 15},
        {{9}, 2, {"9", "9", "9", "9", "9", "9", "9", "9"}, 9},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, {"1", "2", "3", "4", "5", "6", "7", "8"}, 2},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE("prizes " + std::to_string(tc.prizes.size()) + ", day " + std::to_string(tc.day));
        PutPrizes(tc.prizes);
        OpenWheelOnDay(tc.day);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Labels(), tc.labels);
        EXPECT_EQ(SpinAndCollect(), tc.paid);
        EXPECT_EQ(LabelUnderPointer(), std::to_string(tc.paid));
    }
}
