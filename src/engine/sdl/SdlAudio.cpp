// SDL_mixer sound: effects as chunks on 16 channels, one music stream, one voice channel for
// speech that plays a clip while it is still being synthesised. When no audio device can
// be opened (CI, servers) the same object runs silent but still checks that clips exist and look
// like sound files, so the game behaves identically.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "engine/Log.h"
#include "engine/sdl/SdlBackend.h"

namespace eng::sdl {

namespace {

class SdlAudio;

struct SdlClip : AudioClip {
    std::string path;
    Mix_Chunk* chunk = nullptr;
    Mix_Music* music = nullptr;
    SdlAudio* owner = nullptr;
    ~SdlClip() override;
};

std::string BaseName(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr int kEffectChannels = 16;
constexpr int kEffectsTag = 1;
constexpr int kVoiceChannel = kEffectChannels;  // the one after the effects

int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

// Known containers by their first bytes: RIFF/WAVE, Ogg, FLAC, MP3 (ID3 tag or frame sync).
bool LooksLikeSound(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    unsigned char h[12] = {};
    in.read(reinterpret_cast<char*>(h), sizeof h);
    const auto n = in.gcount();
    if (n >= 12 && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVE", 4) == 0) return true;
    if (n >= 4 && (std::memcmp(h, "OggS", 4) == 0 || std::memcmp(h, "fLaC", 4) == 0)) return true;
    if (n >= 3 && std::memcmp(h, "ID3", 3) == 0) return true;
    if (n >= 2 && h[0] == 0xFF && (h[1] & 0xE0) == 0xE0) return true;
    return false;
}

class SdlAudio : public IAudio {
public:
    SdlAudio() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Info(std::string("No audio device (") + SDL_GetError() + "); sound is silent");
            return;
        }
        subsystem_ = true;
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        for (int rate : {44100, 22050}) {
            if (Mix_OpenAudio(rate, MIX_DEFAULT_FORMAT, 2, 1024) == 0) {
                open_ = true;
                break;
            }
        }
        if (!open_) {
            Log::Info(std::string("Cannot open the audio device (") + Mix_GetError() + "); sound is silent");
            return;
        }
        Mix_AllocateChannels(kEffectChannels + 1);
        Mix_GroupChannels(0, kEffectChannels - 1, kEffectsTag);
        Uint16 format = 0;
        if (Mix_QuerySpec(&deviceRate_, &format, &deviceChannels_) && format == AUDIO_S16SYS && deviceChannels_ > 0) {
            // The voice channel loops a silent chunk; an effect on it writes the voice over it.
            silence_.assign(4096u * static_cast<unsigned>(deviceChannels_), 0);
            silenceChunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(silence_.data()),
                                              static_cast<Uint32>(silence_.size() * sizeof(std::int16_t)));
            scratch_.assign(16384, 0);
        }
    }

