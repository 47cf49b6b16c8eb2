#pragma once
#include <cstdint>

namespace eng {

// Frame clock. Real clock in a window; a virtual clock (fixed step) when headless or in tests.
namespace Time {
float deltaTime();                 // seconds of the current frame
float time();                      // game seconds since start-up, advanced once per frame
float realtimeSinceStartup();      // seconds since start-up (virtual clock: equals time())
double timeAsDouble();            // time() without float rounding (routine wake-ups)
double realtimeAsDouble();
std::int64_t frameCount();         // frames run so far
void SetTargetFrameRate(int fps);  // frame pacing target; the virtual clock steps 1/fps
int targetFrameRate();

// Driven by the frame loop (App); tests may drive it directly.
void UseVirtualClock(bool virtualClock);
bool IsVirtual();
void BeginFrame(float realDeltaSeconds);  // advances the clocks; virtual clock ignores the argument
void Reset();
}  // namespace Time

}  // namespace eng
