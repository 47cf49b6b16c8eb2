#include "engine/Audio.h"

#include <filesystem>

namespace eng {

namespace {
struct RecordedClip : AudioClip {};
}  // namespace

AudioClipRef RecordingAudio::Load(const std::string& filePath) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(filePath, ec)) return nullptr;
    auto c = std::make_shared<RecordedClip>();
    c->name = std::filesystem::path(filePath).filename().string();
    return c;
}
void RecordingAudio::PlayOneShot(const AudioClip& clip, float) { oneShots.push_back(clip.name); }
void RecordingAudio::PlayMusic(const AudioClip& clip, bool, float volume) {
    music = clip.name;
    musicVolume = volume;
}
void RecordingAudio::SetMusicVolume(float volume) { musicVolume = volume; }
void RecordingAudio::StopMusic() { music.clear(); }

void AudioSource::SetMute(bool m) {
    mute_ = m;
    if (isMusic && Audio()) Audio()->SetMusicVolume(m ? 0.f : volume);
}

void AudioSource::Play() {
    if (!clip || !Audio()) return;
    if (isMusic)
        Audio()->PlayMusic(*clip, loop, mute_ ? 0.f : volume);
    else if (!mute_)
        Audio()->PlayOneShot(*clip, volume);
}

void AudioSource::Stop() {
    if (isMusic && Audio()) Audio()->StopMusic();
}

void AudioSource::PlayOneShot(const AudioClipRef& c) {
    if (c && !mute_ && Audio()) Audio()->PlayOneShot(*c, volume);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

}  // namespace eng
