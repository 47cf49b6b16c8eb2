// Reading aloud: espeak-ng's Hindi voice into clips the mixer plays as they fill, once per text.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/Speech.h"
#include "engine/sdl/EspeakSpeech.h"
#include "engine/sdl/SdlBackend.h"

using namespace eng;

namespace {

const char* kRiddle = "छत से उल्टा लटका, दिन-रात घूमता जाए; गर्मी में सबका प्यारा, ठंडी हवा पहुँचाए।";  // 12 words
const char* kAnswer = "पंखा";

// Both figures stay 0 for an empty clip, so a clip that never filled fails the lower bounds the
// tests set.
struct Loudness {
    double rms = 0;
    double voicedShare = 0;  // samples louder than a whisper
};
// Works in raw 16-bit sample units. The samples {2000, 0, 0, 0} give an rms of sqrt(4000000 / 4) =
// 1000 and a voicedShare of 0.25. The sum is a double because a few loud squares would already
// overflow an int.
Loudness Measure(const std::vector<std::int16_t>& s) {
    Loudness l;
    // Without this an empty clip would divide by zero below and give NaN.
    if (s.empty()) return l;
    double sum = 0;
    std::size_t loud = 0;
    for (auto v : s) {
        sum += static_cast<double>(v) * v;
        if (std::abs(v) > 1000) ++loud;
    }
    l.rms = std::sqrt(sum / static_cast<double>(s.size()));
    l.voicedShare = static_cast<double>(loud) / static_cast<double>(s.size());
    return l;
}

// Swaps the process-wide audio service for a recorder and puts back both audio and speech
// afterwards, so a test may install its own services without leaking them into the next one.
class SpeechTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        savedAudio = Audio();
        savedSpeech = Speech();
        SetAudio(&audio);
        World::Get().Reset();
    }
    void TearDown() override {
        // The world is emptied before the services are put back, so the test's objects go away
        // while its own audio is still installed.
        World::Get().Reset();
        SetSpeech(savedSpeech);
        SetAudio(savedAudio);
        Log::SetEcho(true);
    }
    RecordingAudio audio;
    IAudio* savedAudio = nullptr;
    ISpeech* savedSpeech = nullptr;
};

// Speak returns while the clip is still filling. What was played is therefore checked at once, but
// length and loudness only after WaitComplete.
TEST_F(SpeechTest, HindiRiddleBecomesAClipOfPlausibleLengthWithSoundInIt) {
    auto speech = sdl::MakeEspeakSpeech();
    ASSERT_TRUE(speech->available()) << "espeak-ng-data has the Hindi voice (scripts/setup installs it)";
    VoiceClipRef riddle = speech->Speak(kRiddle, 0.8f);
    ASSERT_NE(riddle, nullptr);
    EXPECT_EQ(audio.voices, std::vector<std::string>{kRiddle}) << "played at once, while it is synthesised";
    EXPECT_EQ(audio.voice, riddle);
    EXPECT_FLOAT_EQ(audio.voiceVolume, 0.8f);
    // The length and samples keep growing until synthesis ends, so nothing measured before this
    // wait would be final.
    ASSERT_TRUE(riddle->WaitComplete(10));
    EXPECT_FALSE(riddle->failed());

    // Twelve words at a reading pace: between a quarter and a whole second each.
    EXPECT_GT(riddle->seconds(), 12 * 0.25);
    // Together the two bounds allow 3 to 12 seconds.
    EXPECT_LT(riddle->seconds(), 12 * 1.0);
    auto loud = Measure(riddle->Samples());
    // 500 is about 1.5% of the 16-bit full scale of 32767: low enough for quiet speech, yet out of
    // reach for silence.
    EXPECT_GT(loud.rms, 500) << "not silence";
    EXPECT_GT(loud.voicedShare, 0.2);

    // A one-word answer is a short clip: the length follows the text, it is not a fixed sound.
    VoiceClipRef answer = speech->Speak(kAnswer);
    ASSERT_TRUE(answer->WaitComplete(10));
    EXPECT_GT(answer->seconds(), 0.2);
    EXPECT_LT(answer->seconds(), 1.5);
    EXPECT_GT(riddle->seconds(), 4 * answer->seconds());
    EXPECT_GT(Measure(answer->Samples()).rms, 500);

    // Blank text yields no clip at all, so a caller must be ready for null even when the voice is
    // available.
    EXPECT_EQ(speech->Speak("  "), nullptr);
    EXPECT_EQ(speech->Speak(""), nullptr);
}

