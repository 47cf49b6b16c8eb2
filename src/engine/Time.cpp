#include "engine/Time.h"

#include <algorithm>

namespace eng::Time {
namespace {
struct Clock {
    bool virtualClock = true;
    int fps = 30;
    std::int64_t frames = 0;
    double time = 0;
    double realtime = 0;
    float delta = 0;
    // The virtual clock counts from the last frame-rate change.
    double baseTime = 0;
    std::int64_t baseFrame = 0;
};
Clock& C() {
    static Clock c;
    return c;
}
}  // namespace

float deltaTime() { return C().delta; }
float time() { return static_cast<float>(C().time); }
double timeAsDouble() { return C().time; }
float realtimeSinceStartup() { return static_cast<float>(C().realtime); }
double realtimeAsDouble() { return C().realtime; }
std::int64_t frameCount() { return C().frames; }
void SetTargetFrameRate(int fps) {
    auto& c = C();
    c.baseTime = c.time;
    c.baseFrame = c.frames;
    c.fps = fps > 0 ? fps : 30;
}
int targetFrameRate() { return C().fps; }
void UseVirtualClock(bool v) { C().virtualClock = v; }
bool IsVirtual() { return C().virtualClock; }

void BeginFrame(float realDeltaSeconds) {
    auto& c = C();
    ++c.frames;
    if (c.virtualClock) {
        double step = 1.0 / c.fps;
        c.delta = static_cast<float>(step);
        // Multiply instead of accumulating so long runs keep exact frame times.
        c.time = c.baseTime + static_cast<double>(c.frames - c.baseFrame) * step;
        c.realtime = c.time;
    } else {
        float real = std::max(0.f, realDeltaSeconds);
        // A long stall (debugger, window drag) must not make the game jump ahead.
        c.delta = std::min(real, 1.f / 3.f);
        c.time += c.delta;
        c.realtime += real;
    }
}

void Reset() {
    auto& c = C();
    c.frames = 0;
    c.time = 0;
    c.realtime = 0;
    c.delta = 0;
    c.baseTime = 0;
    c.baseFrame = 0;
}

}  // namespace eng::Time
