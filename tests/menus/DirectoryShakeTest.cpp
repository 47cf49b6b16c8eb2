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

// The open directory draws the eye with a few pulse waves over its tiles, then rests: a
// directory left open draws nothing more. Shown again, it pulses again.
TEST_F(DirectoryShakeTest, TheTilesPulseAFewWavesThenTheOpenDirectoryIsStill) {
    PutContent(MakeCatalogue({{"A", "अ-खंड", 1, 8}, {"B", "ब-खंड", 2, 8}, {"C", "स-खंड", 3, 8}}), R"({"unlockPuzzlesCount": [0, 0, 0]})");
    settings->SetInt("PRIVACYPPSKEY", 0);
    Load("StartMenu");
    auto waves = [&](eng::GameObject* tile, float seconds) {
        const float rest = tile->transform()->localScale.x;
        int count = 0;
        bool up = false;
        for (int i = 0; i < static_cast<int>(seconds * 30); ++i) {
            driver.Frames(1);
            const bool grown = tile->transform()->localScale.x > rest + 0.01f;
            if (grown && !up) ++count;
            up = grown;
        }
        return count;
    };
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing == 0 ? "first showing" : "shown again");
        ASSERT_TRUE(driver.Tap("PlayBtn"));
        driver.Frames(2);
        auto* first = Find("Section_0");
        auto* last = Find("Section_2");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(last, nullptr);
        const float rest = last->transform()->localScale.x;
        EXPECT_EQ(waves(first, 12), 3) << "waves at 1, 4 and 7 s, none at 10 s";
        EXPECT_NEAR(last->transform()->localScale.x, rest, 1e-4f) << "the last tile is back at rest too";
        long drawn = eng::FramesDrawn();
        driver.Wait(10);
        EXPECT_EQ(eng::FramesDrawn(), drawn) << "the directory left open draws nothing";
        ASSERT_TRUE(driver.Tap("DirectoryBackBtn"));
        driver.Wait(1.0f);
    }
}
