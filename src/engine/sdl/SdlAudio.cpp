// SDL_mixer sound: effects as chunks on 16 channels, one music stream. When no audio device can
// be opened (CI, servers) the same object runs silent but still checks that clips exist and look
// like sound files, so the game behaves identically.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <unordered_set>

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
        Mix_AllocateChannels(16);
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
        int channel = Mix_GroupAvailable(-1);
        if (channel < 0) {  // all busy: the oldest effect gives way
            channel = Mix_GroupOldest(-1);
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

private:
    bool subsystem_ = false;
    bool open_ = false;
    float musicVolume_ = 1;
    std::unordered_set<SdlClip*> live_;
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
