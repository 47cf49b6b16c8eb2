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

// Loading a picture reads its size; its pixels are decoded by its first draw, so pictures of
// screens not shown yet cost nothing. A file that turns out not to decode draws nothing.
TEST_F(SdlGraphicsTest, APictureIsDecodedByItsFirstDrawNotItsLoad) {
    const auto dir = std::filesystem::temp_directory_path() / ("akshar_lazy_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "plate.png").string();
    g->BeginFrame(kW, kH, Color::Hex(0x996633));
    g->EndFrame();
    ASSERT_TRUE(g->SaveScreenshot(path));
    const int before = sdl::PicturesDecoded(g.get());

    auto plate = g->LoadTexture(path);
    auto unused = g->LoadTexture(path);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->width, kW);
    EXPECT_EQ(plate->height, kH);
    EXPECT_EQ(sdl::PicturesDecoded(g.get()), before) << "nothing decoded on load";
    for (int i = 0; i < 2; ++i) {
        g->BeginFrame(kW, kH, Color::Black());
        g->Draw(plate.get(), Rect{}, Box(0, 0, kW, kH), Color::White());
        g->EndFrame();
    }
    EXPECT_EQ(Pixel(Frame(), 5, 5), 0x996633u);
    EXPECT_EQ(sdl::PicturesDecoded(g.get()), before + 1) << "decoded once, on the first draw";
    unused.reset();  // dropped undrawn

    // A PNG header over a broken body: a size, then an error and nothing drawn.
    const std::string broken = (dir / "broken.png").string();
    {
        std::ifstream in(path, std::ios::binary);
        std::string head(33, '\0');
        in.read(head.data(), 33);
        std::ofstream(broken, std::ios::binary) << head << "not a picture";
    }
    Log::Clear();
    auto bad = g->LoadTexture(broken);
    ASSERT_NE(bad, nullptr);
    g->BeginFrame(kW, kH, Color::Black());
    g->Draw(bad.get(), Rect{}, Box(0, 0, kW, kH), Color::White());
    g->EndFrame();
    EXPECT_EQ(Pixel(Frame(), 5, 5), 0u);
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back().level, Log::Level::Error);
    EXPECT_EQ(Log::Lines().back().text.rfind("Cannot load image " + broken + ":", 0), 0u) << Log::Lines().back().text;
    std::filesystem::remove_all(dir);
}

// Labels and caches may hold textures after the renderer is gone (shutdown order).
TEST_F(SdlGraphicsTest, TexturesMayOutliveTheRenderer) {
    auto tex = g->RenderText("बाकी", TextStyle{});
    ASSERT_NE(tex, nullptr);
    g.reset();
    tex.reset();  // must not touch the destroyed renderer (ASan would report it)
    SUCCEED();
}

// ---- prepared draws: repeated tinted, scaled or translucent draws come from a baked copy ----

