#include "engine/sdl/SdlGraphics.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Log.h"

namespace eng::sdl {

namespace {

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

SdlTexture::~SdlTexture() {
    if (owner) owner->Forget(this);
    if (texture && owner) SDL_DestroyTexture(texture);
}

std::unique_ptr<SdlGraphics> SdlGraphics::CreateForWindow(SDL_Window* window) {
    std::unique_ptr<SdlGraphics> g(new SdlGraphics());
    g->window_ = window;
    g->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!g->renderer_) {
        Log::Info(std::string("No accelerated renderer (") + SDL_GetError() + "); using the software renderer");
        g->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!g->renderer_) {
        Log::Error(std::string("Cannot create a renderer: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(g->renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    g->software_ = SDL_GetRendererInfo(g->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(g->renderer_, &w, &h);
    g->box_ = ComputeLetterbox(w, h);
    return g;
}

std::unique_ptr<SdlGraphics> SdlGraphics::CreateHeadless(int width, int height) {
    std::unique_ptr<SdlGraphics> g(new SdlGraphics());
    width = std::max(1, width);
    height = std::max(1, height);
    g->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!g->surface_) {
        Log::Error(std::string("Cannot create the headless surface: ") + SDL_GetError());
        return nullptr;
    }
    g->renderer_ = SDL_CreateSoftwareRenderer(g->surface_);
    if (!g->renderer_) {
        Log::Error(std::string("Cannot create the software renderer: ") + SDL_GetError());
        SDL_FreeSurface(g->surface_);
        g->surface_ = nullptr;
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(g->renderer_, SDL_BLENDMODE_BLEND);
    g->software_ = true;
    g->box_ = Letterbox{0, 0, width, height};
    return g;
}

SdlGraphics::~SdlGraphics() {
    // Textures still held by labels or caches outlive us: drop their SDL side now.
    for (SdlTexture* t : live_) {
        if (t->texture) SDL_DestroyTexture(t->texture);
        t->texture = nullptr;
        t->owner = nullptr;
    }
    live_.clear();
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

TextureRef SdlGraphics::Wrap(SDL_Texture* tex) {
    auto t = std::make_shared<SdlTexture>();
    t->texture = tex;
    t->owner = this;
    SDL_QueryTexture(tex, nullptr, nullptr, &t->width, &t->height);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    live_.insert(t.get());
    return t;
}

TextureRef SdlGraphics::LoadTexture(const std::string& filePath) {
    SDL_Surface* s = IMG_Load(filePath.c_str());
    if (!s) {
        Log::Error("Cannot load image " + filePath + ": " + IMG_GetError());
        return nullptr;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (!tex) {
        Log::Error("Cannot create a texture for " + filePath + ": " + SDL_GetError());
        return nullptr;
    }
    return Wrap(tex);
}

TextureRef SdlGraphics::RenderText(const std::string& utf8, const TextStyle& style) {
    ++shapeCount_;
    SDL_Surface* s = shaper_.Render(utf8, style);
    if (!s) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (!tex) {
        Log::Error(std::string("Cannot create a text texture: ") + SDL_GetError());
        return nullptr;
    }
    return Wrap(tex);
}

Vec2 SdlGraphics::MeasureText(const std::string& utf8, FontFace face, int pixelSize) {
    ++shapeCount_;
    return shaper_.Measure(utf8, face, pixelSize);
}

void SdlGraphics::OnTargetsReset() {
    if (target_) SDL_DestroyTexture(target_);
    target_ = nullptr;
    targetW_ = targetH_ = 0;
}

void SdlGraphics::BeginFrame(int width, int height, Color clear) {
    if (!surface_ && !directToWindow_) {
        width = std::max(1, width);
        height = std::max(1, height);
        if (!target_ || targetW_ != width || targetH_ != height) {
            if (target_) SDL_DestroyTexture(target_);
            target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
            if (target_) {
                targetW_ = width;
                targetH_ = height;
                SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
                SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);  // the frame replaces the window
            } else {
                Log::Error(std::string("No render targets (") + SDL_GetError() +
                           "); drawing straight to the window, screenshots may be stale");
                directToWindow_ = true;
            }
        }
        if (target_) SDL_SetRenderTarget(renderer_, target_);
    }
    if (directToWindow_) {
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_Rect vp{box_.x, box_.y, box_.w, box_.h};
        SDL_RenderSetViewport(renderer_, &vp);
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipEmpty_ = false;
    SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b), Channel(clear.a));
    if (directToWindow_) {
        SDL_Rect all{0, 0, box_.w, box_.h};
        SDL_RenderFillRect(renderer_, &all);
    } else {
        SDL_RenderClear(renderer_);
    }
}

void SdlGraphics::Draw(const Texture* tex, Rect src, const Quad& dst, Color tint) {
    if (clipEmpty_ || tint.a <= 0.f) return;
    const SDL_Color c{Channel(tint.r), Channel(tint.g), Channel(tint.b), Channel(tint.a)};
    SDL_Vertex v[4];
    SDL_Texture* sdlTex = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (tex) {
        const auto* st = static_cast<const SdlTexture*>(tex);
        sdlTex = st->texture;
        if (!sdlTex || st->width <= 0 || st->height <= 0) return;
        if (src.width > 0 && src.height > 0) {
            u0 = src.x / static_cast<float>(st->width);
            v0 = src.y / static_cast<float>(st->height);
            u1 = (src.x + src.width) / static_cast<float>(st->width);
            v1 = (src.y + src.height) / static_cast<float>(st->height);
        }
    }
    // Unrotated quads (nearly all UI) go through the rectangle calls: the software renderer
    // fills and blits those far faster than it rasterises triangles.
    const bool axisAligned = dst.p[0].y == dst.p[1].y && dst.p[2].y == dst.p[3].y && dst.p[0].x == dst.p[3].x &&
                             dst.p[1].x == dst.p[2].x && dst.p[1].x > dst.p[0].x && dst.p[3].y > dst.p[0].y;
    if (axisAligned) {
        SDL_FRect rect{dst.p[0].x, dst.p[0].y, dst.p[1].x - dst.p[0].x, dst.p[3].y - dst.p[0].y};
        if (software_) {
            // The software renderer truncates each rectangle on its own, which opens one-pixel
            // seams between the pieces of a sliced image; rounding shared edges keeps them shut.
            const float x0 = std::round(dst.p[0].x), y0 = std::round(dst.p[0].y);
            rect = SDL_FRect{x0, y0, std::round(dst.p[1].x) - x0, std::round(dst.p[3].y) - y0};
            if (rect.w <= 0 || rect.h <= 0) return;
        }
        if (!sdlTex) {
            SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer_, &rect);
            return;
        }
        const auto* st = static_cast<const SdlTexture*>(tex);
        const SDL_Rect whole{0, 0, st->width, st->height};
        SDL_Rect part = whole;
        bool integral = true;
        if (src.width > 0 && src.height > 0) {
            part = SDL_Rect{static_cast<int>(src.x), static_cast<int>(src.y), static_cast<int>(src.width),
                            static_cast<int>(src.height)};
            integral = part.x == src.x && part.y == src.y && part.w == src.width && part.h == src.height;
        }
        if (integral) {
            SDL_SetTextureColorMod(sdlTex, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(sdlTex, c.a);
            SDL_RenderCopyF(renderer_, sdlTex, &part, &rect);
            return;
        }
    }
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        v[i].position = SDL_FPoint{dst.p[i].x, dst.p[i].y};
        v[i].color = c;
        v[i].tex_coord = SDL_FPoint{us[i], vs[i]};
    }
    if (sdlTex) {  // the vertex colours tint; the texture's own modulation stays neutral
        SDL_SetTextureColorMod(sdlTex, 255, 255, 255);
        SDL_SetTextureAlphaMod(sdlTex, 255);
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(renderer_, sdlTex, v, 4, kQuadIndices, 6);
}

void SdlGraphics::SetClip(std::optional<Rect> r) {
    if (!r) {
        clipEmpty_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::floor(r->x));
    const int y0 = static_cast<int>(std::floor(r->y));
    const int x1 = static_cast<int>(std::ceil(r->x + r->width));
    const int y1 = static_cast<int>(std::ceil(r->y + r->height));
    clipEmpty_ = x1 <= x0 || y1 <= y0;
    if (clipEmpty_) return;
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void SdlGraphics::EndFrame() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipEmpty_ = false;
    if (!surface_ && target_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_Rect dst{box_.x, box_.y, box_.w, box_.h};
        SDL_RenderCopy(renderer_, target_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
    frameRendered_ = true;
}

bool SdlGraphics::ReadPixels(Uint32 format, void* pixels, int pitch, int& width, int& height) {
    const bool useTarget = !surface_ && target_;
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    if (useTarget) SDL_SetRenderTarget(renderer_, target_);
    const int rc = SDL_RenderReadPixels(renderer_, nullptr, format, pixels, pitch);
    if (useTarget) SDL_SetRenderTarget(renderer_, previous);
    return rc == 0;
}

bool SdlGraphics::ReadFrame(std::vector<std::uint32_t>& argb, int& width, int& height) {
    if (!frameRendered_) return false;
    width = surface_ ? surface_->w : (target_ ? targetW_ : box_.w);
    height = surface_ ? surface_->h : (target_ ? targetH_ : box_.h);
    argb.assign(static_cast<std::size_t>(width) * height, 0);
    return ReadPixels(SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4, width, height);
}

bool SdlGraphics::SaveScreenshot(const std::string& pngPath) {
    if (!frameRendered_) {
        Log::Error("Screenshot " + pngPath + " not written: no frame has been rendered");
        return false;
    }
    int w = surface_ ? surface_->w : (target_ ? targetW_ : box_.w);
    int h = surface_ ? surface_->h : (target_ ? targetH_ : box_.h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot) {
        Log::Error(std::string("Screenshot failed: ") + SDL_GetError());
        return false;
    }
    bool ok = ReadPixels(SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch, w, h);
    if (!ok) Log::Error(std::string("Screenshot failed: cannot read the frame: ") + SDL_GetError());
    // Written beside the target and renamed, so a reader never sees half a file.
    const std::string tmp = pngPath + ".tmp";
    if (ok && IMG_SavePNG(shot, tmp.c_str()) != 0) {
        Log::Error("Screenshot failed: cannot write " + pngPath + ": " + IMG_GetError());
        std::remove(tmp.c_str());
        ok = false;
    }
    SDL_FreeSurface(shot);
    if (ok && std::rename(tmp.c_str(), pngPath.c_str()) != 0) {
        Log::Error("Screenshot failed: cannot rename " + tmp + " to " + pngPath);
        std::remove(tmp.c_str());
        ok = false;
    }
    return ok;
}

// ---- factories for tests and benchmarks ----

std::unique_ptr<IGraphics> MakeHeadlessGraphics(int width, int height) {
    if (!InitHeadlessLibraries()) return nullptr;
    return SdlGraphics::CreateHeadless(width, height);
}

bool ReadFramePixels(IGraphics* graphics, std::vector<std::uint32_t>& argb, int& width, int& height) {
    auto* g = dynamic_cast<SdlGraphics*>(graphics);
    return g && g->ReadFrame(argb, width, height);
}

int TextRunCount(IGraphics* graphics, const std::string& utf8, FontFace face, int pixelSize) {
    auto* g = dynamic_cast<SdlGraphics*>(graphics);
    return g ? g->shaper().RunCount(utf8, face, pixelSize) : 0;
}

}  // namespace eng::sdl
