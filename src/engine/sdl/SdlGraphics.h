#pragma once
// SDL_Renderer graphics. Internal to the SDL backend (includes SDL).
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Graphics.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/sdl/SdlText.h"

namespace eng::sdl {

class SdlGraphics;
struct PictureDecode;
class PictureDecoder;

struct SdlTexture : Texture {
    SDL_Texture* texture = nullptr;
    SdlGraphics* owner = nullptr;  // cleared when the renderer goes first
    // A picture not decoded yet: its size is known from the file's header, its pixels come
    // when it is first drawn (decoded meanwhile off the main thread where there are threads).
    std::shared_ptr<PictureDecode> pending;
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
    bool KeepBase() override;
    bool BeginFrameOnBase(int width, int height) override;
    bool SaveScreenshot(const std::string& pngPath) override;
    long textShapeCount() const override { return shapeCount_; }

    // Window mode: where the view goes in the window's pixels.
    void SetLetterbox(const Letterbox& box) { box_ = box; }
    const Letterbox& letterbox() const { return box_; }
    bool headless() const { return surface_ != nullptr; }
    int picturesDecoded() const { return picturesDecoded_; }  // loaded pictures given their pixels
    int headlessWidth() const { return surface_ ? surface_->w : 0; }
    int headlessHeight() const { return surface_ ? surface_->h : 0; }
    void OnTargetsReset();  // the GPU dropped render targets: rebuild on the next frame

    bool ReadFrame(std::vector<std::uint32_t>& argb, int& width, int& height);
    TextShaper& shaper() { return shaper_; }
    SDL_Renderer* renderer() const { return renderer_; }
    void Forget(SdlTexture* t);

    // Prepared draws (software renderer only): a tinted, scaled or translucent upright draw that
    // repeats from frame to frame is drawn from a copy with the tint and scaling already applied,
    // because the software blitters modulate and stretch many times slower than they copy.
    // A budget of 0 turns it off and frees what is held.
    void SetPreparedBudget(std::size_t bytes);
    std::size_t preparedBytes() const { return preparedBytes_; }
    int preparedCount() const { return static_cast<int>(prepared_.size()); }
    long preparedBuilt() const { return preparedBuilt_; }

private:
    struct PreparedKey {
        SDL_Texture* source;  // null: a colour fill
        int sx, sy, sw, sh;   // source rectangle
        int w, h;             // drawn size in whole pixels
        std::uint32_t rgba;   // tint
        bool operator==(const PreparedKey&) const = default;
    };
    struct PreparedKeyHash {
        std::size_t operator()(const PreparedKey& k) const { return static_cast<std::size_t>(HashOf(k)); }
    };
    struct Prepared {
        SDL_Texture* texture = nullptr;      // drawn with SDL's blended copy
        std::vector<std::uint32_t> pixels;   // or blended by hand into the headless canvas
        bool uniform = false;                // a plain colour: `pixels` is one row of it
        int w = 0, h = 0;
        long lastUsed = 0;
        std::size_t bytes = 0;
    };
    static std::uint64_t HashOf(const PreparedKey& k);
    const Prepared* PreparedFor(SDL_Texture* source, const SDL_Rect& part, int w, int h, SDL_Color c);
    bool BuildPrepared(SDL_Texture* source, const SDL_Rect& part, SDL_Color c, Prepared& out);
    void DrawPrepared(const Prepared& p, const SDL_FRect& rect);
    void FillByHand(const SDL_FRect& rect, SDL_Color c);
    std::vector<std::uint32_t> fillRow_;
    void ClearPrepared();
    bool MakeRoom(std::size_t bytes);

    SdlGraphics();
    bool StartFrame(int width, int height);  // the frame target ready, prepared draws aged
    void ReapplyClip();
    TextureRef Wrap(SDL_Texture* tex);
    // The texture of a picture loaded but not yet drawn; false when its file did not decode.
    bool Decoded(const SdlTexture* t);
    bool ReadPixels(Uint32 format, void* pixels, int pitch, int& width, int& height);

    SDL_Window* window_ = nullptr;     // not owned
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;   // headless canvas
    SDL_Texture* target_ = nullptr;    // window mode frame
    SDL_Texture* base_ = nullptr;      // window mode: the kept bottom of a frame
    std::vector<std::uint32_t> basePixels_;  // headless: the same, as the canvas's pixels
    bool haveBase_ = false;
    int targetW_ = 0, targetH_ = 0;
    bool directToWindow_ = false;      // no render-target support: draw into the letterbox viewport
    bool software_ = false;            // rectangles snap to whole pixels
    Letterbox box_;
    bool frameRendered_ = false;
    bool clipEmpty_ = false;
    bool clipOn_ = false;
    SDL_Rect clipRect_{};
    long shapeCount_ = 0;
    TextShaper shaper_;
    std::unordered_set<SdlTexture*> live_;
    std::unique_ptr<PictureDecoder> decoder_;

    std::unordered_map<PreparedKey, Prepared, PreparedKeyHash> prepared_;
    std::vector<std::uint64_t> seenLastFrame_, seenThisFrame_;  // keys drawn unprepared (hashes)
    std::size_t preparedBytes_ = 0;
    std::size_t preparedBudget_ = std::size_t{64} << 20;
    long preparedBuilt_ = 0;
    long frame_ = 0;
    int picturesDecoded_ = 0;
};

}  // namespace eng::sdl
