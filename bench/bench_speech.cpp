// Reading a riddle aloud: time from the speak call to the first audible samples leaving the
// mixer (SDL_mixer on the dummy audio device, which pulls buffers at the real rate), for texts
// not yet synthesised and for ones read before; and what synthesising the longest riddle of the
// catalogue costs on the synthesiser's thread.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>
#include <utf8cpp/utf8.h>

#include "BenchMain.h"
#include "engine/Audio.h"
#include "engine/Log.h"
#include "engine/Speech.h"
#include "engine/sdl/EspeakSpeech.h"
#include "engine/sdl/SdlBackend.h"

namespace {

using namespace eng;
using Clock = std::chrono::steady_clock;

std::vector<std::string> Riddles() {
    std::ifstream f(std::string(AKSHAR_SOURCE_ASSETS) + "/Hindi.json");
    std::stringstream ss;
    ss << f.rdbuf();
    std::vector<std::string> out;
    const auto catalogue = nlohmann::json::parse(ss.str());
    for (auto& [k, section] : catalogue.items())
        for (auto& level : section["Levels"]) out.push_back(level["questionText"].get<std::string>());
    return out;
}

// The first loud sample after `armed` was set, stamped on the audio thread.
std::atomic<bool> g_armed{false};
std::atomic<long long> g_heardAt{0};
void Tap(void*, Uint8* stream, int len) {
    if (!g_armed) return;
    auto* s = reinterpret_cast<std::int16_t*>(stream);
    for (int i = 0; i < len / 2; ++i)
        if (std::abs(s[i]) > 500) {
            g_heardAt = Clock::now().time_since_epoch().count();
            g_armed = false;
            return;
        }
}

struct Rig {
    std::unique_ptr<IAudio> mixer;
    std::unique_ptr<ISpeech> speech;
    bool ok = false;
    Rig() {
        Log::SetEcho(false);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (!sdl::InitHeadlessLibraries()) return;
        mixer = sdl::MakeMixerAudio();
        if (!sdl::AudioDeviceOpen(mixer.get())) return;
        SetAudio(mixer.get());
        Mix_SetPostMix(&Tap, nullptr);
        speech = sdl::MakeEspeakSpeech();
        ok = speech->available();
    }
    // Seconds from the call to the first audible output.
    double SpeakAndListen(const std::string& text) {
        speech->Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));  // the silence of the stop reaches the tap
        g_heardAt = 0;
        g_armed = true;
        const auto start = Clock::now();
        speech->Speak(text);
        while (g_heardAt == 0 && Clock::now() - start < std::chrono::seconds(3)) std::this_thread::sleep_for(std::chrono::microseconds(200));
        g_armed = false;
        if (g_heardAt == 0) return 3;
        return std::chrono::duration<double>(Clock::time_point(Clock::duration(g_heardAt.load())) - start).count();
    }
};
Rig& TheRig() {
    static Rig r;
    return r;
}

void Report(benchmark::State& state, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return;
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
}

// Each iteration reads a riddle never read before in this process.
void BM_SpeakToFirstSoundNewText(benchmark::State& state) {
    Rig& rig = TheRig();
    if (!rig.ok) {
        state.SkipWithError("no audio device or no Hindi voice");
        return;
    }
    static const std::vector<std::string> riddles = Riddles();
    static std::size_t next = 0;
    std::vector<double> ms;
    for (auto _ : state) {
        const std::size_t i = next++;
        std::string text = riddles[i % riddles.size()];
        if (i >= riddles.size()) text += " " + std::to_string(i);  // still a text not read before
        const double s = rig.SpeakAndListen(text);
        state.SetIterationTime(s);
        ms.push_back(s * 1000);
    }
    Report(state, ms);
}
BENCHMARK(BM_SpeakToFirstSoundNewText)->UseManualTime()->Iterations(benchmain::Iterations(40))->Unit(benchmark::kMillisecond);

// The same riddle again: played from memory.
void BM_SpeakToFirstSoundReadBefore(benchmark::State& state) {
    Rig& rig = TheRig();
    if (!rig.ok) {
        state.SkipWithError("no audio device or no Hindi voice");
        return;
    }
    const std::string text = Riddles().front();
    rig.speech->Prepare(text)->WaitComplete(5);
    std::vector<double> ms;
    for (auto _ : state) {
        const double s = rig.SpeakAndListen(text);
        state.SetIterationTime(s);
        ms.push_back(s * 1000);
    }
    Report(state, ms);
}
BENCHMARK(BM_SpeakToFirstSoundReadBefore)->UseManualTime()->Iterations(benchmain::Iterations(40))->Unit(benchmark::kMillisecond);

// Synthesis alone, on the longest riddle: the whole clip, and its first chunk.
void BM_SynthesizeLongestRiddle(benchmark::State& state) {
    Rig& rig = TheRig();
    if (!rig.ok) {
        state.SkipWithError("no audio device or no Hindi voice");
        return;
    }
    rig.speech.reset();  // the synthesiser below uses espeak-ng alone
    std::string longest;
    std::size_t most = 0;
    for (auto& r : Riddles())
        if (std::size_t n = utf8::distance(r.begin(), r.end()); n > most) most = n, longest = r;
    auto synth = sdl::MakeEspeakSynthesizer("hi");
    if (!synth->Open()) {
        state.SkipWithError("no Hindi voice");
        return;
    }
    double firstMs = 0, audioSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        bool first = true;
        std::size_t samples = 0;
        synth->Synthesize(longest, [&](const std::int16_t*, std::size_t n) {
            if (first) firstMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            first = false;
            samples += n;
            return true;
        });
        audioSeconds = static_cast<double>(samples) / synth->sampleRate();
    }
    state.counters["first_chunk_ms"] = firstMs;
    state.counters["audio_s"] = audioSeconds;
    state.counters["code_points"] = static_cast<double>(most);
    rig.speech = sdl::MakeEspeakSpeech();
}
BENCHMARK(BM_SynthesizeLongestRiddle)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchmain::Run(argc, argv); }
