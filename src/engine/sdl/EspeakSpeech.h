#pragma once
// Desktop speech: espeak-ng's library with its Hindi voice. Needs no audio device, so headless
// runs and tests synthesise too.
#include <memory>

#include "engine/Speech.h"

namespace eng::sdl {

// The synthesiser alone (tests, benchmarks); one may be open at a time in a process.
std::unique_ptr<ISynthesizer> MakeEspeakSynthesizer(const char* voice = "hi");
// The speech service on it, playing through Audio().
std::unique_ptr<ISpeech> MakeEspeakSpeech();

}  // namespace eng::sdl
