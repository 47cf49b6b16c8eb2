// Letterbox maths, the browser's address rules, haptics records and the mixer backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "engine/Log.h"
#include "engine/sdl/SdlBackend.h"

namespace {

using namespace eng;

// Wider than 9:16: the largest 9:16 rectangle, bars left and right. Taller, as today's phones
// are (up to 9:21): the whole window, no bars. Taller still: 9:21, bars top and bottom.
TEST(SdlLetterbox, WideWindowsGetBarsTallPhonesAreFilled) {
    struct Case {
        int w, h;
        sdl::Letterbox box;
    } cases[] = {
        {450, 800, {0, 0, 450, 800}},      // exact
        {900, 1600, {0, 0, 900, 1600}},    // exact, scaled
        {1000, 800, {275, 0, 450, 800}},   // wide: bars left and right
        {450, 1000, {0, 0, 450, 1000}},    // 9:20 phone: filled
        {1080, 2400, {0, 0, 1080, 2400}},  // 9:20 at device pixels
        {360, 740, {0, 0, 360, 740}},      // the browser tests' phone
        {1080, 2520, {0, 0, 1080, 2520}},  // 9:21, the tallest filled
        {450, 1200, {0, 75, 450, 1050}},   // taller than 9:21: bars top and bottom
        {1920, 1080, {656, 0, 607, 1080}}, // landscape monitor, 1080 * 9 / 16 = 607.5 rounds down
        {451, 800, {0, 0, 450, 800}},      // one pixel too wide: floor keeps it inside
        {1, 1, {0, 0, 1, 1}},              // degenerate window still gives a drawable view
        {0, 800, {0, 0, 0, 0}},            // minimised
    };
    for (const auto& c : cases) {
        const auto b = sdl::ComputeLetterbox(c.w, c.h);
        EXPECT_EQ(b, c.box) << c.w << "x" << c.h << " -> " << b.x << "," << b.y << " " << b.w << "x" << b.h;
        if (c.w > 0 && c.h > 0) {
            EXPECT_LE(b.x + b.w, c.w);
            EXPECT_LE(b.y + b.h, c.h);
        }
    }
}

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
    std::vector<std::string> launched;
    auto browser = sdl::MakeBrowserWithOpener([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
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
        Log::Clear();
        launched.clear();
        EXPECT_EQ(browser->Open(c.url), c.opens) << c.url;
        EXPECT_EQ(launched.size(), c.opens ? 1u : 0u) << c.url;
        EXPECT_EQ(Log::Lines().empty(), c.opens) << "a refusal is logged as an error: " << c.url;
        if (!c.opens) {
            EXPECT_EQ(Log::Lines().back().level, Log::Level::Error);
        }
    }
    EXPECT_EQ(browser->opened,
              (std::vector<std::string>{"https://example.com/privacy", "http://example.com", "HTTPS://Example.com/a?b=c"}));

    // A launcher failure is reported as a failure, not as success.
    auto broken = sdl::MakeBrowserWithOpener([](const std::string&) { return false; });
    Log::Clear();
    EXPECT_FALSE(broken->Open("https://example.com"));
    EXPECT_FALSE(Log::Lines().empty());
    Log::SetEcho(true);
}

TEST(SdlHaptics, EveryCallIsRecordedWithoutAController) {
    auto h = MakeDesktopHaptics();
    EXPECT_TRUE(h->SupportsPredefinedEffects());
    h->PlayPredefined(0);
    h->HeavyImpact();
    h->PlayPredefined(5);
    EXPECT_EQ(h->calls, (std::vector<std::string>{"effect 0", "heavy", "effect 5"}));
}

// The desktop clipboard hands the text to SDL; without a video subsystem SDL refuses, and the
// refusal is told rather than taken for a copy.
TEST(SdlClipboard, TextReachesSdlsClipboardAndARefusalIsReported) {
    auto c = MakeDesktopClipboard();
    const std::string line = "अक्षर · आज की पहेली · 🟩🟨";
    Log::SetEcho(false);
    Log::Clear();
    EXPECT_FALSE(c->SetText(line));
    EXPECT_TRUE(std::any_of(Log::Lines().begin(), Log::Lines().end(),
                            [](const Log::Line& l) { return l.text.rfind("SDL_SetClipboardText failed", 0) == 0; }));
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string before = driver ? driver : "";
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_TRUE(c->SetText(line));
    char* back = SDL_GetClipboardText();
    EXPECT_EQ(std::string(back ? back : ""), line);
    SDL_free(back);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (driver) ::setenv("SDL_VIDEODRIVER", before.c_str(), 1); else ::unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(c->copied, (std::vector<std::string>{line, line}));
    Log::SetEcho(true);
}

// A minimal valid WAV: 16-bit mono silence, 10 ms unless told.
std::string WriteWav(const std::filesystem::path& path, std::uint32_t samples = 441) {
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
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
        dir = std::filesystem::temp_directory_path() / ("akshar_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        wav = WriteWav(dir / "blup.wav");
        std::ofstream(dir / "notes.txt") << "not a sound";
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        Log::SetEcho(true);
    }
    // Loading: a sound file makes a named clip; a missing file or one that is not a sound
    // makes none and one error line each.
    void CheckLoads(IAudio& audio) {
        auto clip = audio.Load(wav);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name, "blup.wav");
        Log::Clear();
        EXPECT_EQ(audio.Load((dir / "missing.wav").string()), nullptr);
        EXPECT_EQ(audio.Load((dir / "notes.txt").string()), nullptr);
        EXPECT_EQ(Log::Lines().size(), 2u);
        for (const auto& l : Log::Lines()) EXPECT_EQ(l.level, Log::Level::Error);
    }
    std::filesystem::path dir;
    std::string wav;
};

