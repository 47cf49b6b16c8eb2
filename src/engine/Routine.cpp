/*
 * Runs coroutines cooperatively on the frame loop. A co_await stores its wait kind and wake-up
 * point in the promise and suspends; a later pass asks Ready whether the wait is over and lets
 * Step run the routine to its next one. Start runs the first stretch at once. End-of-frame waits
 * have their own pass, separate from the one after updates. Stopped entries stay in the list,
 * marked dead, until Compact can remove them while no pass or routine uses it.
 */
#include "engine/Routine.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Time.h"

namespace eng {

namespace {
// Wake-up times are compared with a little slack: 15 steps of 1/30 s must reach 0.5 s.
constexpr double kTimeSlack = 1e-6;
}  // namespace

// Waking needs both the time and the next frame: a wait of 0 seconds still lasts until the
// following frame.
std::suspend_always Routine::promise_type::await_transform(Seconds s) {
    wait = WaitKind::Seconds;
    resumeAt = Time::timeAsDouble() + s.seconds;
    resumeFrame = Time::frameCount() + 1;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(SecondsRealtime s) {
    wait = WaitKind::Realtime;
    resumeAt = Time::realtimeAsDouble() + s.seconds;
    resumeFrame = Time::frameCount() + 1;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::Frame;
    resumeFrame = Time::frameCount() + 1;
    return {};
}
std::suspend_always Routine::promise_type::await_transform(EndOfFrame) {
    wait = WaitKind::EndOfFrame;
    // The current frame, not the next: a wait begun during updates ends in the same frame's
    // end-of-frame pass.
    resumeFrame = Time::frameCount();
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    until = std::move(w.condition);
    resumeFrame = Time::frameCount() + 1;
    return {};
}

namespace Routines {
namespace {
struct Entry {
    RoutineHandle id = 0;
    const Component* owner = nullptr;
    std::weak_ptr<void> ownerAlive;
    Routine::handle_type h{};
    bool dead = false;
};

// Entries are held by pointer so that an Entry* survives the vector growing when a running routine
// starts another.
struct Scheduler {
    std::vector<std::unique_ptr<Entry>> entries;
    RoutineHandle next = 0;
    Entry* running = nullptr;
    bool inEndOfFrame = false;
    bool inPhase = false;
};
Scheduler& S() {
    static Scheduler s;
    return s;
}

void Kill(Entry* e) {
    if (e->dead) return;
    e->dead = true;
    // A routine that stops itself (or whose owner dies inside it) is still on the stack; its
    // frame is destroyed once it has suspended.
    if (e != S().running && e->h) {
        e->h.destroy();
        e->h = {};
    }
}

// Does nothing while a routine runs or a pass iterates, since both hold entry pointers or indices.
// A dead entry that still has its coroutine handle is kept until Step destroys the frame.
void Compact() {
    auto& v = S().entries;
    if (S().running || S().inPhase) return;
    std::erase_if(v, [](const std::unique_ptr<Entry>& e) { return e->dead && !e->h; });
}

// Runs the routine up to its next wait. Returns false when it ended.
void Step(Entry* e) {
    auto& s = S();
    // A routine may call Start, which steps the new one inside this step; the outer one must be
    // current again afterwards.
    Entry* outer = s.running;
    s.running = e;
    e->h.resume();
    s.running = outer;
    auto& p = e->h.promise();
    // The error lives in the coroutine frame, so it is logged before the frame is destroyed below.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            Log::Error(ex.what());
        } catch (...) {
            Log::Error("unknown exception in a routine");
        }
        p.error = nullptr;
        e->dead = true;
    }
    if (e->dead || e->h.done()) {
        e->dead = true;
        e->h.destroy();
        e->h = {};
    }
}

bool Ready(Entry* e, bool endOfFrame) {
    auto& p = e->h.promise();
    auto frame = Time::frameCount();
    switch (p.wait) {
        case Routine::WaitKind::EndOfFrame:
            return endOfFrame && frame >= p.resumeFrame;
        case Routine::WaitKind::Frame:
            return !endOfFrame && frame >= p.resumeFrame;
        case Routine::WaitKind::Seconds:
            return !endOfFrame && frame >= p.resumeFrame && Time::timeAsDouble() + kTimeSlack >= p.resumeAt;
        case Routine::WaitKind::Realtime:
            return !endOfFrame && frame >= p.resumeFrame && Time::realtimeAsDouble() + kTimeSlack >= p.resumeAt;
        case Routine::WaitKind::Until:
            if (endOfFrame || frame < p.resumeFrame) return false;
            try {
                // An empty condition counts as met; one that throws a std::exception is logged and
                // ends the routine.
                return !p.until || p.until();
            } catch (const std::exception& ex) {
                Log::Error(ex.what());
                Kill(e);
                return false;
            }
        case Routine::WaitKind::None:
            return !endOfFrame;
    }
    return false;
}

int ResumePhase(bool endOfFrame) {
    auto& s = S();
    int ran = 0;
    s.inEndOfFrame = endOfFrame;
    s.inPhase = true;
    // Routines started during the pass wait for the next one: only the entries present now.
    std::size_t n = s.entries.size();
    for (std::size_t i = 0; i < n && i < s.entries.size(); ++i) {
        Entry* e = s.entries[i].get();
        if (e->dead || !e->h) continue;
        if (e->ownerAlive.expired()) {
            Kill(e);
            continue;
        }
        if (!Ready(e, endOfFrame) || e->dead) continue;
        // In the end-of-frame pass an EndOfFrame wait set now belongs to the next frame.
        Step(e);
        ++ran;
        if (endOfFrame && !e->dead && e->h && e->h.promise().wait == Routine::WaitKind::EndOfFrame)
            e->h.promise().resumeFrame = Time::frameCount() + 1;
    }
    s.inEndOfFrame = false;
    s.inPhase = false;
    Compact();
    return ran;
}
}  // namespace

// The entry is listed before its first step so that StopAll reaches it. The id is copied because
// Compact may free the entry if the routine has already ended. Ids start at 1, leaving 0 for an
// empty routine.
RoutineHandle Start(Component* owner, Routine r) {
    auto h = r.release();
    if (!h) return 0;
    auto& s = S();
    auto e = std::make_unique<Entry>();
    e->id = ++s.next;
    e->owner = owner;
    e->ownerAlive = owner ? owner->livenessToken() : std::shared_ptr<void>(std::make_shared<int>(0));
    e->h = h;
    Entry* raw = e.get();
    s.entries.push_back(std::move(e));
    RoutineHandle id = raw->id;
    Step(raw);
    // Started in frame 10's end-of-frame pass, an EndOfFrame wait is moved from frame 10 to frame
    // 11.
    if (raw->h && s.inEndOfFrame && raw->h.promise().wait == Routine::WaitKind::EndOfFrame)
        raw->h.promise().resumeFrame = Time::frameCount() + 1;
    Compact();
    return id;
}

void Stop(RoutineHandle id) {
    if (!id) return;
    for (auto& e : S().entries)
        if (e->id == id) {
            Kill(e.get());
            break;
        }
    Compact();
}

void StopAll(const Component* owner) {
    for (auto& e : S().entries)
        if (e->owner == owner) Kill(e.get());
    Compact();
}

bool IsRunning(RoutineHandle id) {
    if (!id) return false;
    for (auto& e : S().entries)
        if (e->id == id) return !e->dead;
    return false;
}

int ResumeAfterUpdates() { return ResumePhase(false); }
int ResumeEndOfFrame() { return ResumePhase(true); }

// Gives -1 when nothing is waiting, 0 when a routine needs checking each frame, otherwise the
// seconds until the nearest timed wake-up. Waits due in 2.0 and 0.5 seconds give 0.5; adding a
// NextFrame wait gives 0.
double NextWake() {
    double soonest = -1;
    auto take = [&](double t) { soonest = soonest < 0 ? t : std::min(soonest, t); };
    for (auto& e : S().entries) {
        if (e->dead || !e->h) continue;
        auto& p = e->h.promise();
        switch (p.wait) {
            case Routine::WaitKind::Seconds:
                take(std::max(0.0, p.resumeAt - Time::timeAsDouble()));
                break;
            case Routine::WaitKind::Realtime:
                take(std::max(0.0, p.resumeAt - Time::realtimeAsDouble()));
                break;
            default:
                return 0;
        }
    }
    return soonest;
}

int Count() {
    int n = 0;
    for (auto& e : S().entries)
        if (!e->dead) ++n;
    return n;
}

// The id counter is not reset, so a handle from before does not match a later routine.
void Reset() {
    for (auto& e : S().entries) Kill(e.get());
    Compact();
}

}  // namespace Routines
}  // namespace eng
