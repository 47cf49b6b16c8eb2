#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Audio.h"

namespace eng {

// Text to speech in one language (the game asks for Hindi). Synthesis runs on a thread of its
// own into a VoiceClip that Audio() plays as it fills, so the first words are heard while the
// rest is still being made; each text is synthesised once a session and replayed from memory.
class ISpeech {
public:
    virtual ~ISpeech() = default;
    // A voice for the language exists (when not, the game hides its reading controls).
    virtual bool available() = 0;
    // Starts reading text aloud at this volume, replacing whatever was being read. Returns the
    // clip (still filling), or nullptr when unavailable or there is nothing to read.
    virtual VoiceClipRef Speak(const std::string& text, float volume = 1) = 0;
    // The clip of a text without playing it (synthesised now, or from memory).
    virtual VoiceClipRef Prepare(const std::string& text) = 0;
    virtual void Stop() = 0;
    virtual bool speaking() = 0;  // the voice is still playing
    virtual int synthesisCount() const = 0;  // texts synthesised so far this session
};
ISpeech* Speech();  // null when none is installed
void SetSpeech(ISpeech* speech);

// The synthesiser under a speech service. Open and Synthesize are called on the service's
// thread only, one at a time.
class ISynthesizer {
public:
    virtual ~ISynthesizer() = default;
    virtual bool Open() = 0;  // false: no voice for the language
    virtual int sampleRate() const = 0;
    // Calls sink with consecutive mono 16-bit chunks; sink returns false to abandon the text.
    virtual bool Synthesize(const std::string& text, const std::function<bool(const std::int16_t*, std::size_t)>& sink) = 0;
};

// The service over a synthesiser, playing through Audio(). Keeps up to cacheBytes of clips;
// past that the least recently read ones are let go.
std::unique_ptr<ISpeech> MakeSpeechService(std::unique_ptr<ISynthesizer> synth, std::size_t cacheBytes = 32u << 20);
// No voice: available() is false and nothing is read.
std::unique_ptr<ISpeech> MakeNullSpeech();

}  // namespace eng