// Read back from SDL_mixer itself: which channels play what, at which volume.
int ChannelsPlaying() { return Mix_Playing(-1); }
// The mixer knows a channel's age to the millisecond: effects a little apart have one oldest.
void Apart() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

TEST_F(SdlAudioTest, MixerPlaysEffectsOnSixteenChannelsTheOldestGivingWay) {
    ASSERT_TRUE(sdl::InitHeadlessLibraries());
    auto audio = sdl::MakeMixerAudio();
    ASSERT_TRUE(sdl::AudioDeviceOpen(audio.get())) << "SDL_AUDIODRIVER=dummy opens a device";
    CheckLoads(*audio);
    // Clips of a few seconds, so none ends while the test looks.
    auto hum = audio->Load(WriteWav(dir / "hum.wav", 44100 * 4));
    auto blip = audio->Load(WriteWav(dir / "blip.wav", 44100 * 4));
    auto tune = audio->Load(WriteWav(dir / "tune.wav", 44100 * 4));
    ASSERT_TRUE(hum && blip && tune);
    // 16 channels for effects and one more kept for the voice that reads riddles aloud.
    ASSERT_EQ(Mix_AllocateChannels(-1), 17);
    ASSERT_EQ(ChannelsPlaying(), 0);

    // One effect: one channel, at its volume.
    audio->PlayOneShot(*hum, 0.5f);
    ASSERT_EQ(ChannelsPlaying(), 1);
    int oldest = -1;
    for (int c = 0; c < 16; ++c)
        if (Mix_Playing(c)) oldest = c;
    ASSERT_GE(oldest, 0);
    EXPECT_EQ(Mix_Volume(oldest, -1), 64);
    Mix_Chunk* humChunk = Mix_GetChunk(oldest);
    ASSERT_NE(humChunk, nullptr);

    // Effects overlap up to the 16 channels.
    for (int i = 0; i < 15; ++i) {
        Apart();
        audio->PlayOneShot(*hum, 1.f);
    }
    EXPECT_EQ(ChannelsPlaying(), 16);
    for (int c = 0; c < 16; ++c) EXPECT_EQ(Mix_GetChunk(c), humChunk) << "channel " << c;

    // All busy: the next effect still plays, on the oldest effect's channel.
    Apart();
    audio->PlayOneShot(*blip, 0.25f);
    EXPECT_EQ(ChannelsPlaying(), 16);
    Mix_Chunk* blipChunk = Mix_GetChunk(oldest);
    EXPECT_NE(blipChunk, humChunk) << "the oldest effect did not give way";
    EXPECT_EQ(Mix_Volume(oldest, -1), 32);
    int humsLeft = 0;
    for (int c = 0; c < 16; ++c) humsLeft += Mix_GetChunk(c) == humChunk && Mix_Playing(c) ? 1 : 0;
    EXPECT_EQ(humsLeft, 15) << "more than one effect was stopped for the new one";
    // 41 in all: each new one replaces one, never more.
    for (int i = 0; i < 24; ++i) {
        Apart();
        audio->PlayOneShot(*blip, 1.f);
    }
    EXPECT_EQ(ChannelsPlaying(), 16);
    int blips = 0;
    for (int c = 0; c < 16; ++c) blips += Mix_GetChunk(c) == blipChunk ? 1 : 0;
    EXPECT_EQ(blips, 16) << "the 25 newest effects hold every channel";
    EXPECT_EQ(Mix_Playing(16), 0) << "an effect took the voice's channel";

    // Music is one stream beside the effects, at its volume; 0 mutes it, stop ends it.
    audio->PlayMusic(*tune, true, 0.7f);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 90);
    EXPECT_EQ(ChannelsPlaying(), 16);
    audio->SetMusicVolume(0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    audio->StopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);

    auto kept = audio->Load(wav);
    audio.reset();  // clips may outlive the mixer
    kept.reset();
}

TEST_F(SdlAudioTest, WithoutADeviceTheSilentBackendStillChecksClips) {
    ASSERT_TRUE(sdl::InitHeadlessLibraries());
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto audio = sdl::MakeMixerAudio();
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(sdl::AudioDeviceOpen(audio.get()));
    CheckLoads(*audio);
}

}  // namespace
