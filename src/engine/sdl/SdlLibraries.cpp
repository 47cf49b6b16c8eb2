/*
 * Starts SDL, SDL_image and SDL_ttf once for however many users ask, and stops them when the last
 * one leaves. g_libraryUsers carries the count between InitLibraries and QuitLibraries without a
 * lock, so call both from one thread. Dummy drivers must be chosen before SDL_Init, which reads
 * them from the environment.
 */
#include "engine/sdl/SdlLibraries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "engine/sdl/SdlBackend.h"

namespace eng::sdl {

namespace {
int g_libraryUsers = 0;
}

void SetDefaultDriversForHeadless() {
    // No display, no sound card: SDL's dummy drivers keep every code path alive.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

bool InitLibraries() {
    if (g_libraryUsers++ > 0) return true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::Error(std::string("SDL_Init failed: ") + SDL_GetError());
        g_libraryUsers = 0;
        return false;
    }
    // Only SDL and SDL_ttf are required: missing PNG support is logged and start-up goes on.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        Log::Error(std::string("PNG support missing in SDL_image: ") + IMG_GetError());
    if (TTF_Init() != 0) {
        Log::Error(std::string("TTF_Init failed: ") + TTF_GetError());
        SDL_Quit();
        g_libraryUsers = 0;
        return false;
    }
    return true;
}

void QuitLibraries() {
    if (g_libraryUsers <= 0 || --g_libraryUsers > 0) return;
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

bool InitHeadlessLibraries() {
    // Runs once, so repeat calls add no users, and a failure is remembered too.
    static bool ok = [] {
        SetDefaultDriversForHeadless();
        return InitLibraries();  // held for the life of the process
    }();
    return ok;
}

}  // namespace eng::sdl
