// The SDL graphics backend on its headless software renderer: Devanagari shaping, text pixels,
// drawing, clipping and screenshots. No display needed.
#include <gtest/gtest.h>
#include <utf8cpp/utf8.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/Graphics.h"
#include "engine/Log.h"
#include "engine/sdl/SdlBackend.h"

namespace {

using namespace eng;

constexpr int kW = 320, kH = 240;

class SdlGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        g = sdl::MakeHeadlessGraphics(kW, kH);
        ASSERT_NE(g, nullptr);
        ASSERT_FALSE(sdl::FindFontFile(FontFace::Regular, false).empty()) << "fonts-noto-core is not installed";
    }
    void TearDown() override { Log::SetEcho(true); }

    std::uint32_t Pixel(const std::vector<std::uint32_t>& px, int x, int y) { return px[y * kW + x] & 0x00FFFFFFu; }
    std::vector<std::uint32_t> Frame() {
        std::vector<std::uint32_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(sdl::ReadFramePixels(g.get(), px, w, h));
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
        return px;
    }
    static Quad Box(float x, float y, float w, float h) {
        return Quad{{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}};
    }

    std::unique_ptr<IGraphics> g;
};

// HarfBuzz forms conjuncts and reorders matras, so a shaped word is not the sum of its letters.
TEST_F(SdlGraphicsTest, ConjunctWordsAreShapedNotSummed) {
    for (const std::string word : {"क्षत्रिय", "विद्यालय", "श्रृंखला"}) {
        const float shaped = g->MeasureText(word, FontFace::Regular, 48).x;
        float sum = 0;
        for (auto it = word.begin(); it != word.end();) {
            auto start = it;
            utf8::next(it, word.end());
            sum += g->MeasureText(std::string(start, it), FontFace::Regular, 48).x;
        }
        EXPECT_GT(shaped, 0) << word;
        EXPECT_GT(std::abs(shaped - sum), 4.f) << word << " shaped " << shaped << " vs letters " << sum;
    }
}

TEST_F(SdlGraphicsTest, EveryShapingCallIsCounted) {
    const long before = g->textShapeCount();
    g->MeasureText("नमस्ते", FontFace::Regular, 32);
    g->RenderText("नमस्ते", TextStyle{});
    g->RenderText("", TextStyle{});
    EXPECT_EQ(g->textShapeCount() - before, 3);
}

// The Devanagari face has digits but no Latin letters: those come from the Latin face, and
// symbols from a symbol face.
TEST_F(SdlGraphicsTest, LatinLettersUseTheLatinFace) {
    struct Case {
        const char* text;
        int runs;
    } cases[] = {
        {"स्तर 5", 1}, {"120/300", 1}, {"---", 1}, {"+25", 1}, {"1.2K", 2}, {"Level स्तर", 2}, {"K", 1},
        {"पहेली ★", 2},  // symbols come from a symbol face
    };
    for (const auto& c : cases) EXPECT_EQ(sdl::TextRunCount(g.get(), c.text, FontFace::Regular, 32), c.runs) << c.text;

    // "K" must be a real glyph: wider than a hair and drawn with ink.
    const Vec2 k = g->MeasureText("K", FontFace::Bold, 40);
    const Vec2 num = g->MeasureText("1.2", FontFace::Bold, 40);
    const Vec2 both = g->MeasureText("1.2K", FontFace::Bold, 40);
    EXPECT_GT(k.x, 10);
    EXPECT_NEAR(both.x, num.x + k.x, 2.f);
    EXPECT_NEAR(both.y, num.y, 1.f) << "mixed text keeps the line height";
}

// Upright quads and rotated ones take different paths through the renderer; both must tint.
TEST_F(SdlGraphicsTest, TextDrawsWhiteInkTintedByTheDrawColour) {
    for (const std::string text : {"अक्षर", "1.2K", "+5"}) {
        TextStyle style;
        style.pixelSize = 40;
        auto tex = g->RenderText(text, style);
        ASSERT_NE(tex, nullptr) << text;
        ASSERT_GT(tex->width, 0);
        ASSERT_GT(tex->height, 0);
        const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
        for (bool rotated : {false, true}) {
            // Rotated a quarter turn: the texture's top edge runs down the left side.
            const Quad quad = rotated ? Quad{{{10 + th, 10}, {10 + th, 10 + tw}, {10, 10 + tw}, {10, 10}}}
                                      : Box(10, 10, tw, th);
            const int boxW = static_cast<int>(rotated ? th : tw), boxH = static_cast<int>(rotated ? tw : th);
            g->BeginFrame(kW, kH, Color::Black());
            g->Draw(tex.get(), Rect{}, quad, Color(1, 0, 0, 1));
            g->EndFrame();
            auto px = Frame();
            int inked = 0, wrongColour = 0, outside = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const std::uint32_t p = Pixel(px, x, y);
                    if (p == 0) continue;
                    const bool inBox = x >= 9 && y >= 9 && x <= 11 + boxW && y <= 11 + boxH;
                    if (!inBox) ++outside;
                    else if ((p & 0x00FFFF) != 0) ++wrongColour;  // red tint: green and blue stay 0
                    else ++inked;
                }
            EXPECT_GT(inked, 30) << text << " rotated " << rotated;
            EXPECT_EQ(wrongColour, 0) << text << " rotated " << rotated;
            EXPECT_EQ(outside, 0) << text << " rotated " << rotated;
        }
    }
}

