#pragma once
#include "engine/Coroutine.h"
#include <cstdint>
#include <exception>
#include <functional>

namespace eng {

// Timed routines: C++20 coroutines owned by a component (Component::StartRoutine).
//
//   eng::Routine Blink(Image* img) {
//       co_await eng::Seconds{0.5f};
//       img->SetEnabled(false);
//       co_await eng::NextFrame{};
//   }
//
// A started routine runs synchronously up to its first co_await. It ends when its body returns,
// when it is stopped, or when its owner is hidden or destroyed. Never write a routine as a
// capturing lambda: the lambda object dies before the routine resumes. Use member functions or
// free functions that take their arguments by value.
//
// Resumption points in the frame: Seconds and NextFrame resume after the updates of a later
// frame; EndOfFrame resumes after the frame was rendered. Seconds{t} with t <= 0 waits one frame.
struct Seconds { float seconds; };
struct SecondsRealtime { float seconds; };
struct NextFrame {};
struct EndOfFrame {};
struct WaitUntil { std::function<bool()> condition; };  // checked once per frame

class Routine {
public:
    struct promise_type;
    using handle_type = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Seconds, Realtime, Frame, EndOfFrame, Until };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;           // for Seconds / Realtime: absolute clock value
        std::int64_t resumeFrame = 0;  // for Frame: first frame to resume in
        std::function<bool()> until;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(Seconds s);
        std::suspend_always await_transform(SecondsRealtime s);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
        std::suspend_always await_transform(WaitUntil w);
    };

    Routine() = default;
    explicit Routine(handle_type h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    handle_type release() {
        auto h = h_;
        h_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(h_); }

private:
    handle_type h_{};
};

// Identifies a started routine; 0 means none.
using RoutineHandle = std::uint64_t;

class Component;

// The scheduler of every running routine. The frame loop (App) drives the two resume phases;
// Component::StartRoutine and friends are the game's way in.
namespace Routines {
RoutineHandle Start(Component* owner, Routine r);
void Stop(RoutineHandle h);
void StopAll(const Component* owner);
bool IsRunning(RoutineHandle h);
int ResumeAfterUpdates();  // Seconds, SecondsRealtime, NextFrame, WaitUntil; returns how many ran
int ResumeEndOfFrame();    // EndOfFrame; returns how many ran
// Seconds until the earliest routine can resume: 0 when one waits for a frame (NextFrame,
// EndOfFrame, WaitUntil), a timed wait's remaining game or real seconds, or a negative value
// when none is waiting.
double NextWake();
int Count();                // running routines
void Reset();               // destroys every routine (tests)
}  // namespace Routines

}  // namespace eng
