/*
 * Reads text aloud through a synthesiser that lives on one worker thread, and keeps the clips in
 * memory for replay. Speak and Prepare look the text up in a cache; on a miss they queue an empty
 * clip and return it at once, and the worker fills queued clips in order. The mutex guards the job
 * queue and the result of opening, whereas the cache, the count and the playing clip belong to the
 * calling thread and take no lock. A request first waits for the opening to finish, because a new
 * clip needs the sample rate.
 */
#include "engine/Speech.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/Log.h"

namespace eng {

namespace {

ISpeech* gSpeech = nullptr;

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

class SpeechService : public ISpeech {
public:
    SpeechService(std::unique_ptr<ISynthesizer> synth, std::size_t cacheBytes)
        : synth_(std::move(synth)), cacheBytes_(cacheBytes) {
        // Started in the body, once all members are initialised, because Run uses the mutex, queue
        // and flags declared after worker_.
        worker_ = std::thread([this] { Run(); });
    }

    ~SpeechService() override {
        if (Audio() && playing_) Audio()->StopVoice();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set under the mutex so the worker cannot test its condition, miss the notification
            // and then sleep through the join.
            quit_ = true;
        }
        wake_.notify_all();
        worker_.join();
        // No lock is needed after the join. Jobs that were never taken are finished as failed so
        // their clips do not stay open.
        for (auto& job : jobs_) job.second->Finish(false);
    }

    bool available() override {
        std::unique_lock<std::mutex> lock(mutex_);
        // Opening takes milliseconds; the wait only bounds a synthesiser that hangs.
        wake_.wait_for(lock, std::chrono::seconds(5), [&] { return opened_; });
        // A timeout also gives false, but a later call can still give true once the worker has
        // opened the synthesiser.
        return opened_ && open_;
    }

    VoiceClipRef Speak(const std::string& text, float volume) override {
        VoiceClipRef clip = Prepare(text);
        if (!clip) return nullptr;
        if (Audio()) Audio()->PlayVoice(clip, volume);
        playing_ = clip;
        return clip;
    }

    VoiceClipRef Prepare(const std::string& text) override {
        if (Blank(text) || !available()) return nullptr;
        if (auto it = cache_.find(text); it != cache_.end()) {
            // splice moves the node itself, so the iterator stored in the cache entry stays valid.
            lru_.splice(lru_.begin(), lru_, it->second.second);
            return it->second.first;
        }
        // rate_ is read without the lock: the worker writes it once, together with opened_, and
        // available() has just seen that under the mutex.
        auto clip = std::make_shared<VoiceClip>(rate_);
        clip->name = text;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.emplace_back(text, clip);
        }
        wake_.notify_all();
        ++count_;
        lru_.push_front(text);
        cache_.emplace(text, std::make_pair(clip, lru_.begin()));
        Trim();
        return clip;
    }

    void Stop() override {
        if (Audio() && playing_) Audio()->StopVoice();
        playing_.reset();
    }

    bool speaking() override { return playing_ && Audio() && Audio()->voicePlaying(); }

    int synthesisCount() const override { return count_; }

private:
    void Run() {
        const bool ok = synth_->Open();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = ok;
            rate_ = ok ? synth_->sampleRate() : 0;
            opened_ = true;
        }
        wake_.notify_all();
        if (!ok) Log::Info("No Hindi voice; reading aloud is off");
        for (;;) {
            std::pair<std::string, VoiceClipRef> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return quit_ || !jobs_.empty(); });
                if (quit_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            VoiceClip* clip = job.second.get();
            const bool done = synth_->Synthesize(job.first, [&](const std::int16_t* s, std::size_t n) {
                clip->Append(s, n);
                // Returning false makes a synthesis under way give up, so the destructor's join
                // need not wait for a long text.
                return !quit_.load();
            });
            clip->Finish(done);
        }
    }

    // Oldest first, never the clip being read.
    void Trim() {
        // Summed afresh because clips grow while the worker fills them; 22050 samples count as
        // 44100 bytes.
        std::size_t bytes = 0;
        for (auto& [text, entry] : cache_) bytes += entry.first->size() * sizeof(std::int16_t);
        while (bytes > cacheBytes_ && lru_.size() > 1) {
            auto it = cache_.find(lru_.back());
            // Stops here instead of moving on to a newer clip, so the cache can stay over its
            // limit while the oldest clip is the playing one.
            if (it->second.first == playing_) break;
            bytes -= it->second.first->size() * sizeof(std::int16_t);
            cache_.erase(it);
            lru_.pop_back();
        }
    }

    std::unique_ptr<ISynthesizer> synth_;
    const std::size_t cacheBytes_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::string, VoiceClipRef>> jobs_;
    // Atomic because the synthesis sink reads it without the mutex.
    std::atomic<bool> quit_{false};
    bool opened_ = false, open_ = false;
    int rate_ = 0;
    // Main thread only.
    std::list<std::string> lru_;
    std::unordered_map<std::string, std::pair<VoiceClipRef, std::list<std::string>::iterator>> cache_;
    int count_ = 0;
    VoiceClipRef playing_;
};

class NullSpeech : public ISpeech {
public:
    bool available() override { return false; }
    VoiceClipRef Speak(const std::string&, float) override { return nullptr; }
    VoiceClipRef Prepare(const std::string&) override { return nullptr; }
    void Stop() override {}
    bool speaking() override { return false; }
    int synthesisCount() const override { return 0; }
};

}  // namespace

ISpeech* Speech() { return gSpeech; }
void SetSpeech(ISpeech* speech) { gSpeech = speech; }

std::unique_ptr<ISpeech> MakeSpeechService(std::unique_ptr<ISynthesizer> synth, std::size_t cacheBytes) {
    return std::make_unique<SpeechService>(std::move(synth), cacheBytes);
}

std::unique_ptr<ISpeech> MakeNullSpeech() { return std::make_unique<NullSpeech>(); }

}  // namespace eng
