#pragma once
#include <string>

#include "engine/App.h"

namespace eng {

// The seam between the frame loop (App) and the desktop backend (SDL). The backend creates the
// window (or, headless, a software surface), the graphics and audio backends and the services
// that need the platform (browser, haptics, HTTP), and feeds input events into Input.
class IPlatform {
public:
    virtual ~IPlatform() = default;
    virtual void PumpEvents() = 0;          // window/input events -> Input::Push; sets Screen size
    virtual double NowSeconds() = 0;        // monotonic real time
    virtual void SleepSeconds(double s) = 0;
    // Sleeps until an input or window event arrives or s seconds pass; the event stays queued.
    virtual void WaitForEvent(double s) { SleepSeconds(s); }
    virtual bool headless() const = 0;
};

// Implemented in engine/sdl. Installs Graphics(), Audio(), Screen size and the platform services
// (browser, haptics, http) into Services. Returns false with an error logged on failure.
bool InitDesktopPlatform(const AppConfig& config);
void ShutdownDesktopPlatform();
IPlatform* Platform();  // null before InitDesktopPlatform and in tests

}  // namespace eng
