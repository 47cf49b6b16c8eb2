/*
 * Holds the sample buffer behind a spoken voice, a backend that records calls instead of making
 * sound, and the component through which objects play. AudioSource applies mute and volume, then
 * passes clips to Audio() and text to Speech(). A VoiceClip is filled by Append and closed by
 * Finish while readers copy from it by position; one mutex guards the samples and both flags, and
 * the waits sleep until Append or Finish signals.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/Speech.h"

namespace eng {

namespace {
struct RecordedClip : AudioClip {};
}  // namespace

// Checks that the file exists but never opens it: sounds/blup.wav gives a clip named blup.wav,
// while a missing file or a folder gives nullptr.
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

void VoiceClip::Append(const std::int16_t* samples, std::size_t n) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        samples_.insert(samples_.end(), samples, samples + n);
    }
    // Signalled after the lock is released, so a woken waiter does not run straight into a held
    // mutex.
    changed_.notify_all();
}

void VoiceClip::Finish(bool ok) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        complete_ = true;
        failed_ = !ok;
    }
    changed_.notify_all();
}

bool VoiceClip::complete() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return complete_;
}

bool VoiceClip::failed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
}

std::size_t VoiceClip::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_.size();
}

// Copies what is there of the requested range: with 1000 samples, asking for 256 from 900 returns
// 100. Zero for a non-zero request means nothing is ready at that position yet, or ever once the
// clip is complete.
std::size_t VoiceClip::Read(std::size_t from, std::int16_t* out, std::size_t n) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (from >= samples_.size()) return 0;
    n = std::min(n, samples_.size() - from);
    std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(from), n, out);
    return n;
}

std::vector<std::int16_t> VoiceClip::Samples() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return samples_;
}

bool VoiceClip::WaitComplete(double timeoutSeconds) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return complete_; });
}

// True can also mean the clip completed with fewer than n samples.
bool VoiceClip::WaitSamples(std::size_t n, double timeoutSeconds) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] { return complete_ || samples_.size() >= n; });
}

void RecordingAudio::PlayVoice(const VoiceClipRef& clip, float volume) {
    if (!clip) return;
    voices.push_back(clip->name);
    voice = clip;
    voiceVolume = volume;
}
void RecordingAudio::StopVoice() { voice.reset(); }

void AudioSource::SetMute(bool m) {
    mute_ = m;
    if (isMusic && Audio()) Audio()->SetMusicVolume(m ? 0.f : volume);
    if (m && speaking_) {
        // Muting silences the voice too, as it does every effect.
        if (Speech()) Speech()->Stop();
        speaking_.reset();
    }
}

bool AudioSource::Speak(const std::string& text) {
    if (mute_ || !Speech()) return false;
    speaking_ = Speech()->Speak(text, volume);
    return speaking_ != nullptr;
}

void AudioSource::OnDestroy() {
    if (speaking_ && Speech() && Speech()->speaking()) Speech()->Stop();
    speaking_.reset();
}

// Muted music still starts, at volume 0, so SetMute(false) can bring it in later; a muted effect
// is dropped.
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
