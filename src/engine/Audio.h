#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace eng {

// A loaded sound. The name is the clip's file name without folders (e.g. "blup.wav").
struct AudioClip {
    virtual ~AudioClip() = default;
    std::string name;
};
using AudioClipRef = std::shared_ptr<AudioClip>;

// A clip made while it plays: mono 16-bit samples appended by a synthesiser thread, read by the
// mixer as they come. Every member may be called from any thread.
class VoiceClip : public AudioClip {
public:
    explicit VoiceClip(int sampleRate) : rate_(sampleRate) {}
    int sampleRate() const { return rate_; }
    void Append(const std::int16_t* samples, std::size_t n);
    void Finish(bool ok);  // no more samples will come
    bool complete() const;
    bool failed() const;
    std::size_t size() const;  // samples so far
    double seconds() const { return static_cast<double>(size()) / rate_; }
    // Copies up to n samples from position `from`; returns how many were ready.
    std::size_t Read(std::size_t from, std::int16_t* out, std::size_t n) const;
    std::vector<std::int16_t> Samples() const;
    // Blocks until Finish (tests and benchmarks); false on timeout.
    bool WaitComplete(double timeoutSeconds) const;
    // Blocks until at least n samples are there or the clip is complete.
    bool WaitSamples(std::size_t n, double timeoutSeconds) const;

private:
    const int rate_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::int16_t> samples_;
    bool complete_ = false, failed_ = false;
};
using VoiceClipRef = std::shared_ptr<VoiceClip>;

// The sound backend: SDL_mixer, or a recording backend for tests.
class IAudio {
public:
    virtual ~IAudio() = default;
    virtual AudioClipRef Load(const std::string& filePath) = 0;  // nullptr on failure
    virtual void PlayOneShot(const AudioClip& clip, float volume) = 0;
    virtual void PlayMusic(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void SetMusicVolume(float volume) = 0;  // 0 mutes
    virtual void StopMusic() = 0;
    // One voice at a time (speech): plays the clip from its start as its samples arrive,
    // replacing any voice playing.
    virtual void PlayVoice(const VoiceClipRef& clip, float volume) {}
    virtual void StopVoice() {}
    virtual bool voicePlaying() const { return false; }  // false once the clip has played out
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
    void PlayVoice(const VoiceClipRef& clip, float volume) override;
    void StopVoice() override;
    bool voicePlaying() const override { return voice != nullptr; }
    std::vector<std::string> oneShots;  // clip names in play order
    std::string music;
    float musicVolume = 1;
    std::vector<std::string> voices;  // voice clip names in play order
    VoiceClipRef voice;               // the voice playing (until stopped)
    float voiceVolume = 1;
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
    // Reads text aloud through Speech() at this source's volume; nothing while muted, and
    // muting stops what this source is reading. False when nothing is read.
    bool Speak(const std::string& text);
    void Awake() override;
    void OnDestroy() override;

private:
    bool mute_ = false;
    VoiceClipRef speaking_;  // what this source last started reading
};

}  // namespace eng
