// A locked section tile shakes where the player can see it, although the directory's layout
// places the tile every frame.
#include <algorithm>
#include <cmath>

#include "MenuFixture.h"
#include "engine/Render.h"

namespace {

class DirectoryShakeTest : public MenuFixture {};

// Where the middle of the object is drawn: a press's scale leaves it in place, a shake does not.
float MiddlePixel(eng::GameObject* go) {
    eng::Vec2 c[4];
    go->transform()->GetWorldCorners(c);
    return (eng::WorldToScreen(c[0]).x + eng::WorldToScreen(c[2]).x) / 2;
}

}  // namespace

TEST_F(DirectoryShakeTest, ALockedTileShakesOnScreenAndComesBack) {
    PutContent(MakeCatalogue({{"A", "अ-खंड", 1, 8}, {"B", "ब-खंड", 2, 8}}), R"({"unlockPuzzlesCount": [0, 10]})");
    settings->SetInt("PRIVACYPPSKEY", 0);
    Load("StartMenu");
    ASSERT_TRUE(driver.Tap("PlayBtn"));
    driver.Frames(30);
    ASSERT_TRUE(Visible("Section_1/lockImage"));
    auto* tile = Find("Section_1");
    ASSERT_NE(tile, nullptr);
    const float rest = MiddlePixel(tile);
    ASSERT_TRUE(driver.Tap(tile));
    float widest = 0;
    for (int i = 0; i < 9; ++i) {  // 0.3 s
        driver.Frames(1);
        widest = std::max(widest, std::fabs(MiddlePixel(tile) - rest));
    }
    EXPECT_EQ(OneShots("wrong"), 1);
    // 0.1 world units are 10 canvas units: 10 pixels on this 720 x 1280 view.
    EXPECT_GT(widest, 5.f) << "the shake never showed";
    EXPECT_LE(widest, 10.01f);
    driver.Frames(10);
    EXPECT_NEAR(MiddlePixel(tile), rest, 0.01f);
}
