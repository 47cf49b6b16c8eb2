/*
 * Checks when the cross-promotion pop-up may appear and what its buttons report. IsConditionsMet
 * applies the interval and the daily limit; Display does not, as the button test shows the pop-up
 * twice within a few frames. Each closing reaches the callback set by Listen, and the world's fake
 * clock and browser stand in for waiting and for opening an address.
 */
#include <gtest/gtest.h>

#include "ads/CrossPromo.h"
#include "AdsTestSupport.h"

using adstest::AdsWorld;

namespace {

struct Closed {
    int count = 0;
    bool clicked = false;
    std::string image;
};

// The callback keeps a reference, so the record must outlive any closing of the pop-up.
void Listen(Closed& c) {
    CrossPromo::SetClosedCallback([&c](bool clicked, std::string image) {
        ++c.count;
        c.clicked = clicked;
        c.image = std::move(image);
    });
}

// Shows the pop-up and presses one of its parts; false when the part is not there.
bool ShowAndPress(AdsWorld& w, const std::string& part) {
    CrossPromo::Display();
    w.Step();
    auto* go = eng::World::Get().FindByPath("CrossPromoCanvas/Panel/" + part);
    if (!go) return false;
    go->GetComponent<eng::Button>()->Click();
    return true;
}

TEST(CrossPromo, ShowsAtMostEveryTenMinutesAndThreeTimesADay) {
    AdsWorld w;
    w.clock->offsetSeconds = 5 * 3600 + 1800;  // India
    // Start at 08:00 local time so the day does not roll over within the test.
    std::int64_t day = (1'700'000'000LL + w.clock->offsetSeconds) / 86400;
    // Turns 08:00 local time back into UTC. With the offset of 19800 s the day number is 19676,
    // and the clock starts at 1700015400 s, which is 02:30 UTC.
    w.clock->utcTicks = eng::kUnixEpochTicks + (day * 86400 + 8 * 3600 - w.clock->offsetSeconds) * eng::kTicksPerSecond;
    Closed closed;
    Listen(closed);
    CrossPromo::Initialize();
    ASSERT_TRUE(CrossPromo::IsConditionsMet());
    CrossPromo::Display();
    EXPECT_TRUE(CrossPromo::IsShowing());
    EXPECT_FALSE(CrossPromo::IsConditionsMet()) << "not while it is open";
    CrossPromo::Close(false);
    EXPECT_EQ(closed.count, 1);

    w.clock->AdvanceSeconds(9 * 60);
    EXPECT_FALSE(CrossPromo::IsConditionsMet());
    // 601 s have now passed since the first display, just over the ten minutes.
    w.clock->AdvanceSeconds(61);
    EXPECT_TRUE(CrossPromo::IsConditionsMet());
    CrossPromo::Display();
    CrossPromo::Close(false);
    w.clock->AdvanceSeconds(11 * 60);
    CrossPromo::Display();
    CrossPromo::Close(false);
    // The interval is satisfied again, so a refusal here can come from nothing but the daily
    // limit.
    w.clock->AdvanceSeconds(11 * 60);
    EXPECT_FALSE(CrossPromo::IsConditionsMet()) << "three times today already";
    w.clock->AdvanceSeconds(24 * 3600);
    EXPECT_TRUE(CrossPromo::IsConditionsMet()) << "a new day";
}

TEST(CrossPromo, CloseButtonReportsNoClickAndTheImageOpensThePromotedAddress) {
    AdsWorld w;
    Closed closed;
    Listen(closed);
    ASSERT_TRUE(ShowAndPress(w, "PromoCloseBtn"));
    EXPECT_EQ(closed.count, 1);
    EXPECT_FALSE(closed.clicked);
    EXPECT_TRUE(w.browser->opened.empty());
    w.Step(2);
    EXPECT_FALSE(CrossPromo::IsShowing());

    ASSERT_TRUE(ShowAndPress(w, "PromoImage"));
    EXPECT_EQ(closed.count, 2);
    EXPECT_TRUE(closed.clicked);
    EXPECT_FALSE(closed.image.empty());
    // The list covers both presses, so one entry also shows that the close button opened nothing.
    ASSERT_EQ(w.browser->opened.size(), 1u);
    EXPECT_EQ(w.browser->opened[0].rfind("https://", 0), 0u);
}

TEST(CrossPromo, DisplayWhileOpenDoesNotStackASecondPopup) {
    AdsWorld w;
    CrossPromo::Display();
    CrossPromo::Display();
    w.Step();
    int popups = 0;
    // Destroyed roots may still be listed, so they are left out of the count.
    for (auto& root : eng::World::Get().persistentRoots())
        if (root->name() == "CrossPromoCanvas" && !root->destroyed()) ++popups;
    EXPECT_EQ(popups, 1);
    CrossPromo::Close(false);
}

}  // namespace