    ~SdlAudio() override {
        if (open_) {
            Mix_HaltChannel(-1);
            Mix_HaltMusic();
        }
        for (SdlClip* c : live_) {
            if (c->chunk) Mix_FreeChunk(c->chunk);
            if (c->music) Mix_FreeMusic(c->music);
            c->chunk = nullptr;
            c->music = nullptr;
            c->owner = nullptr;
        }
        live_.clear();
        if (silenceChunk_) Mix_FreeChunk(silenceChunk_);
        if (open_) Mix_CloseAudio();
        if (subsystem_) {
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }

    bool deviceOpen() const { return open_; }
    void Forget(SdlClip* c) { live_.erase(c); }

    AudioClipRef Load(const std::string& filePath) override {
        auto clip = std::make_shared<SdlClip>();
        clip->name = BaseName(filePath);
        clip->path = filePath;
        if (open_) {
            clip->chunk = Mix_LoadWAV(filePath.c_str());
            if (!clip->chunk) {
                // Formats only the music decoder reads (tracker modules, MIDI) still make a clip.
                clip->music = Mix_LoadMUS(filePath.c_str());
                if (!clip->music) {
                    Log::Error("Cannot load sound " + filePath + ": " + Mix_GetError());
                    return nullptr;
                }
            }
        } else if (!LooksLikeSound(filePath)) {
            Log::Error("Cannot load sound " + filePath + ": missing or not a sound file");
            return nullptr;
        }
        clip->owner = this;
        live_.insert(clip.get());
        return clip;
    }

    void PlayOneShot(const AudioClip& clip, float volume) override {
        auto* c = const_cast<SdlClip*>(dynamic_cast<const SdlClip*>(&clip));
        if (!open_ || !c || c->owner != this) return;
        if (!c->chunk) c->chunk = Mix_LoadWAV(c->path.c_str());
        if (!c->chunk) return;
        int channel = Mix_GroupAvailable(kEffectsTag);
        if (channel < 0) {  // all busy: the oldest effect gives way
            channel = Mix_GroupOldest(kEffectsTag);
            if (channel >= 0) Mix_HaltChannel(channel);
        }
        if (channel < 0) return;
        Mix_Volume(channel, MixVolume(volume));
        Mix_PlayChannel(channel, c->chunk, 0);
    }

    void PlayMusic(const AudioClip& clip, bool loop, float volume) override {
        auto* c = const_cast<SdlClip*>(dynamic_cast<const SdlClip*>(&clip));
        musicVolume_ = volume;
        if (!open_ || !c || c->owner != this) return;
        if (!c->music) {
            c->music = Mix_LoadMUS(c->path.c_str());
            // The name's extension picks the decoder; by content when that one refuses the file
            // (the browser build packs its sounds as OGG Vorbis under their .wav names).
            if (!c->music)
                if (SDL_RWops* rw = SDL_RWFromFile(c->path.c_str(), "rb")) c->music = Mix_LoadMUS_RW(rw, 1);
            if (!c->music) {
                Log::Error("Cannot stream music " + c->path + ": " + Mix_GetError());
                return;
            }
            // Streamed from now on; the decoded copy would only hold memory.
            if (c->chunk) {
                Mix_FreeChunk(c->chunk);
                c->chunk = nullptr;
            }
        }
        Mix_VolumeMusic(MixVolume(volume));
        Mix_PlayMusic(c->music, loop ? -1 : 1);
    }

    void SetMusicVolume(float volume) override {
        musicVolume_ = volume;
        if (open_) Mix_VolumeMusic(MixVolume(volume));
    }

    void StopMusic() override {
        if (open_) Mix_HaltMusic();
    }

    void PlayVoice(const VoiceClipRef& clip, float volume) override {
        if (!open_ || !silenceChunk_ || !clip) return;
        Mix_HaltChannel(kVoiceChannel);  // drops the effect of the previous voice
        {
            std::lock_guard<std::mutex> lock(voiceMutex_);
            voice_ = clip;
            voicePos_ = 0;
        }
        voiceDone_ = false;
        Mix_Volume(kVoiceChannel, MixVolume(volume));
        Mix_PlayChannel(kVoiceChannel, silenceChunk_, -1);
        Mix_RegisterEffect(kVoiceChannel, &SdlAudio::VoiceEffect, nullptr, this);
    }

    void StopVoice() override {
        if (!open_) return;
        Mix_HaltChannel(kVoiceChannel);
        std::lock_guard<std::mutex> lock(voiceMutex_);
        voice_.reset();
    }

    bool voicePlaying() const override { return open_ && silenceChunk_ && Mix_Playing(kVoiceChannel) && !voiceDone_; }

private:
    // On the audio thread: the voice's mono samples, resampled to the device, over the silence.
    static void VoiceEffect(int, void* stream, int len, void* self) { static_cast<SdlAudio*>(self)->FillVoice(stream, len); }

    void FillVoice(void* stream, int len) {
        auto* out = static_cast<std::int16_t*>(stream);
        const int ch = deviceChannels_;
        const int frames = len / static_cast<int>(sizeof(std::int16_t)) / ch;
        std::lock_guard<std::mutex> lock(voiceMutex_);
        int i = 0;
        if (voice_ && !voiceDone_) {
            const double step = static_cast<double>(voice_->sampleRate()) / deviceRate_;
            const std::size_t base = static_cast<std::size_t>(voicePos_);
            const std::size_t need = std::min(scratch_.size(), static_cast<std::size_t>(frames * step) + 2);
            const bool complete = voice_->complete();  // before the read: then the read has it all
            const std::size_t got = voice_->Read(base, scratch_.data(), need);
            for (; i < frames; ++i) {
                const double p = voicePos_ - static_cast<double>(base) + i * step;
                const auto k = static_cast<std::size_t>(p);
                std::int16_t v;
                if (k + 1 < got) {
                    const double f = p - static_cast<double>(k);
                    v = static_cast<std::int16_t>(std::lround(scratch_[k] * (1 - f) + scratch_[k + 1] * f));
                } else if (k < got && complete) {
                    v = scratch_[k];
                } else {
                    break;  // not synthesised yet, or the end
                }
                for (int c = 0; c < ch; ++c) out[i * ch + c] = v;
            }
            voicePos_ += i * step;
            if (i < frames && complete) voiceDone_ = true;
        }
        std::fill(out + i * ch, out + frames * ch, std::int16_t{0});
    }


    bool subsystem_ = false;
    bool open_ = false;
    float musicVolume_ = 1;
    std::unordered_set<SdlClip*> live_;
    int deviceRate_ = 0, deviceChannels_ = 0;
    std::vector<std::int16_t> silence_;
    Mix_Chunk* silenceChunk_ = nullptr;
    std::mutex voiceMutex_;  // voice_ and voicePos_ between the main and the audio thread
    VoiceClipRef voice_;
    double voicePos_ = 0;  // in the clip's samples
    std::vector<std::int16_t> scratch_;
    std::atomic<bool> voiceDone_{false};
};

SdlClip::~SdlClip() {
    if (!owner) return;  // the mixer already freed our data
    owner->Forget(this);
    if (chunk) Mix_FreeChunk(chunk);
    if (music) Mix_FreeMusic(music);
}

}  // namespace

std::unique_ptr<IAudio> MakeMixerAudio() { return std::make_unique<SdlAudio>(); }

bool AudioDeviceOpen(const IAudio* audio) {
    auto* a = dynamic_cast<const SdlAudio*>(audio);
    return a && a->deviceOpen();
}

}  // namespace eng::sdl