// Clips are shared by text: a repeated request gets the same clip object, whether the first
// synthesis is still running or already done. Playing is counted apart from synthesis, so three
// calls give three plays and one synthesis.
TEST_F(SpeechTest, TheSameTextIsSynthesisedOncePerSession) {
    auto speech = sdl::MakeEspeakSpeech();
    ASSERT_TRUE(speech->available());
    VoiceClipRef first = speech->Speak(kAnswer);
    VoiceClipRef again = speech->Speak(kAnswer);  // before the first one finished
    ASSERT_TRUE(first->WaitComplete(10));
    VoiceClipRef later = speech->Speak(kAnswer);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, later);
    EXPECT_EQ(speech->synthesisCount(), 1);
    EXPECT_EQ(audio.voices.size(), 3u) << "each tap still plays it";
    speech->Speak(kRiddle);
    EXPECT_EQ(speech->synthesisCount(), 2);
    // The riddle was the last text spoken, so audio.voice holds its clip. Prepare must hand back
    // that same clip and leave the count at 2.
    EXPECT_EQ(speech->Prepare(kRiddle), audio.voice);
    EXPECT_EQ(speech->synthesisCount(), 2);
}

TEST_F(SpeechTest, MutingTheSourceStopsTheVoiceAndKeepsItSilent) {
    auto speech = sdl::MakeEspeakSpeech();
    // AudioSource::Speak is given no service, so the one under test has to be installed globally
    // first.
    SetSpeech(speech.get());
    auto* go = GameObject::Create("Sounds");
    auto* source = go->AddComponent<AudioSource>();
    source->volume = 0.6f;

    ASSERT_TRUE(source->Speak(kRiddle));
    EXPECT_TRUE(speech->speaking());
    EXPECT_FLOAT_EQ(audio.voiceVolume, 0.6f);
    source->SetMute(true);
    EXPECT_EQ(audio.voice, nullptr) << "muting stops the voice";
    EXPECT_FALSE(speech->speaking());
    // A muted source reports false and passes nothing on, which is why the recorder still lists
    // only the riddle.
    EXPECT_FALSE(source->Speak(kAnswer));
    EXPECT_EQ(audio.voices, std::vector<std::string>{kRiddle}) << "nothing plays while muted";
    source->SetMute(false);
    EXPECT_TRUE(source->Speak(kAnswer));

    // A source that goes away takes its reading with it.
    GameObject::DestroyImmediate(go);
    EXPECT_EQ(audio.voice, nullptr);
}

// Covers two ways to have no voice: a synthesiser asked for an unknown voice, and the null
// service. Both answer null instead of an empty clip, and the recorder sees no play.
TEST_F(SpeechTest, WithoutTheVoiceNothingIsOfferedOrPlayed) {
    auto missing = MakeSpeechService(sdl::MakeEspeakSynthesizer("no-such-voice"));
    EXPECT_FALSE(missing->available());
    EXPECT_EQ(missing->Speak(kRiddle), nullptr);
    EXPECT_FALSE(missing->speaking());
    auto none = MakeNullSpeech();
    EXPECT_FALSE(none->available());
    EXPECT_EQ(none->Speak(kRiddle), nullptr);
    EXPECT_TRUE(audio.voices.empty());
}

