#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/Math.h"

namespace eng {

// A GPU/surface texture owned by the graphics backend.
struct Texture {
    virtual ~Texture() = default;
    int width = 0, height = 0;
};
using TextureRef = std::shared_ptr<Texture>;

// A picture to draw: a texture (or none: a plain colour rectangle), the part of it used, and an
// optional 9-slice border in texture pixels (left, bottom, right, top).
struct Sprite {
    TextureRef texture;
    Rect textureRect;            // in texture pixels, y down from the top-left; empty = whole texture
    float border[4] = {0, 0, 0, 0};
    Vec2 pivot{0.5f, 0.5f};
    std::string name;
    bool hasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};
using SpriteRef = std::shared_ptr<Sprite>;

enum class FontFace { Regular, Bold };
enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// Where an alignment puts a thing across its box: 0 at the left edge, 1 at the right.
constexpr float AlignX(TextAlign a) {
    switch (a) {
        case TextAlign::UpperLeft: case TextAlign::MiddleLeft: case TextAlign::LowerLeft: return 0;
        case TextAlign::UpperRight: case TextAlign::MiddleRight: case TextAlign::LowerRight: return 1;
        default: return 0.5f;
    }
}
// Down its box: 0 at the top edge, 1 at the bottom.
constexpr float AlignFromTop(TextAlign a) {
    switch (a) {
        case TextAlign::UpperLeft: case TextAlign::UpperCenter: case TextAlign::UpperRight: return 0;
        case TextAlign::LowerLeft: case TextAlign::LowerCenter: case TextAlign::LowerRight: return 1;
        default: return 0.5f;
    }
}

struct TextStyle {
    FontFace face = FontFace::Regular;
    int pixelSize = 32;        // device pixels
    int wrapWidth = 0;         // device pixels; 0 = one line
    TextAlign align = TextAlign::MiddleCenter;
    bool operator==(const TextStyle&) const = default;
};

// Screen-space quad in device pixels, y down; corners in order top-left, top-right,
// bottom-right, bottom-left.
struct Quad {
    Vec2 p[4];
};

// The drawing backend: SDL renderer (window or software surface) or a null backend for tests.
class IGraphics {
public:
    virtual ~IGraphics() = default;
    virtual TextureRef LoadTexture(const std::string& filePath) = 0;  // PNG; nullptr on failure
    // Shapes and renders text in white (tinted when drawn). Counts a shaping call.
    virtual TextureRef RenderText(const std::string& utf8, const TextStyle& style) = 0;
    // Shaped size in device pixels of one line (no wrapping).
    virtual Vec2 MeasureText(const std::string& utf8, FontFace face, int pixelSize) = 0;
    virtual void BeginFrame(int width, int height, Color clear) = 0;
    // src in texture pixels (y down). A null texture fills the quad with the colour.
    virtual void Draw(const Texture* tex, Rect src, const Quad& dst, Color tint) = 0;
    virtual void SetClip(std::optional<Rect> pixelRectYDown) = 0;
    virtual void EndFrame() = 0;  // present
    // A frame's bottom kept to start later frames from: what does not change under what moves
    // (the screen under a panel whose coins fly) is drawn once and reused until it changes.
    // KeepBase copies what the frame has drawn so far; BeginFrameOnBase starts a frame from that
    // copy instead of the clear colour. False where the backend keeps none (then nothing changed).
    virtual bool KeepBase() { return false; }
    virtual bool BeginFrameOnBase(int /*width*/, int /*height*/) { return false; }
    virtual bool SaveScreenshot(const std::string& pngPath) = 0;  // the last rendered frame
    virtual long textShapeCount() const = 0;  // RenderText + MeasureText calls so far
};

IGraphics* Graphics();                 // the backend in use (never null once App is up)
void SetGraphics(IGraphics* graphics);  // App and tests
std::unique_ptr<IGraphics> MakeNullGraphics();  // measures text approximately, draws nothing

}  // namespace eng
