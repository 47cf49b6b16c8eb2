#pragma once
#include <memory>
#include <string>

#include "engine/Object.h"

namespace eng {

// A loaded sound. The name is the clip's file name without folders (e.g. "blup.wav").
struct AudioClip {
    virtual ~AudioClip() = default;
    std::string name;
};
using AudioClipRef = std::shared_ptr<AudioClip>;

// The sound backend: SDL_mixer, or a recording backend for tests.
class IAudio {
public:
    virtual ~IAudio() = default;
    virtual AudioClipRef Load(const std::string& filePath) = 0;  // nullptr on failure
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
    virtual void PlayMusic(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void SetMusicVolume(float volume) = 0;  // 0 mutes
    virtual void StopMusic() = 0;
};
IAudio* Audio();
void SetAudio(IAudio* audio);

// Records what tests need: every one-shot and music call.
class RecordingAudio : public IAudio {
public:
    AudioClipRef Load(const std::string& filePath) override;
    void PlayOneShot(const AudioClip& clip, float volume) override;
    void PlayMusic(const AudioClip& clip, bool loop, float volume) override;
    void SetMusicVolume(float volume) override;
    void StopMusic() override;
    std::vector<std::string> oneShots;  // clip names in play order
    std::string music;
    float musicVolume = 1;
};

// An audio source on an object: one music stream or overlapping one-shot effects, with mute.
class AudioSource : public Component {
public:
    AudioClipRef clip;
    bool loop = false;
    bool playOnAwake = false;
    bool isMusic = false;  // the music stream (one at a time) or an effects source
    float volume = 1;
    bool mute() const { return mute_; }
    void SetMute(bool m);
    void Play();  // music: start the stream with clip; effects: one shot of clip
    void Stop();
    void PlayOneShot(const AudioClipRef& c);  // effects overlap; nothing while muted
    void Awake() override;

private:
    bool mute_ = false;
};

}  // namespace eng
