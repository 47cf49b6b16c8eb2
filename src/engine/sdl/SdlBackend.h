#pragma once
// The SDL desktop backend: window or headless software renderer, SDL2_ttf text with HarfBuzz,
// SDL_mixer sound, the input pump and the platform services. Game code never includes this;
// App reaches it through Platform.h, tests and benchmarks through the factories below.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Graphics.h"
#include "engine/Services.h"

struct SDL_Window;

namespace eng::sdl {

// The game view inside a window, in window pixels; the rest of the window is black bars. The
// screens are laid out for 9:16 and stretch to taller phones: a window wider than 9:16 gets the
// largest 9:16 rectangle, one up to 9:maxTallH tall is filled whole, and a taller one gets a
// 9:maxTallH rectangle, all centred.
struct Letterbox {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Letterbox&) const = default;
};
Letterbox ComputeLetterbox(int windowW, int windowH, int aspectW = 9, int aspectH = 16, int maxTallH = 21);
// A window position in pixels -> game view pixels (y down). Points outside the view map
// outside [0, view) so a release over the bars still reaches the game.
Vec2 WindowToView(Vec2 windowPx, const Letterbox& box, int viewW, int viewH);

// SDL, SDL_image and SDL_ttf for headless use (tests, benchmarks): sets SDL_VIDEODRIVER and
// SDL_AUDIODRIVER to "dummy" when unset. Idempotent; false with an error logged on failure.
bool InitHeadlessLibraries();

// Font files: the Devanagari face and the Latin face used for letters the Devanagari face
// lacks (it has digits but no A-Z). Empty when not installed.
std::string FindFontFile(FontFace face, bool latin);

class SdlGraphics;  // defined in SdlGraphics.cpp
// A software renderer on a w x h surface: no display needed.
std::unique_ptr<IGraphics> MakeHeadlessGraphics(int width, int height);
// The last rendered frame as 0xAARRGGBB pixels (tests). False when nothing was rendered.
bool ReadFramePixels(IGraphics* graphics, std::vector<std::uint32_t>& argb, int& width, int& height);
// How the text of this backend is split between the two faces (tests): number of runs.
int TextRunCount(IGraphics* graphics, const std::string& utf8, FontFace face, int pixelSize);

// SDL_mixer; falls back to a silent backend that still checks clips when no device opens.
std::unique_ptr<IAudio> MakeMixerAudio();
bool AudioDeviceOpen(const IAudio* audio);

// Browser with an injectable opener (tests); MakeDesktopBrowser uses SDL_OpenURL.
bool IsOpenableUrl(const std::string& url);
std::unique_ptr<IBrowser> MakeBrowserWithOpener(std::function<bool(const std::string&)> opener);

// The window of InitDesktopPlatform (null when headless or not started); tests resize it.
SDL_Window* DesktopWindow();

// Curl: number of transfers in flight (tests check that handles are released).
int CurlActiveTransfers(const IHttp* http);

// Prepared-draw figures and budget (tests, benchmarks); 0 bytes turns preparing off.
struct PreparedDrawFigures {
    int entries = 0;
    std::size_t bytes = 0;
    long built = 0;  // copies made so far
};
void SetPreparedDrawBudget(IGraphics* graphics, std::size_t bytes);
PreparedDrawFigures PreparedDraws(IGraphics* graphics);
// Loaded pictures given their pixels so far: a PNG is decoded by its first draw, not its load.
int PicturesDecoded(IGraphics* graphics);

}  // namespace eng::sdl
