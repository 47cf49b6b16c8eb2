#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/Graphics.h"

namespace eng {

// Graphics for tests and benchmarks without a renderer: textures know their sizes, text is
// measured as about 0.55 * pixel size per code point, and the draw calls of the last frame are
// kept so tests can look at what would have been drawn.
class NullGraphics : public IGraphics {
public:
    struct DrawCall {
        const Texture* texture;
        Rect src;
        Quad dst;
        Color tint;
        std::optional<Rect> clip;
    };
    TextureRef LoadTexture(const std::string& filePath) override;
    TextureRef RenderText(const std::string& utf8, const TextStyle& style) override;
    Vec2 MeasureText(const std::string& utf8, FontFace face, int pixelSize) override;
    void BeginFrame(int width, int height, Color clear) override;
    void Draw(const Texture* tex, Rect src, const Quad& dst, Color tint) override;
    void SetClip(std::optional<Rect> pixelRectYDown) override;
    void EndFrame() override;
    bool SaveScreenshot(const std::string& pngPath) override;
    bool KeepBase() override;
    bool BeginFrameOnBase(int width, int height) override;
    long textShapeCount() const override { return shapes_; }

    std::vector<DrawCall> draws;   // of the frame being drawn / last drawn
    long frames = 0;
    int width = 0, height = 0;
    long drawCalls = 0;     // Draw calls received since start: what a frame on a base saves
    bool keepsBase = true;  // as a backend without kept bases when false

private:
    std::vector<DrawCall> base_;
    bool haveBase_ = false;
    long shapes_ = 0;
    std::optional<Rect> clip_;
};

}  // namespace eng