class PreparedDrawTest : public SdlGraphicsTest {
protected:
    void SetUp() override {
        SdlGraphicsTest::SetUp();
        TextStyle style;
        style.pixelSize = 36;
        style.face = FontFace::Bold;
        text = g->RenderText("अक्षर पहेली", style);  // white ink with soft, translucent edges
        ASSERT_NE(text, nullptr);
        // An opaque, detailed picture: a frame of stripes read back as a texture.
        dir = std::filesystem::temp_directory_path() / ("akshar_prep_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        g->BeginFrame(kW, kH, Color::Hex(0x204060));
        for (int i = 0; i < 16; ++i)
            g->Draw(nullptr, Rect{}, Box(i * 20.f, 0, 10, kH), Color(i / 16.f, 1 - i / 16.f, 0.5f, 1));
        g->Draw(text.get(), Rect{}, Box(5, 100, float(text->width), float(text->height)), Color::White());
        g->EndFrame();
        ASSERT_TRUE(g->SaveScreenshot((dir / "stripes.png").string()));
        stripes = g->LoadTexture((dir / "stripes.png").string());
        ASSERT_NE(stripes, nullptr);
        // The game's own art: RGBA pictures with soft, see-through edges.
        const auto art = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "assets" / "art";
        panel = g->LoadTexture((art / "panel.png").string());
        coin = g->LoadTexture((art / "coin.png").string());
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(coin, nullptr);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        SdlGraphicsTest::TearDown();
    }

    // A screen's worth of the kinds of draws the cache takes, over a busy background.
    void DrawScene() {
        const float tw = float(text->width), th = float(text->height);
        g->BeginFrame(kW, kH, Color::Hex(0x101820));
        g->Draw(stripes.get(), Rect{}, Box(0, 0, kW, kH), Color::White());                      // plain copy
        g->Draw(text.get(), Rect{}, Box(10, 10, tw, th), Color(1, 0.4f, 0.1f, 1));              // tinted text
        g->Draw(text.get(), Rect{}, Box(10, 60, tw * 1.5f, th * 2), Color(1, 1, 1, 0.6f));    // stretched, see-through
        g->Draw(stripes.get(), Rect{40, 30, 64, 48}, Box(150, 120, 150, 90), Color(1, 0.9f, 0.8f, 1));  // stretched part, tinted
        g->Draw(stripes.get(), Rect{}, Box(200, 20, 100, 60), Color::White());                  // shrunk, untinted
        g->Draw(text.get(), Rect{}, Box(20, 130, tw * 1.3f, th * 1.3f), Color::White());       // soft edges, untinted
        g->Draw(panel.get(), Rect{}, Box(30, 150, 200, 70), Color::Hex(0xFFF2D0));              // a cream row
        g->Draw(coin.get(), Rect{}, Box(250, 190, float(coin->width), float(coin->height)), Color(1, 1, 1, 0.7f));
        g->Draw(panel.get(), Rect{0, 0, 40, 40}, Box(240, 150, 30, 30), Color::White());        // a slice corner
        g->Draw(coin.get(), Rect{}, Box(280, 100, 40, 40), Color::White());                     // shrunk art
        g->Draw(nullptr, Rect{}, Box(0, 150, kW, 60), Color(0, 0, 0, 0.45f));                   // dim backdrop
        g->Draw(text.get(), Rect{}, Box(-30, 200, tw, th), Color(0.2f, 1, 0.2f, 0.8f));        // off the left edge
        g->SetClip(Rect{0, 0, 160, 120});
        g->Draw(text.get(), Rect{}, Box(100, 90, tw, th), Color(1, 1, 0, 1));                   // clipped
        g->SetClip(std::nullopt);
        g->EndFrame();
    }

    TextureRef text, stripes, panel, coin;
    std::filesystem::path dir;
};

// The copies are made and blended so that the picture is the same to the bit, whatever the
// source's pixel format, tint, scale, clip or edge.
TEST_F(PreparedDrawTest, PreparedFramesLookLikeDirectOnes) {
    sdl::SetPreparedDrawBudget(g.get(), 0);
    for (int i = 0; i < 3; ++i) DrawScene();
    const auto direct = Frame();
    EXPECT_EQ(sdl::PreparedDraws(g.get()).built, 0);

    sdl::SetPreparedDrawBudget(g.get(), std::size_t{64} << 20);
    for (int frame = 0; frame < 3; ++frame) {
        DrawScene();
        const auto px = Frame();
        int differing = 0;
        for (std::size_t i = 0; i < px.size(); ++i) differing += px[i] != direct[i];
        EXPECT_EQ(differing, 0) << "frame " << frame;
    }
    // Everything but the plain copy repeats, so everything but it is prepared.
    EXPECT_EQ(sdl::PreparedDraws(g.get()).entries, 12);
}

TEST_F(PreparedDrawTest, OnlyDrawsThatRepeatArePreparedAndIdleOnesAreFreed) {
    const float tw = float(text->width), th = float(text->height);
    auto frame = [&](float scale, bool still) {
        g->BeginFrame(kW, kH, Color::Black());
        g->Draw(text.get(), Rect{}, Box(10, 10, tw * scale, th * scale), Color(1, 0, 0, 1));  // a tween
        if (still) g->Draw(text.get(), Rect{}, Box(10, 100, tw, th), Color(0, 1, 0, 0.5f));
        g->EndFrame();
    };
    frame(1.1f, true);
    EXPECT_EQ(sdl::PreparedDraws(g.get()).built, 0) << "a draw seen once is not worth a copy";
    frame(1.2f, true);
    EXPECT_EQ(sdl::PreparedDraws(g.get()).built, 1) << "the still draw, seen twice in a row";
    for (int i = 0; i < 30; ++i) frame(1.25f + i * 0.02f, true);
    EXPECT_EQ(sdl::PreparedDraws(g.get()).built, 1) << "a scale changing every frame must not build copies";
    EXPECT_EQ(sdl::PreparedDraws(g.get()).entries, 1);
    EXPECT_EQ(sdl::PreparedDraws(g.get()).bytes, std::size_t(text->width) * text->height * 4);

    for (int i = 0; i < 70; ++i) frame(2.f + i * 0.01f, false);
    EXPECT_EQ(sdl::PreparedDraws(g.get()).entries, 0) << "unused for 60 frames: freed";
    EXPECT_EQ(sdl::PreparedDraws(g.get()).bytes, 0u);
}

TEST_F(PreparedDrawTest, TheBudgetCapsWhatIsHeldAndDrawsStillHappen) {
    const std::size_t one = 40 * 40 * 4;
    sdl::SetPreparedDrawBudget(g.get(), 4 * one);
    for (int f = 0; f < 4; ++f) {
        g->BeginFrame(kW, kH, Color::Black());
        for (int i = 0; i < 6; ++i)
            g->Draw(nullptr, Rect{}, Box(i * 50.f, 0, 40, 40), Color(1, 1, 1, 0.1f + i * 0.1f));
        g->EndFrame();
        EXPECT_LE(sdl::PreparedDraws(g.get()).bytes, 4 * one);
    }
    EXPECT_EQ(sdl::PreparedDraws(g.get()).entries, 4);
    const auto px = Frame();
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(int(Pixel(px, i * 50 + 20, 20) & 0xFF), std::lround((0.1f + i * 0.1f) * 255), 3) << i;
}

// A new texture may be given the address of a destroyed one: its copies must go with it.
TEST_F(PreparedDrawTest, DestroyingATextureDropsItsCopies) {
    for (int f = 0; f < 2; ++f) {
        g->BeginFrame(kW, kH, Color::Black());
        g->Draw(text.get(), Rect{}, Box(0, 0, float(text->width), float(text->height)), Color(1, 0, 0, 1));
        g->Draw(stripes.get(), Rect{}, Box(0, 100, 50, 50), Color::White());
        g->EndFrame();
    }
    ASSERT_EQ(sdl::PreparedDraws(g.get()).entries, 2);
    text.reset();
    EXPECT_EQ(sdl::PreparedDraws(g.get()).entries, 1);
    EXPECT_EQ(sdl::PreparedDraws(g.get()).bytes, std::size_t{50 * 50 * 4});
}

}  // namespace
