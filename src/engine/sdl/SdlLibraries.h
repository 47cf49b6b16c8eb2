#pragma once
// Start-up of SDL, SDL_image and SDL_ttf, shared by the platform and the headless factories.
namespace eng::sdl {
void SetDefaultDriversForHeadless();  // SDL_VIDEODRIVER / SDL_AUDIODRIVER = dummy unless set
bool InitLibraries();                 // counted: every success needs one QuitLibraries
void QuitLibraries();
}  // namespace eng::sdl