TEST_F(SdlGraphicsTest, WrappedTextBreaksIntoLinesWithinTheWidth) {
    const std::string sentence = "एक पहेली जिसका उत्तर अक्षरों से बनता है और खिलाड़ी उसे हल करता है";
    for (const std::string& text : {sentence, sentence + " Level 5K"}) {
        TextStyle one;
        one.pixelSize = 28;
        TextStyle wrapped = one;
        wrapped.wrapWidth = 200;
        auto line = g->RenderText(text, one);
        auto block = g->RenderText(text, wrapped);
        ASSERT_NE(line, nullptr);
        ASSERT_NE(block, nullptr);
        EXPECT_LE(block->width, 200 + 4) << text;
        EXPECT_GE(block->height, 3 * line->height) << text;
    }
}

TEST_F(SdlGraphicsTest, FilledQuadsRotateBlendAndClip) {
    g->BeginFrame(kW, kH, Color::Hex(0x102030));
    // A diamond (rotated square) around the centre: the centre is filled, the corners of its
    // bounding box are not.
    const float cx = kW / 2.f, cy = kH / 2.f, r = 50;
    g->Draw(nullptr, Rect{}, Quad{{{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}}}, Color::Hex(0xFF8000));
    // Half-transparent white over black on the left edge.
    g->Draw(nullptr, Rect{}, Box(0, 0, 20, 20), Color::Black());
    g->Draw(nullptr, Rect{}, Box(0, 0, 20, 20), Color(1, 1, 1, 0.5f));
    // Clipped to the right half: the left half of this bar stays background.
    g->SetClip(Rect{kW / 2.f, 0, kW / 2.f, static_cast<float>(kH)});
    g->Draw(nullptr, Rect{}, Box(0, kH - 20.f, static_cast<float>(kW), 20), Color::Hex(0x00FF00));
    g->SetClip(Rect{0, 0, 0, 0});  // empty: nothing at all
    g->Draw(nullptr, Rect{}, Box(0, 0, static_cast<float>(kW), static_cast<float>(kH)), Color::White());
    g->SetClip(std::nullopt);
    // Pieces of a sliced image meet at fractional edges: no seam between them.
    g->Draw(nullptr, Rect{}, Box(10.2f, 100.4f, 20.9f, 10), Color::White());
    g->Draw(nullptr, Rect{}, Box(31.1f, 100.4f, 19.6f, 10), Color::White());
    g->EndFrame();

    auto px = Frame();
    for (int x = 11; x < 50; ++x) EXPECT_EQ(Pixel(px, x, 105), 0xFFFFFFu) << "seam at x " << x;
    EXPECT_EQ(Pixel(px, kW / 2, kH / 2), 0xFF8000u);
    EXPECT_EQ(Pixel(px, static_cast<int>(cx - r + 5), static_cast<int>(cy - r + 5)), 0x102030u);
    const std::uint32_t grey = Pixel(px, 10, 10);
    EXPECT_NEAR(static_cast<int>(grey & 0xFF), 128, 3);
    EXPECT_EQ(Pixel(px, kW - 5, kH - 10), 0x00FF00u);
    EXPECT_EQ(Pixel(px, 5, kH - 10), 0x102030u);
}

TEST_F(SdlGraphicsTest, ScreenshotWritesAReadablePngOfTheLastFrame) {
    const auto dir = std::filesystem::temp_directory_path() / ("akshar_shot_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "frame.png").string();

    EXPECT_FALSE(g->SaveScreenshot(path)) << "nothing rendered yet";
    EXPECT_TRUE(Log::ContainsError("Screenshot " + path + " not written: no frame has been rendered"));

    g->BeginFrame(kW, kH, Color::Hex(0x336699));
    auto tex = g->RenderText("चित्र", TextStyle{});
    ASSERT_NE(tex, nullptr);
    g->Draw(tex.get(), Rect{}, Box(20, 20, static_cast<float>(tex->width), static_cast<float>(tex->height)), Color::White());
    g->EndFrame();
    ASSERT_TRUE(g->SaveScreenshot(path));

    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    auto back = g->LoadTexture(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, kW);
    EXPECT_EQ(back->height, kH);

    // Read back through the renderer: the background colour survived the PNG round trip.
    g->BeginFrame(kW, kH, Color::Black());
    g->Draw(back.get(), Rect{}, Box(0, 0, kW, kH), Color::White());
    g->EndFrame();
    auto px = Frame();
    EXPECT_EQ(Pixel(px, kW - 3, kH - 3), 0x336699u);

    EXPECT_FALSE(g->SaveScreenshot((dir / "no-such-dir" / "x.png").string()));
    std::filesystem::remove_all(dir);
}

TEST_F(SdlGraphicsTest, MissingImageIsAnErrorNotACrash) {
    Log::Clear();
    EXPECT_EQ(g->LoadTexture("/nonexistent/tile.png"), nullptr);
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back().level, Log::Level::Error);
    EXPECT_NE(Log::Lines().back().text.find("/nonexistent/tile.png"), std::string::npos);
}

// Labels and caches may hold textures after the renderer is gone (shutdown order).
TEST_F(SdlGraphicsTest, TexturesMayOutliveTheRenderer) {
    auto tex = g->RenderText("बाकी", TextStyle{});
    ASSERT_NE(tex, nullptr);
    g.reset();
    tex.reset();  // must not touch the destroyed renderer (ASan would report it)
    SUCCEED();
}

}  // namespace
