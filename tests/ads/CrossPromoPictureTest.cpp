// The cross-promotion pop-up drawn for real (headless software renderer): a picture on its card,
// not an empty one, and a close button that stands out from the cream panel the way the
// settings and wheel close buttons do.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ads/CrossPromo.h"
#include "engine/App.h"
#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/Services.h"
#include "engine/TestDriver.h"
#include "engine/Tween.h"
#include "engine/sdl/SdlBackend.h"
#include "support/GameServices.h"

namespace {

struct Rgb {
    int r, g, b;
};
Rgb Of(std::uint32_t argb) { return {static_cast<int>((argb >> 16) & 255), static_cast<int>((argb >> 8) & 255), static_cast<int>(argb & 255)}; }
double Distance(Rgb a, Rgb b) { return std::sqrt(double((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b))); }

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};

class CrossPromoPicture : public ::testing::Test {
protected:
    testsupport::TempDataDir tmp{"akshar-promo"};
    eng::Driver driver;
    std::vector<std::uint32_t> px;
    int width = 0, height = 0;

    void SetUp() override {
        ASSERT_TRUE(tmp.ok());
        eng::Log::SetEcho(false);
        eng::AppConfig config;
        config.headless = true;
        config.dataDir = tmp.path;
        config.offline = true;
        config.windowWidth = 720;
        config.windowHeight = 1280;
        ASSERT_TRUE(eng::App::Get().Init(config));
    }
    void TearDown() override {
        CrossPromo::Close(false);
        eng::World::Get().Reset();
        eng::KillAllTweens();
        eng::App::Get().Shutdown();
        eng::Services::Get() = eng::Services{};
    }
    Box BoxOf(const std::string& name) {
        for (auto& line : driver.VisibleObjects(name)) {
            std::istringstream in(line);
            std::string n;
            Box b;
            in >> n >> b.x >> b.y >> b.w >> b.h;
            if (n == name) return b;
        }
        ADD_FAILURE() << "no " << name << " on screen";
        return {};
    }
    Rgb At(int x, int y) { return Of(px[static_cast<std::size_t>(y) * width + x]); }
    // Mean colour of a box.
    Rgb Mean(Box b) {
        long r = 0, g = 0, bl = 0, n = 0;
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) {
                Rgb c = At(x, y);
                r += c.r, g += c.g, bl += c.b, ++n;
            }
        return n ? Rgb{int(r / n), int(g / n), int(bl / n)} : Rgb{0, 0, 0};
    }
};

TEST_F(CrossPromoPicture, TheCardShowsAPictureAndTheCloseButtonStandsOut) {
    CrossPromo::Display();
    driver.Wait(0.5f);
    ASSERT_TRUE(driver.Screenshot(tmp.path + "/promo.png"));
    ASSERT_TRUE(eng::sdl::ReadFramePixels(eng::Graphics(), px, width, height));
    ASSERT_EQ(width, 720);

    // The picture: shapes with edges of their own (letters, tiles, a logo), not one flat fill or
    // gradient. Sharp steps between neighbouring pixels count them.
    Box card = BoxOf("PromoImage");
    ASSERT_GT(card.w, 100);
    int edges = 0, total = 0;
    for (int y = card.y + 8; y < card.y + card.h - 8; ++y)
        for (int x = card.x + 8; x < card.x + card.w - 9; ++x, ++total) edges += Distance(At(x, y), At(x + 1, y)) > 60;
    EXPECT_GT(edges * 1000, total * 15) << edges << " sharp steps in " << total << " pixels: an empty card";

    // The close button: its middle differs strongly from the panel just left of its lower half
    // (its upper half may stand out over the panel's edge).
    Box close = BoxOf("PromoCloseBtn");
    ASSERT_GT(close.w, 40);
    Box middle{close.x + close.w / 4, close.y + close.h / 4, close.w / 2, close.h / 2};
    Box beside{close.x - close.w / 2 - 4, close.y + close.h * 6 / 10, close.w / 4, close.h / 4};
    EXPECT_GT(Distance(Mean(middle), Mean(beside)), 120.0) << "the close button melts into the panel";
    EXPECT_GE(close.w, 56);
}

}  // namespace
