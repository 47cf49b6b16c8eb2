#pragma once
// SDL_Renderer graphics. Internal to the SDL backend (includes SDL).
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Graphics.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlText.h"

namespace eng::sdl {

class SdlGraphics;

struct SdlTexture : Texture {
    SDL_Texture* texture = nullptr;
    SdlGraphics* owner = nullptr;  // cleared when the renderer goes first
    ~SdlTexture() override;
};

class SdlGraphics : public IGraphics {
public:
    // Window mode: draws the frame into a view-sized target texture, then scales it into the
    // letterbox on present (the target also keeps the last frame for screenshots).
    static std::unique_ptr<SdlGraphics> CreateForWindow(SDL_Window* window);
    // Headless: a software renderer on a surface of this size.
    static std::unique_ptr<SdlGraphics> CreateHeadless(int width, int height);
    ~SdlGraphics() override;

    TextureRef LoadTexture(const std::string& filePath) override;
    TextureRef RenderText(const std::string& utf8, const TextStyle& style) override;
    Vec2 MeasureText(const std::string& utf8, FontFace face, int pixelSize) override;
    void BeginFrame(int width, int height, Color clear) override;
    void Draw(const Texture* tex, Rect src, const Quad& dst, Color tint) override;
    void SetClip(std::optional<Rect> pixelRectYDown) override;
    void EndFrame() override;
    bool SaveScreenshot(const std::string& pngPath) override;
    long textShapeCount() const override { return shapeCount_; }

    // Window mode: where the view goes in the window's pixels.
    void SetLetterbox(const Letterbox& box) { box_ = box; }
    const Letterbox& letterbox() const { return box_; }
    bool headless() const { return surface_ != nullptr; }
    int headlessWidth() const { return surface_ ? surface_->w : 0; }
    int headlessHeight() const { return surface_ ? surface_->h : 0; }
    void OnTargetsReset();  // the GPU dropped render targets: rebuild on the next frame

    bool ReadFrame(std::vector<std::uint32_t>& argb, int& width, int& height);
    TextShaper& shaper() { return shaper_; }
    SDL_Renderer* renderer() const { return renderer_; }
    void Forget(SdlTexture* t) { live_.erase(t); }

private:
    SdlGraphics() = default;
    TextureRef Wrap(SDL_Texture* tex);
    bool ReadPixels(Uint32 format, void* pixels, int pitch, int& width, int& height);

    SDL_Window* window_ = nullptr;     // not owned
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;   // headless canvas
    SDL_Texture* target_ = nullptr;    // window mode frame
    int targetW_ = 0, targetH_ = 0;
    bool directToWindow_ = false;
    bool software_ = false;            // rectangles snap to whole pixels      // no render-target support: draw into the letterbox viewport
    Letterbox box_;
    bool frameRendered_ = false;
    bool clipEmpty_ = false;
    long shapeCount_ = 0;
    TextShaper shaper_;
    std::unordered_set<SdlTexture*> live_;
};

}  // namespace eng::sdl
