#include "engine/sdl/EspeakSpeech.h"

#include <espeak-ng/speak_lib.h>

#include <cstring>
#include <mutex>
#include <string>

#include "engine/Log.h"

namespace eng::sdl {

namespace {

// espeak-ng is one global instance, and it cannot start again once terminated (it hangs):
// it starts once per process, stays up until exit, and its calls take turns.
std::mutex& EspeakMutex() {
    static std::mutex m;
    return m;
}
int gRate = 0;  // under EspeakMutex; 0 before the start, -1 when it failed

using Sink = std::function<bool(const std::int16_t*, std::size_t)>;

int OnSamples(short* wav, int count, espeak_EVENT* events) {
    auto* sink = events ? static_cast<const Sink*>(events->user_data) : nullptr;
    if (!sink || !wav || count <= 0) return 0;
    return (*sink)(reinterpret_cast<const std::int16_t*>(wav), static_cast<std::size_t>(count)) ? 0 : 1;
}

class EspeakSynthesizer : public ISynthesizer {
public:
    explicit EspeakSynthesizer(std::string voice) : voice_(std::move(voice)) {}

    bool Open() override {
        std::lock_guard<std::mutex> lock(EspeakMutex());
        if (gRate == 0) {
            // 60 ms chunks: the first one reaches the mixer long before the words would end.
            gRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 60, nullptr, espeakINITIALIZE_DONT_EXIT);
            if (gRate <= 0) {
                gRate = -1;
                Log::Info("espeak-ng could not start (voice data missing?)");
            } else {
                espeak_SetSynthCallback(&OnSamples);
            }
        }
        if (gRate < 0) return false;
        rate_ = gRate;
        espeak_VOICE wanted{};
        wanted.languages = voice_.c_str();
        ok_ = espeak_SetVoiceByProperties(&wanted) == EE_OK && Matches();
        return ok_;
    }

    int sampleRate() const override { return rate_; }

    bool Synthesize(const std::string& text, const Sink& sink) override {
        if (!ok_) return false;
        std::lock_guard<std::mutex> lock(EspeakMutex());
        // Another service may have changed the voice in between.
        espeak_VOICE wanted{};
        wanted.languages = voice_.c_str();
        if (espeak_SetVoiceByProperties(&wanted) != EE_OK) return false;
        // A little slower than espeak's default: the riddles are read to children too.
        espeak_SetParameter(espeakRATE, 150, 0);
        bool abandoned = false;
        Sink local = [&](const std::int16_t* s, std::size_t n) {
            if (!sink(s, n)) abandoned = true;
            return !abandoned;
        };
        const espeak_ERROR e = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                                            nullptr, &local);
        if (e != EE_OK) return false;
        return espeak_Synchronize() == EE_OK && !abandoned;
    }

private:
    // espeak falls back to another language for an unknown one; only the asked one counts.
    bool Matches() const {
        const espeak_VOICE* v = espeak_GetCurrentVoice();
        if (!v || !v->languages) return false;
        // languages: a priority byte, then the language name, repeated; the first is enough.
        const std::string lang = v->languages + 1;
        return lang == voice_ || lang.rfind(voice_ + "-", 0) == 0;
    }

    std::string voice_;
    int rate_ = 0;
    bool ok_ = false;
};

}  // namespace

std::unique_ptr<ISynthesizer> MakeEspeakSynthesizer(const char* voice) { return std::make_unique<EspeakSynthesizer>(voice); }

std::unique_ptr<ISpeech> MakeEspeakSpeech() { return MakeSpeechService(MakeEspeakSynthesizer()); }

}  // namespace eng::sdl
