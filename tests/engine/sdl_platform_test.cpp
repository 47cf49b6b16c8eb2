// Letterbox maths, the browser's address rules, haptics records and the mixer backend.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/Log.h"
#include "engine/sdl/SdlBackend.h"

namespace {

using namespace eng;

// Worked through for 1000x800: the height allows a width of 800 * 9 / 16 = 450, and the remaining
// 550 px split into bars of 275. At 450x1000 the width is the limit, giving a height of 800 and
// bars of 100. Odd leftovers round down too: (1920 - 607) / 2 = 656.5 becomes 656.
TEST(SdlLetterbox, LargestNineBySixteenRectangleCentred) {
    struct Case {
        int w, h;
        sdl::Letterbox box;
    } cases[] = {
        {450, 800, {0, 0, 450, 800}},      // exact
        {900, 1600, {0, 0, 900, 1600}},    // exact, scaled
        {1000, 800, {275, 0, 450, 800}},   // wide: bars left and right
        {450, 1000, {0, 100, 450, 800}},   // tall: bars top and bottom
        {1920, 1080, {656, 0, 607, 1080}}, // landscape monitor, 1080 * 9 / 16 = 607.5 rounds down
        {451, 800, {0, 0, 450, 800}},      // one pixel too wide: floor keeps it inside
        {1, 1, {0, 0, 1, 1}},              // degenerate window still gives a drawable view
        {0, 800, {0, 0, 0, 0}},            // minimised
    };
    for (const auto& c : cases) {
        const auto b = sdl::ComputeLetterbox(c.w, c.h);
        EXPECT_EQ(b, c.box) << c.w << "x" << c.h << " -> " << b.x << "," << b.y << " " << b.w << "x" << b.h;
        // For a window with any area, the box may not stick out on the right or at the bottom.
        if (c.w > 0 && c.h > 0) {
            EXPECT_LE(b.x + b.w, c.w);
            EXPECT_LE(b.y + b.h, c.h);
        }
    }
}

// The box origin is subtracted first, then the result is scaled by view size over box size. Window
// point (500, 400) becomes (225, 400), and doubles to (450, 800) for a 900x1600 view. Nothing is
// clamped, so a point over the left bar gives 100 - 275 = -175 and can be told apart from one
// inside the view.
TEST(SdlLetterbox, WindowPointsMapIntoViewPixels) {
    const sdl::Letterbox box{275, 0, 450, 800};
    struct Case {
        Vec2 window;
        int viewW, viewH;
        Vec2 view;
    } cases[] = {
        {{275, 0}, 450, 800, {0, 0}},
        {{725, 800}, 450, 800, {450, 800}},
        {{500, 400}, 450, 800, {225, 400}},
        {{500, 400}, 900, 1600, {450, 800}},  // view rendered at twice the box size
        {{100, 400}, 450, 800, {-175, 400}},  // over the left bar: outside the view
    };
    for (const auto& c : cases) {
        const Vec2 v = sdl::WindowToView(c.window, box, c.viewW, c.viewH);
        EXPECT_FLOAT_EQ(v.x, c.view.x);
        EXPECT_FLOAT_EQ(v.y, c.view.y);
    }
}

TEST(SdlBrowser, OpensOnlyWebAddresses) {
    Log::SetEcho(false);
    // Collects what the opener is really handed, so a refused address can be shown never to have
    // reached it.
    std::vector<std::string> launched;
    auto browser = sdl::MakeBrowserWithOpener([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    // The scheme is matched without regard to case but must be complete, so httpsx fails. A host
    // has to follow the slashes, and white space is refused at the front, in the middle and as a
    // line break.
    struct Case {
        std::string url;
        bool opens;
    } cases[] = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/a?b=c", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/x", false},
        {"mailto:a@b.c", false},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--flag", false},
        {" https://example.com", false},
        {"httpsx://example.com", false},
    };
    for (const auto& c : cases) {
        // Log and launch list are emptied for each row, so that every address is judged by its own
        // effects.
        Log::Clear();
        launched.clear();
        EXPECT_EQ(browser->Open(c.url), c.opens) << c.url;
        EXPECT_EQ(launched.size(), c.opens ? 1u : 0u) << c.url;
        EXPECT_EQ(Log::Lines().empty(), c.opens) << "a refusal is logged as an error: " << c.url;
        if (!c.opens) {
            EXPECT_EQ(Log::Lines().back().level, Log::Level::Error);
        }
    }
    // This record is not cleared between rows. It holds just the accepted addresses, in order and
    // with their capitals kept.
    EXPECT_EQ(browser->opened,
              (std::vector<std::string>{"https://example.com/privacy", "http://example.com", "HTTPS://Example.com/a?b=c"}));

    // A launcher failure is reported as a failure, not as success.
    auto broken = sdl::MakeBrowserWithOpener([](const std::string&) { return false; });
    Log::Clear();
    EXPECT_FALSE(broken->Open("https://example.com"));
    EXPECT_FALSE(Log::Lines().empty());
    // Echo is a global log setting that this test turned off, so it is turned on again for the
    // tests that follow.
    Log::SetEcho(true);
}

// Calls are kept as text in the order made: a predefined effect as "effect" and its number, a
// heavy impact as "heavy".
TEST(SdlHaptics, EveryCallIsRecordedWithoutAController) {
    auto h = MakeDesktopHaptics();
    EXPECT_TRUE(h->SupportsPredefinedEffects());
    h->PlayPredefined(0);
    h->HeavyImpact();
    h->PlayPredefined(5);
    EXPECT_EQ(h->calls, (std::vector<std::string>{"effect 0", "heavy", "effect 5"}));
}

// A minimal valid WAV: 16-bit mono, a few samples of silence.
std::string WriteWav(const std::filesystem::path& path) {
    // At 44100 samples a second, 441 samples last 10 ms and take 882 bytes.
    const std::uint32_t samples = 441, dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of remaining header plus
    // 882 of data make 918.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    // The format block is 16 bytes long: PCM, one channel, the sample rate, 88200 bytes a second,
    // 2 bytes per sample frame and 16 bits per sample. The fields must keep this order.
    u32(16);
    u16(1);
    u16(1);
    u32(44100);
    u32(44100 * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i) u16(0);
    return path.string();
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The process id in the name keeps test processes that run side by side out of each
        // other's folder.
        dir = std::filesystem::temp_directory_path() / ("akshar_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        wav = WriteWav(dir / "blup.wav");
        std::ofstream(dir / "notes.txt") << "not a sound";
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        Log::SetEcho(true);
    }
    // Both audio tests run this, so the backend with a device and the silent one must accept and
    // reject the same files.
    void CheckClips(IAudio& audio) {
        auto clip = audio.Load(wav);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, "blup.wav");
        audio.PlayOneShot(*clip, 0.5f);
        for (int i = 0; i < 40; ++i) audio.PlayOneShot(*clip, 1.f);  // more than the 16 channels
        audio.PlayMusic(*clip, true, 0.7f);
        audio.SetMusicVolume(0);
        audio.StopMusic();

        Log::Clear();
        EXPECT_EQ(audio.Load((dir / "missing.wav").string()), nullptr);
        EXPECT_EQ(audio.Load((dir / "notes.txt").string()), nullptr);
        // A missing file and a file that is not a sound must each leave exactly one error line.
        EXPECT_EQ(Log::Lines().size(), 2u);
        for (const auto& l : Log::Lines()) EXPECT_EQ(l.level, Log::Level::Error);
    }
    std::filesystem::path dir;
    std::string wav;
};

TEST_F(SdlAudioTest, MixerLoadsAndPlaysClips) {
    ASSERT_TRUE(sdl::InitHeadlessLibraries());
    auto audio = sdl::MakeMixerAudio();
    EXPECT_TRUE(sdl::AudioDeviceOpen(audio.get())) << "SDL_AUDIODRIVER=dummy opens a device";
    CheckClips(*audio);
    auto kept = audio->Load(wav);
    audio.reset();  // clips may outlive the mixer
    kept.reset();
}

TEST_F(SdlAudioTest, WithoutADeviceTheSilentBackendStillChecksClips) {
    ASSERT_TRUE(sdl::InitHeadlessLibraries());
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // The value is copied before setenv, which may invalidate the pointer from getenv. Afterwards
    // that pointer is only tested for null.
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto audio = sdl::MakeMixerAudio();
    // The variable is put back right after the mixer is made and before any check, so a failing
    // check cannot leave the false driver name behind for later tests.
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(sdl::AudioDeviceOpen(audio.get()));
    CheckClips(*audio);
}

}  // namespace