// A synthesiser that takes its time: chunks of a loud tone with pauses between them.
class SlowSynth : public ISynthesizer {
public:
    // Atomic because the test reads it while synthesis is still running. It stays false when the
    // sink stops the work early.
    std::atomic<bool> finished{false};
    bool Open() override { return true; }
    int sampleRate() const override { return 22050; }
    // Each chunk is 2205 samples, 0.1 s at 22050 Hz, so ten chunks make one second of sound in
    // roughly 0.6 s of sleeping. Sound is thus made faster than it is played, but slowly enough to
    // be heard before the end.
    bool Synthesize(const std::string&, const std::function<bool(const std::int16_t*, std::size_t)>& sink) override {
        std::vector<std::int16_t> tone(2205);
        for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>(8000 * std::sin(i * 0.125));
        for (int chunk = 0; chunk < 10; ++chunk) {
            if (!sink(tone.data(), tone.size())) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        finished = true;
        return true;
    }
};

// The real mixer on the dummy device: what it mixes is tapped after the mix.
class MixerSpeechTest : public SpeechTest {
protected:
    // The counters are static because the post-mix hook is a plain function without a fixture.
    // They run on across tests, so only differences between two readings mean anything.
    static std::atomic<long>& Loud() {
        static std::atomic<long> n{0};
        return n;
    }
    static std::atomic<long>& Blocks() {
        static std::atomic<long> n{0};
        return n;
    }
    // Runs on the mixer's audio thread. len is in bytes, hence len / 2 samples of 16 bits.
    static void Tap(void*, Uint8* stream, int len) {
        auto* s = reinterpret_cast<std::int16_t*>(stream);
        long loud = 0;
        for (int i = 0; i < len / 2; ++i)
            if (std::abs(s[i]) > 500) ++loud;
        Loud() += loud;
        // Counted after the loud samples, so a reader that sees the new block also sees what was
        // loud in it.
        ++Blocks();
    }
    void SetUp() override {
        SpeechTest::SetUp();
        // The last argument 0 keeps a driver already chosen in the environment. This must come
        // before SDL is initialised, when the driver is picked.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_TRUE(sdl::InitHeadlessLibraries());
        mixer = sdl::MakeMixerAudio();
        if (!sdl::AudioDeviceOpen(mixer.get())) GTEST_SKIP() << "no audio device";
        SetAudio(mixer.get());
        Mix_SetPostMix(&Tap, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, so the mixer may be null or have no
        // open device here.
        if (mixer && sdl::AudioDeviceOpen(mixer.get())) Mix_SetPostMix(nullptr, nullptr);
        // The global pointer moves off the mixer before the mixer is destroyed.
        SetAudio(&audio);
        mixer.reset();
        SpeechTest::TearDown();
    }
    // Waits until the mixer has produced `blocks` more buffers; returns the loud samples in them.
    long LoudOver(int blocks) {
        long startLoud = Loud(), start = Blocks();
        // Gives up after 400 waits of 5 ms, about two seconds, so a stalled device cannot hang the
        // test. The result then covers fewer blocks than asked for.
        for (int i = 0; i < 400 && Blocks() < start + blocks; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Loud() - startLoud;
    }
    std::unique_ptr<IAudio> mixer;
};

TEST_F(MixerSpeechTest, TheMixerPlaysTheVoiceWhileItIsStillBeingMade) {
    auto synth = std::make_unique<SlowSynth>();
    // Ownership moves into the service below. This plain pointer stays usable only as long as the
    // service keeps the synthesiser.
    SlowSynth* slow = synth.get();
    auto speech = MakeSpeechService(std::move(synth));
    EXPECT_EQ(LoudOver(3), 0) << "silence before anything is read";
    VoiceClipRef clip = speech->Speak("धीमा");
    ASSERT_TRUE(clip->WaitSamples(1, 2));
    EXPECT_GT(LoudOver(4), 0);
    EXPECT_FALSE(slow->finished) << "heard before synthesis ended";
    EXPECT_TRUE(speech->speaking());
    ASSERT_TRUE(clip->WaitComplete(5));
    // The whole clip plays out (about a second), then the voice channel falls quiet.
    for (int i = 0; i < 300 && speech->speaking(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The loop above allows three seconds for a one-second clip, so reaching its limit shows up as
    // a failure here.
    EXPECT_FALSE(speech->speaking());
    EXPECT_EQ(LoudOver(3), 0);
}

TEST_F(MixerSpeechTest, MutingSilencesTheMixedVoice) {
    auto speech = sdl::MakeEspeakSpeech();
    SetSpeech(speech.get());
    auto* source = GameObject::Create("Sounds")->AddComponent<AudioSource>();
    ASSERT_TRUE(source->Speak(kRiddle));
    EXPECT_GT(LoudOver(8), 0) << "the riddle is heard";
    source->SetMute(true);
    LoudOver(1);  // the buffer being mixed when the mute came
    EXPECT_EQ(LoudOver(4), 0) << "silent after muting";
    EXPECT_FALSE(speech->speaking());
}

}  // namespace
