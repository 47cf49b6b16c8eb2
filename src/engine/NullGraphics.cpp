/*
 * Stands in for a renderer by computing sizes and recording draw calls, and holds the global
 * graphics and audio pointers. BeginFrame empties the draw list, Draw appends to it with the clip
 * then in force, and KeepBase saves a copy from which BeginFrameOnBase can start a later frame.
 */
#include "engine/NullGraphics.h"

#include <cmath>
#include <fstream>

#include <utf8cpp/utf8.h>

#include "engine/Audio.h"

namespace eng {

namespace {
// Neither pointer owns its backend: whoever installs one keeps it alive and resets the pointer
// before destroying it.
IGraphics* gGraphics = nullptr;
IAudio* gAudio = nullptr;

struct NullTexture : Texture {};

long CodePoints(const std::string& s) {
    try {
        return static_cast<long>(utf8::distance(s.begin(), s.end()));
    } catch (const utf8::exception&) {
        // Invalid UTF-8 is measured by its byte count instead of failing.
        return static_cast<long>(s.size());
    }
}

// Width and height of a PNG from its header; false when it is not one.
bool PngSize(const std::string& path, int& w, int& h) {
    std::ifstream f(path, std::ios::binary);
    unsigned char b[24];
    if (!f.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (b[i] != sig[i]) return false;
    // Both sizes are big-endian, at bytes 16 and 20, after the signature and the first chunk's
    // length and type. Bytes 0, 0, 1, 0 give 256.
    w = (b[16] << 24) | (b[17] << 16) | (b[18] << 8) | b[19];
    h = (b[20] << 24) | (b[21] << 16) | (b[22] << 8) | b[23];
    return w > 0 && h > 0;
}
}  // namespace

IGraphics* Graphics() { return gGraphics; }
void SetGraphics(IGraphics* graphics) { gGraphics = graphics; }
std::unique_ptr<IGraphics> MakeNullGraphics() { return std::make_unique<NullGraphics>(); }

IAudio* Audio() { return gAudio; }
void SetAudio(IAudio* audio) { gAudio = audio; }

TextureRef NullGraphics::LoadTexture(const std::string& filePath) {
    int w = 0, h = 0;
    if (!PngSize(filePath, w, h)) return nullptr;
    auto t = std::make_shared<NullTexture>();
    t->width = w;
    t->height = h;
    return t;
}

TextureRef NullGraphics::RenderText(const std::string& utf8, const TextStyle& style) {
    Vec2 size = MeasureText(utf8, style.face, style.pixelSize);
    auto t = std::make_shared<NullTexture>();
    int lines = 1;
    // Twenty code points at pixel size 20 measure 220 by 28; with wrapWidth 100 that makes 3
    // lines, so the texture is 100 by 84.
    if (style.wrapWidth > 0 && size.x > style.wrapWidth) {
        lines = static_cast<int>(std::ceil(size.x / style.wrapWidth));
        size.x = static_cast<float>(style.wrapWidth);
    }
    // Empty text still gets a texture at least one pixel wide.
    t->width = std::max(1, static_cast<int>(std::ceil(size.x)));
    t->height = std::max(1, static_cast<int>(std::ceil(size.y * lines)));
    return t;
}

Vec2 NullGraphics::MeasureText(const std::string& utf8, FontFace, int pixelSize) {
    // RenderText measures through here too, so each render also counts as a shape.
    ++shapes_;
    return {0.55f * pixelSize * CodePoints(utf8), std::ceil(pixelSize * 1.4f)};
}

void NullGraphics::BeginFrame(int w, int h, Color) {
    width = w;
    height = h;
    draws.clear();
    clip_.reset();
}

void NullGraphics::Draw(const Texture* tex, Rect src, const Quad& dst, Color tint) {
    ++drawCalls;
    draws.push_back({tex, src, dst, tint, clip_});
}

bool NullGraphics::KeepBase() {
    if (!keepsBase) return false;
    base_ = draws;
    haveBase_ = true;
    return true;
}

bool NullGraphics::BeginFrameOnBase(int w, int h) {
    // On false nothing has changed, and the caller has to draw the full frame through BeginFrame.
    if (!keepsBase || !haveBase_ || w != width || h != height) return false;
    // Restored draws do not raise drawCalls, which is how the saving shows up in the counter.
    draws = base_;
    clip_.reset();
    return true;
}

void NullGraphics::SetClip(std::optional<Rect> r) { clip_ = r; }
void NullGraphics::EndFrame() { ++frames; }
bool NullGraphics::SaveScreenshot(const std::string&) { return false; }

}  // namespace eng
