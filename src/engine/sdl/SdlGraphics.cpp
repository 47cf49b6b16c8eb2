/*
 * Draws textured and tinted quads, fills and text through an SDL renderer, either into a window by
 * way of an off-screen target or into a headless surface. A frame starts with BeginFrame, or with
 * BeginFrameOnBase on top of a picture saved by KeepBase, then takes Draw and SetClip calls and
 * closes with EndFrame, after which it can be read back. PNG pictures are decoded on a worker
 * thread and become textures at their first draw. With a software renderer, draws repeated in
 * consecutive frames are served from a budgeted cache of ready-scaled, ready-tinted copies.
 * Textures and renderer point at each other, so whichever goes first unhooks itself.
 */
#include "engine/sdl/SdlGraphics.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>
#if !defined(__EMSCRIPTEN__)
#include <condition_variable>
#include <thread>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/Log.h"

namespace eng::sdl {

namespace {

// Out-of-range values are clamped before scaling, so the cast cannot wrap. Rounding is to nearest:
// 0.5 becomes 127.5 and then 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// Two triangles, 0-1-2 and 0-2-3, that share the diagonal from corner 0 to corner 2.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// A prepared draw not used for this many frames is freed (a closed popup, a scrolled-away row).
constexpr long kPreparedIdleFrames = 60;

// Red ends up in the top byte and alpha in the lowest, so {1, 2, 3, 4} gives 0x01020304. This
// order serves cache keys; canvas pixels have alpha on top and are put together separately.
std::uint32_t Pack(SDL_Color c) {
    return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
}

// Width and height from a PNG file's header, without decoding it.
bool PngSize(const std::string& path, int& w, int& h) {
    // The 24 bytes are the 8-byte signature, the length and type of the first chunk, then width
    // and height. A shorter file fails the read and counts as not a PNG.
    std::ifstream in(path, std::ios::binary);
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(sig, sig + 8, b) || !std::equal(b + 12, b + 16, "IHDR")) return false;
    // PNG stores numbers with the high byte first, so bytes 0, 0, 1, 44 read as 256 + 44 = 300. A
    // size with its top bit set comes out negative and is turned down below.
    auto be = [&](int at) { return (int(b[at]) << 24) | (int(b[at + 1]) << 16) | (int(b[at + 2]) << 8) | int(b[at + 3]); };
    w = be(16);
    h = be(20);
    return w > 0 && h > 0;
}

}  // namespace

// One picture's decode: queued, being decoded (by the worker or the main thread), or done.
struct PictureDecode {
    std::string path;
    // Filled by the worker and handed over by Take, which nulls it here so that it has one owner.
    // It stays null after a failed decode, and when Take does the decoding itself.
    SDL_Surface* surface = nullptr;
    // Changes under the decoder's mutex. Whoever moves it from Queued to Decoding has claimed the
    // job, which keeps the two threads from decoding the same picture twice.
    enum class Stage { Queued, Decoding, Done } stage = Stage::Queued;
    bool abandoned = false;  // its texture went before the decode ended: the worker frees it
};

// Decodes loaded pictures in load order on a thread of its own, so start-up and a screen's
// first frame do not wait for pictures they do not draw yet. The main thread never waits for
// a picture still queued: it decodes that one itself.
class PictureDecoder {
public:
    PictureDecoder() {
#if !defined(__EMSCRIPTEN__)
        // Started in the constructor's body, when the mutex and the queue, declared further down,
        // already exist: the thread uses them at once.
        worker_ = std::thread([this] { Work(); });
#endif
    }
    ~PictureDecoder() {
#if !defined(__EMSCRIPTEN__)
        {
            // Set under the lock, so the worker cannot test stop_, miss the change and then sleep
            // through the notification.
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
        }
        cv_.notify_all();
        // Waits for a decode in progress to finish. Jobs still queued are not decoded, because
        // Work looks at stop_ before it takes the next one.
        worker_.join();
#endif
        for (auto& job : queue_)
            if (job->surface) SDL_FreeSurface(job->surface);
    }
    // The job is shared between the queue and the caller, so either may let go first. Without
    // threads nothing is queued, and the job waits for Take to decode it.
    std::shared_ptr<PictureDecode> Queue(const std::string& path) {
        auto job = std::make_shared<PictureDecode>();
        job->path = path;
#if !defined(__EMSCRIPTEN__)
        {
            std::lock_guard<std::mutex> lock(m_);
            queue_.push_back(job);
        }
        cv_.notify_all();
#endif
        return job;
    }
    // The decoded surface, now (the caller frees it); null when the file did not decode.
    SDL_Surface* Take(PictureDecode& job) {
        {
            std::unique_lock<std::mutex> lock(m_);
#if !defined(__EMSCRIPTEN__)
            // If the worker is on this very picture, waiting for it is quicker than starting over.
            // Afterwards the stage is Done or still Queued, and each has its own branch below.
            done_.wait(lock, [&] { return job.stage != PictureDecode::Stage::Decoding; });
#endif
            // The surface can be taken once: a second call finds Done with a null surface and
            // returns null.
            if (job.stage == PictureDecode::Stage::Done) {
                SDL_Surface* s = job.surface;
                job.surface = nullptr;
                return s;
            }
            // Claims the job. It remains in the queue, and the worker drops it on seeing that it
            // is no longer Queued.
            job.stage = PictureDecode::Stage::Decoding;
        }
        // Decoded outside the lock, so the worker can go on with other pictures meanwhile.
        SDL_Surface* s = IMG_Load(job.path.c_str());
        std::lock_guard<std::mutex> lock(m_);
        job.stage = PictureDecode::Stage::Done;
        return s;
    }
    // The texture went before its first draw.
    void Abandon(PictureDecode& job) {
        std::lock_guard<std::mutex> lock(m_);
        if (job.surface) SDL_FreeSurface(job.surface);
        job.surface = nullptr;
        if (job.stage == PictureDecode::Stage::Decoding) job.abandoned = true;
        else job.stage = PictureDecode::Stage::Done;
    }

private:
#if !defined(__EMSCRIPTEN__)
    void Work() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            // The condition is tested before sleeping as well as after waking, so jobs queued
            // before the thread got here are not missed.
            cv_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            auto job = queue_.front();
            queue_.pop_front();
            // Take or Abandon got to this job first. The lock is still held, as the wait at the
            // top of the loop needs.
            if (job->stage != PictureDecode::Stage::Queued) continue;
            job->stage = PictureDecode::Stage::Decoding;
            // Unlocked for the slow part, so Queue, Take and Abandon on the main thread are not
            // held up by a decode. The local shared pointer keeps the job alive if its texture
            // goes meanwhile.
            lock.unlock();
            SDL_Surface* s = IMG_Load(job->path.c_str());
            lock.lock();
            // Read after locking again: Abandon may have run during the decode, and then nobody is
            // left to take the surface.
            if (job->abandoned) {
                if (s) SDL_FreeSurface(s);
            } else {
                job->surface = s;
            }
            job->stage = PictureDecode::Stage::Done;
            // Wakes a Take that is waiting for this picture. A failed decode also ends as Done,
            // with a null surface, so the wait ends either way.
            done_.notify_all();
        }
    }
    std::thread worker_;
    std::condition_variable cv_, done_;
    bool stop_ = false;
#endif
    std::mutex m_;
    std::deque<std::shared_ptr<PictureDecode>> queue_;
};

SdlGraphics::SdlGraphics() : decoder_(std::make_unique<PictureDecoder>()) {}

// Forget comes first because it finds the prepared copies by the SDL texture's address. A null
// owner means the renderer has gone and has already destroyed the SDL texture.
SdlTexture::~SdlTexture() {
    if (owner) owner->Forget(this);
    if (texture && owner) SDL_DestroyTexture(texture);
}

// Tries an accelerated renderer that can draw into textures, then the software one, and returns
// null if neither can be made. The window stays the caller's: the destructor here does not destroy
// it.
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
    // Asked of the renderer itself, whichever call made it. The answer switches on the prepared
    // copies and the rounding of rectangles in Draw.
    g->software_ = SDL_GetRendererInfo(g->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(g->renderer_, &w, &h);
    g->box_ = ComputeLetterbox(w, h);
    return g;
}

// Draws into a surface in memory, with no window and no letterbox: the box is the whole canvas.
// Sizes below 1 are raised to 1.
std::unique_ptr<SdlGraphics> SdlGraphics::CreateHeadless(int width, int height) {
    std::unique_ptr<SdlGraphics> g(new SdlGraphics());
    width = std::max(1, width);
    height = std::max(1, height);
    // The format matters beyond SDL: BlendRow and KeepBase treat these pixels as 32-bit words with
    // alpha in the top byte.
    g->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!g->surface_) {
        Log::Error(std::string("Cannot create the headless surface: ") + SDL_GetError());
        return nullptr;
    }
    g->renderer_ = SDL_CreateSoftwareRenderer(g->surface_);
    if (!g->renderer_) {
        Log::Error(std::string("Cannot create the software renderer: ") + SDL_GetError());
        SDL_FreeSurface(g->surface_);
        // Nulled because the destructor, which runs on this return, would otherwise free the
        // surface a second time.
        g->surface_ = nullptr;
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(g->renderer_, SDL_BLENDMODE_BLEND);
    g->software_ = true;
    g->box_ = Letterbox{0, 0, width, height};
    return g;
}

// Textures go before the renderer that made them, and the headless surface goes last because the
// renderer draws into it.
SdlGraphics::~SdlGraphics() {
    ClearPrepared();
    // Textures still held by labels or caches outlive us: drop their SDL side now.
    for (SdlTexture* t : live_) {
        if (t->texture) SDL_DestroyTexture(t->texture);
        if (t->pending) decoder_->Abandon(*t->pending);
        t->pending.reset();
        t->texture = nullptr;
        // With owner null, a later SdlTexture destructor neither calls back into this object nor
        // destroys the texture again.
        t->owner = nullptr;
    }
    live_.clear();
    if (target_) SDL_DestroyTexture(target_);
    if (base_) SDL_DestroyTexture(base_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

// Takes over a non-null SDL texture: it is destroyed with the returned object, or by the
// renderer's destructor if that runs first. live_ holds plain pointers and does not keep textures
// alive; Forget removes them.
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

// For a PNG with a good header the result is non-null even if the rest of the file is damaged;
// that shows up at the first draw, in Decoded. Other files are decoded at once, and a failure
// gives null here.
TextureRef SdlGraphics::LoadTexture(const std::string& filePath) {
    // A PNG is only opened for its size here; it is decoded by the time it is first drawn.
    int w = 0, h = 0;
    if (PngSize(filePath, w, h)) {
        auto t = std::make_shared<SdlTexture>();
        t->owner = this;
        t->width = w;
        t->height = h;
        // The size is known already, so layout can use the texture while its pixels are still on
        // their way.
        t->pending = decoder_->Queue(filePath);
        live_.insert(t.get());
        return t;
    }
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

// Shapes and uploads the text anew on every call, with no cache at this level, so callers should
// hold on to the result. Null means that there was nothing to show or that a step failed.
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

// Turns a pending picture into an SDL texture on first use and tells whether there is something to
// draw. Called from Draw, so the upload happens on the thread that owns the renderer.
bool SdlGraphics::Decoded(const SdlTexture* ct) {
    if (!ct->pending) return ct->texture != nullptr;
    auto* t = const_cast<SdlTexture*>(ct);
    // Moving the job out clears pending whatever happens next. A picture that fails is therefore
    // logged once, and later draws return false at the top without trying again.
    std::shared_ptr<PictureDecode> job = std::move(t->pending);
    SDL_Surface* s = decoder_->Take(*job);
    if (!s) {
        Log::Error("Cannot load image " + job->path + ": " + IMG_GetError());
        return false;
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
    SDL_FreeSurface(s);
    if (!tex) {
        Log::Error("Cannot create a texture for " + job->path + ": " + SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    t->texture = tex;
    // Counts pictures whose decode was put off and then succeeded; those loaded at once by
    // LoadTexture are not included.
    ++picturesDecoded_;
    return true;
}

Vec2 SdlGraphics::MeasureText(const std::string& utf8, FontFace face, int pixelSize) {
    ++shapeCount_;
    return shaper_.Measure(utf8, face, pixelSize);
}

// Called as a texture dies, to drop every reference to it: the live_ entry, an unfinished decode
// and the copies prepared from it.
void SdlGraphics::Forget(SdlTexture* t) {
    live_.erase(t);
    if (t->pending) {
        decoder_->Abandon(*t->pending);
        t->pending.reset();
    }
    // A later texture may get the same address: nothing prepared from this one may outlive it.
    if (!t->texture) return;
    // Plain fills are cached under a null source. Without the check above, a picture that never
    // got its SDL texture would match them and throw them all out.
    for (auto it = prepared_.begin(); it != prepared_.end();) {
        if (it->first.source == t->texture) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            preparedBytes_ -= it->second.bytes;
            it = prepared_.erase(it);
        } else {
            ++it;
        }
    }
}

// The lists of seen draws go too, so after this a draw must again appear in two consecutive frames
// before it gets a copy.
void SdlGraphics::ClearPrepared() {
    for (auto& [key, entry] : prepared_)
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    prepared_.clear();
    preparedBytes_ = 0;
    seenLastFrame_.clear();
    seenThisFrame_.clear();
}

// Zero turns preparing off, and with it the hand-blended fills in Draw. A smaller budget evicts
// down to size, except that copies used in the current frame stay, even if that leaves the total
// above it.
void SdlGraphics::SetPreparedBudget(std::size_t bytes) {
    preparedBudget_ = bytes;
    if (bytes == 0) ClearPrepared();
    else MakeRoom(0);
}

std::uint64_t SdlGraphics::HashOf(const PreparedKey& k) {
    // Folds one 64-bit value into the running hash. The shifts make the result depend on order, so
    // swapping two parts of the key gives a different hash.
    auto mix = [](std::uint64_t h, std::uint64_t v) {
        h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        return h;
    };
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(k.source);
    // Two 32-bit numbers share one word. Going through uint32 first keeps a negative low half from
    // spreading its sign bits over the high half.
    h = mix(h, (std::uint64_t(std::uint32_t(k.sx)) << 32) | std::uint32_t(k.sy));
    h = mix(h, (std::uint64_t(std::uint32_t(k.sw)) << 32) | std::uint32_t(k.sh));
    h = mix(h, (std::uint64_t(std::uint32_t(k.w)) << 32) | std::uint32_t(k.h));
    h = mix(h, k.rgba);
    h ^= h >> 33;  // finaliser: the low bits pick the bucket
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

// Frees entries not drawn this frame, oldest first, until `bytes` more fit the budget.
bool SdlGraphics::MakeRoom(std::size_t bytes) {
    while (preparedBytes_ + bytes > preparedBudget_) {
        auto oldest = prepared_.end();
        // A full scan for each eviction, which suits a small cache. Entries from the current frame
        // are passed over, so a crowded frame cannot evict what it has just drawn and build it
        // again.
        for (auto it = prepared_.begin(); it != prepared_.end(); ++it)
            if (it->second.lastUsed < frame_ && (oldest == prepared_.end() || it->second.lastUsed < oldest->second.lastUsed))
                oldest = it;
        // What is left was used in this frame. The caller then draws without a copy.
        if (oldest == prepared_.end()) return false;
        if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
        preparedBytes_ -= oldest->second.bytes;
        prepared_.erase(oldest);
    }
    return true;
}

// Only draws that repeat are worth a copy: the second frame in a row that a key is drawn, it
// gets one. A tween changes its key every frame and so never builds anything.
const SdlGraphics::Prepared* SdlGraphics::PreparedFor(SDL_Texture* source, const SDL_Rect& part, int w, int h,
                                                      SDL_Color c) {
    // Hardware renderers scale and tint cheaply, so they get no copies. The returned pointer holds
    // until its entry is erased, so it is meant to be drawn at once.
    if (!software_ || preparedBudget_ == 0 || w <= 0 || h <= 0) return nullptr;
    // Four bytes per pixel. With a budget of 1,000,000 a draw may take 250,000: 300 by 200 needs
    // 240,000 and passes, 300 by 210 needs 252,000 and does not. A uniform copy is charged the
    // full area although it stores one row.
    const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
    if (bytes > preparedBudget_ / 4) return nullptr;  // one huge draw must not push out everything else
    const PreparedKey key{source, part.x, part.y, part.w, part.h, w, h, Pack(c)};
    // A hit refreshes lastUsed, which protects the entry from MakeRoom in this frame and restarts
    // its idle count.
    if (auto it = prepared_.find(key); it != prepared_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    const std::uint64_t hash = HashOf(key);
    // Noted even if no copy comes of it, so that the next frame can recognise the draw. Just
    // hashes are kept: a clash could at worst have a copy built one frame early.
    seenThisFrame_.push_back(hash);
    if (!std::binary_search(seenLastFrame_.begin(), seenLastFrame_.end(), hash)) return nullptr;
    // Room is made before building, and the bytes are added after success, so a failed build
    // leaves the total right.
    if (!MakeRoom(bytes)) return nullptr;
    Prepared made;
    made.w = w;
    made.h = h;
    made.lastUsed = frame_;
    made.bytes = bytes;
    if (!BuildPrepared(source, part, c, made)) return nullptr;
    preparedBytes_ += bytes;
    ++preparedBuilt_;
    return &prepared_.emplace(key, std::move(made)).first->second;
}

// The copy holds exactly what the draw would blend: the scaled, colour- and alpha-modulated
// pixels (not premultiplied, as SDL blends them), written over transparency with no blending.
// Tinted copies and fills on the headless canvas are blended by hand with the rounding of SDL's
// modulating blitter, so they come out the same to the bit; untinted ones keep SDL's plain copy.
bool SdlGraphics::BuildPrepared(SDL_Texture* source, const SDL_Rect& part, SDL_Color c, Prepared& out) {
    const int w = out.w, h = out.h;
    // White and opaque means no modulation, so SDL's own copy will do. Hand blending needs direct
    // access to the canvas, which exists just for the headless surface.
    const bool byHand = surface_ && !(c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255);
    if (!source && byHand) {
        // A plain colour: one row of it is the whole copy (what a cleared target reads back as).
        out.pixels.assign(static_cast<std::size_t>(w),
                          (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b);
        out.uniform = true;
        return true;
    }
    // An untinted copy keeps the picture's own pixel format, so SDL's last step (a blended copy
    // from that format into the canvas) is the same one as before, rounding included.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (source && !byHand) SDL_QueryTexture(source, &format, nullptr, nullptr, nullptr);
    // The copy needs an alpha channel, or the transparent parts of the picture would be lost.
    // Formats without one, or not four bytes wide, fall back to ARGB.
    if (!SDL_ISPIXELFORMAT_ALPHA(format) || SDL_BYTESPERPIXEL(format) != 4) format = SDL_PIXELFORMAT_ARGB8888;
    SDL_Texture* made = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!made) return false;
    // Building happens in the middle of a frame, so the target, viewport and clip in force are
    // saved here and put back below; otherwise the draws that follow would land in the wrong
    // place.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(renderer_, &viewport);
    const bool clipped = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer_, &clip);

    bool ok = SDL_SetRenderTarget(renderer_, made) == 0;
    if (ok) {
        if (source) {
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
            // With blending off, the scaled and tinted pixels are stored with their alpha as they
            // are. Blending happens once, when the copy is drawn.
            SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(source, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(source, c.a);
            ok = SDL_RenderCopy(renderer_, source, &part, nullptr) == 0;
        } else {
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            ok = SDL_RenderClear(renderer_) == 0;
        }
        if (ok && byHand) {
            // Read back while the copy is still the render target, since SDL reads from whichever
            // target is set.
            out.pixels.resize(static_cast<std::size_t>(w) * h);
            ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), w * 4) == 0;
        }
        ok = SDL_SetRenderTarget(renderer_, previous) == 0 && ok;  // runs the queued copy
        // Back to the mode that Wrap and Decoded gave it. The colour and alpha modulation can
        // stay, because Draw sets both before it uses the texture.
        if (source) SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderSetViewport(renderer_, &viewport);
    SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
    if (SDL_GetRenderTarget(renderer_) != previous) SDL_SetRenderTarget(renderer_, previous);
    // For hand blending the result is in out.pixels, and the SDL texture was just a place to
    // render it. DrawPrepared tells the two kinds apart by out.texture being null.
    if (!ok || byHand) {
        SDL_DestroyTexture(made);
        return ok;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    out.texture = made;
    return true;
}

namespace {

// dst = src * a + dst * (1 - a), not premultiplied, rounded as SDL's modulating blitter and its
// translucent fill round (each product divided by 255, truncated).
inline std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d) {
    // For source 200 at alpha 128 over 100: 200 * 128 / 255 gives 100 and 100 * 127 / 255 gives
    // 49, so 149, where dividing the sum would give 150. As the two weights add up to 255, no
    // channel can pass 255 and carry into its neighbour.
    const std::uint32_t sa = s >> 24, inv = 255 - sa;
    const std::uint32_t r = ((s >> 16) & 0xFF) * sa / 255 + ((d >> 16) & 0xFF) * inv / 255;
    const std::uint32_t g = ((s >> 8) & 0xFF) * sa / 255 + ((d >> 8) & 0xFF) * inv / 255;
    const std::uint32_t b = (s & 0xFF) * sa / 255 + (d & 0xFF) * inv / 255;
    const std::uint32_t a = sa + (d >> 24) * inv / 255;
    return (a << 24) | (r << 16) | (g << 8) | b;
}

#if defined(__SSE2__)
// floor(x / 255) for x in [0, 255 * 255], exact.
inline __m128i Div255(__m128i x) {
    // Computes (x + 1 + (x >> 8)) >> 8. For 254 that is 255 >> 8 = 0, for 255 it is 256 >> 8 = 1,
    // and for 65025 it is 65280 >> 8 = 255, so the sum still fits 16 unsigned bits.
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels as eight 16-bit channels (b g r a b g r a).
inline __m128i BlendTwo(__m128i s, __m128i d) {
    // Marks lanes 3 and 7, which hold the alpha of the two pixels.
    const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    // Spreads each pixel's alpha over its four lanes, so that one multiplication serves the
    // colours and the alpha alike.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
    __m128i src = Div255(_mm_mullo_epi16(s, a));
    // Without this the source alpha would be multiplied by itself: 128 would add 64 instead of
    // 128, unlike in BlendPixel.
    src = _mm_or_si128(_mm_andnot_si128(alphaLanes, src), _mm_and_si128(alphaLanes, a));  // alpha adds as is
    return _mm_add_epi16(src, Div255(_mm_mullo_epi16(d, inv)));
}
#endif

// Blends n pixels of src over dst, which must be different memory or the same position. Four go at
// a time where SSE2 is available, and the rest singly: 7 pixels are one group and three singles.
// Both ways round alike, so a pixel's result does not depend on where in the row it falls.
void BlendRow(std::uint32_t* dst, const std::uint32_t* src, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i alpha = _mm_and_si128(s, opaque);
        // One bit per byte, so 0xFFFF means that all four pixels are fully opaque. A mixed group
        // takes the full blend, which gives the right result for opaque and clear pixels too.
        const int solid = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque));
        if (solid == 0xFFFF) {  // the inside of a picture: a plain copy
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;  // around it: nothing
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i lo = BlendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = BlendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        // Each channel is at most 255 by now, so packing to bytes loses nothing.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        const std::uint32_t s = src[i], sa = s >> 24;
        if (sa == 255) dst[i] = s;
        else if (sa != 0) dst[i] = BlendPixel(s, dst[i]);
    }
}

}  // namespace

// A copy with a texture goes through SDL. One without was made for the headless canvas, so
// surface_ is set, and Draw has already rounded the rectangle to whole pixels.
void SdlGraphics::DrawPrepared(const Prepared& p, const SDL_FRect& rect) {
    if (p.texture) {
        SDL_RenderCopyF(renderer_, p.texture, nullptr, &rect);
        return;
    }
    // By hand into the canvas: what SDL has queued goes first, so the order of draws holds.
    SDL_RenderFlush(renderer_);
    const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    // Writing straight to memory bypasses SDL's clipping, so the canvas edges and the current clip
    // are applied here.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + p.w, surface_->w), y1 = std::min(y + p.h, surface_->h);
    if (clipOn_) {
        x0 = std::max(x0, clipRect_.x);
        y0 = std::max(y0, clipRect_.y);
        x1 = std::min(x1, clipRect_.x + clipRect_.w);
        y1 = std::min(y1, clipRect_.y + clipRect_.h);
    }
    if (x1 <= x0 || y1 <= y0) return;
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    auto* base = static_cast<std::uint8_t*>(surface_->pixels);
    for (int row = y0; row < y1; ++row) {
        auto* d = reinterpret_cast<std::uint32_t*>(base + static_cast<std::size_t>(row) * surface_->pitch) + x0;
        // Skips what was clipped away: with x = -3 drawing starts at canvas column 0 and copy
        // column 3. A uniform copy holds one row, which is read again for each canvas row.
        const std::uint32_t* s = p.pixels.data() + (p.uniform ? 0 : static_cast<std::size_t>(row - y) * p.w) + (x0 - x);
        BlendRow(d, s, x1 - x0);
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

// Gives the same pixels as a uniform prepared copy, without storing one. A translucent fill
// therefore looks the same in its first frame as in later ones, when the copy is used.
void SdlGraphics::FillByHand(const SDL_FRect& rect, SDL_Color c) {
    SDL_RenderFlush(renderer_);  // what SDL has queued goes first
    const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    const int w = static_cast<int>(rect.w), h = static_cast<int>(rect.h);
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 = std::min(x + w, surface_->w), y1 = std::min(y + h, surface_->h);
    if (clipOn_) {
        x0 = std::max(x0, clipRect_.x);
        y0 = std::max(y0, clipRect_.y);
        x1 = std::min(x1, clipRect_.x + clipRect_.w);
        y1 = std::min(y1, clipRect_.y + clipRect_.h);
    }
    if (x1 <= x0 || y1 <= y0) return;
    const std::uint32_t pixel = (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    // Sized to the clipped width, so there is no source offset to work out. The vector is a member
    // so that its memory is used again from call to call.
    fillRow_.assign(static_cast<std::size_t>(x1 - x0), pixel);
    if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
    auto* base = static_cast<std::uint8_t*>(surface_->pixels);
    for (int row = y0; row < y1; ++row)
        BlendRow(reinterpret_cast<std::uint32_t*>(base + static_cast<std::size_t>(row) * surface_->pitch) + x0, fillRow_.data(), x1 - x0);
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
}

// For when SDL reports that the contents of target textures are lost. The frame target, the saved
// base and the prepared copies are all dropped: StartFrame makes a new target, and
// BeginFrameOnBase refuses until KeepBase has run again.
void SdlGraphics::OnTargetsReset() {
    ClearPrepared();
    if (target_) SDL_DestroyTexture(target_);
    if (base_) SDL_DestroyTexture(base_);
    base_ = nullptr;
    haveBase_ = false;
    target_ = nullptr;
    targetW_ = targetH_ = 0;
}

// The part shared by both ways to begin a frame: ages the cache, picks the render target and
// removes the clip. Returns false if the target had to be made anew, in which case its contents
// and the saved base are gone.
bool SdlGraphics::StartFrame(int width, int height) {
    ++frame_;
    // What was drawn unprepared last frame, sorted for lookup; both vectors keep their capacity.
    std::swap(seenLastFrame_, seenThisFrame_);
    seenThisFrame_.clear();
    std::sort(seenLastFrame_.begin(), seenLastFrame_.end());
    // Sorted first because unique removes just neighbours, and the binary search in PreparedFor
    // needs the order as well.
    seenLastFrame_.erase(std::unique(seenLastFrame_.begin(), seenLastFrame_.end()), seenLastFrame_.end());
    for (auto it = prepared_.begin(); it != prepared_.end();) {
        // At frame 100 an entry last used in frame 40 is kept, as the gap is exactly 60; one from
        // frame 39 is freed.
        if (frame_ - it->second.lastUsed > kPreparedIdleFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            preparedBytes_ -= it->second.bytes;
            it = prepared_.erase(it);
        } else {
            ++it;
        }
    }
    bool sameTarget = true;
    if (!surface_ && !directToWindow_) {
        width = std::max(1, width);
        height = std::max(1, height);
        if (!target_ || targetW_ != width || targetH_ != height) {
            sameTarget = false;
            if (target_) SDL_DestroyTexture(target_);
            // The base has the size of the old target and would be stretched over the new one.
            if (base_) SDL_DestroyTexture(base_);
            base_ = nullptr;
            haveBase_ = false;
            target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
            if (target_) {
                targetW_ = width;
                targetH_ = height;
                SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
                SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);  // the frame replaces the window
            } else {
                Log::Error(std::string("No render targets (") + SDL_GetError() +
                           "); drawing straight to the window, screenshots may be stale");
                // Not reset in this code, so a failure here is not retried every frame. Without a
                // target there is also no base to keep.
                directToWindow_ = true;
            }
        }
        if (target_) SDL_SetRenderTarget(renderer_, target_);
    }
    // The whole window is cleared to black for the bars around the picture. The viewport then
    // moves the origin to the corner of the letterbox, so draws use the same origin as with a
    // target.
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
    clipOn_ = false;
    return sameTarget;
}

void SdlGraphics::BeginFrame(int width, int height, Color clear) {
    StartFrame(width, height);
    SDL_SetRenderDrawColor(renderer_, Channel(clear.r), Channel(clear.g), Channel(clear.b), Channel(clear.a));
    if (directToWindow_) {
        // SDL's clear ignores the viewport and would paint the bars too, so the box is filled as a
        // rectangle, in coordinates relative to it.
        SDL_Rect all{0, 0, box_.w, box_.h};
        SDL_RenderFillRect(renderer_, &all);
    } else {
        SDL_RenderClear(renderer_);
    }
}

void SdlGraphics::ReapplyClip() {
    if (clipOn_) SDL_RenderSetClipRect(renderer_, &clipRect_);
    else SDL_RenderSetClipRect(renderer_, nullptr);
}

// Saves what has been drawn so far in this frame, for later frames to start from. Returns false
// when drawing straight to the window or when the copy cannot be made.
bool SdlGraphics::KeepBase() {
    if (directToWindow_) return false;
    if (surface_) {
        // SDL batches its draws; without the flush the latest ones would be missing from the
        // copied pixels.
        SDL_RenderFlush(renderer_);
        if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
        const std::size_t row = static_cast<std::size_t>(surface_->w);
        basePixels_.resize(row * static_cast<std::size_t>(surface_->h));
        auto* src = static_cast<const std::uint8_t*>(surface_->pixels);
        // Copied row by row because a surface row may be padded: pitch can exceed four bytes per
        // pixel, while basePixels_ is packed tight.
        for (int y = 0; y < surface_->h; ++y)
            std::copy_n(reinterpret_cast<const std::uint32_t*>(src + static_cast<std::size_t>(y) * surface_->pitch), row,
                        basePixels_.data() + row * static_cast<std::size_t>(y));
        if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
        haveBase_ = true;
        return true;
    }
    if (!target_) return false;
    // Made once and used again until the target changes size or is reset, since StartFrame and
    // OnTargetsReset drop the two together.
    if (!base_) {
        base_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, targetW_, targetH_);
        if (!base_) return false;
        SDL_SetTextureBlendMode(base_, SDL_BLENDMODE_NONE);
    }
    SDL_SetRenderTarget(renderer_, base_);
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, target_);
    ReapplyClip();  // a new target starts unclipped
    haveBase_ = true;
    return true;
}

// Starts a frame with the saved picture already in place. On false nothing has been restored, and
// the caller has to use BeginFrame instead.
bool SdlGraphics::BeginFrameOnBase(int width, int height) {
    // Tested before StartFrame, so that having no base does not start the frame twice.
    if (!haveBase_ || directToWindow_) return false;
    if (!StartFrame(width, height) || !haveBase_) return false;  // a new view size: no base, BeginFrame follows
    if (surface_) {
        SDL_RenderFlush(renderer_);
        if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return false;
        const std::size_t row = static_cast<std::size_t>(surface_->w);
        auto* dst = static_cast<std::uint8_t*>(surface_->pixels);
        for (int y = 0; y < surface_->h; ++y)
            std::copy_n(basePixels_.data() + row * static_cast<std::size_t>(y), row,
                        reinterpret_cast<std::uint32_t*>(dst + static_cast<std::size_t>(y) * surface_->pitch));
        if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
        return true;
    }
    // No clear is needed: the base covers the whole target and is copied without blending.
    SDL_RenderCopy(renderer_, base_, nullptr, nullptr);
    return true;
}

// Takes the cheapest route that gives the right picture: nothing, a prepared copy, a hand-blended
// fill, an SDL rectangle call, or two triangles for the rest. A null texture means a plain fill,
// and an empty src means the whole texture.
void SdlGraphics::Draw(const Texture* tex, Rect src, const Quad& dst, Color tint) {
    if (clipEmpty_ || tint.a <= 0.f) return;
    const SDL_Color c{Channel(tint.r), Channel(tint.g), Channel(tint.b), Channel(tint.a)};
    SDL_Vertex v[4];
    SDL_Texture* sdlTex = nullptr;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (tex) {
        const auto* st = static_cast<const SdlTexture*>(tex);
        // The first draw of a picture may stop here to decode it. The early return above means
        // that pictures drawn fully clipped or transparent do not cause this.
        if (!Decoded(st)) return;
        sdlTex = st->texture;
        if (!sdlTex || st->width <= 0 || st->height <= 0) return;
        if (src.width > 0 && src.height > 0) {
            // Texture coordinates run from 0 to 1: a piece from 16 to 48 in a picture 64 wide gets
            // 0.25 and 0.75. Just the triangle route uses them.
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
            // Take pieces from 0.5 to 10.4 and from 10.4 on. Truncating x and width gives 0 to 9
            // and then 10, leaving column 9 open; rounding the edges gives 1 to 10 and then 10.
            rect = SDL_FRect{x0, y0, std::round(dst.p[1].x) - x0, std::round(dst.p[3].y) - y0};
            // A thin piece can round away: from 10.6 to 11.3 both edges become 11.
            if (rect.w <= 0 || rect.h <= 0) return;
        }
        if (!sdlTex) {
            if (c.a != 255 && software_) {
                if (const Prepared* p = PreparedFor(nullptr, SDL_Rect{}, static_cast<int>(rect.w), static_cast<int>(rect.h), c)) {
                    DrawPrepared(*p, rect);
                    return;
                }
                // Not prepared (yet): on the headless canvas a plain colour is blended by hand
                // all the same, as its copy would be, rather than by SDL's slower blended fill.
                if (surface_ && preparedBudget_ > 0) {
                    FillByHand(rect, c);
                    return;
                }
            }
            // An opaque fill replaces what is below, so blending would cost time and change
            // nothing.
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
            // SDL's rectangle copy takes whole source pixels. A src.x of 1.5 becomes 1, no longer
            // matches, and the draw goes on to the triangles, which can start between pixels.
            integral = part.x == src.x && part.y == src.y && part.w == src.width && part.h == src.height;
        }
        if (integral) {
            // White, opaque and unscaled already takes the fast copy.
            const bool plain = c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255 &&
                               static_cast<float>(part.w) == rect.w && static_cast<float>(part.h) == rect.h;
            if (!plain && software_) {
                if (const Prepared* p = PreparedFor(sdlTex, part, static_cast<int>(rect.w), static_cast<int>(rect.h), c)) {
                    DrawPrepared(*p, rect);
                    return;
                }
            }
            // Set before each copy, because the texture keeps the tint of whatever used it last.
            SDL_SetTextureColorMod(sdlTex, c.r, c.g, c.b);
            SDL_SetTextureAlphaMod(sdlTex, c.a);
            SDL_RenderCopyF(renderer_, sdlTex, &part, &rect);
            return;
        }
    }
    const float us[4] = {u0, u1, u1, u0};
    const float vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        // Corners run round the quad from the top left, with the u and v tables in the same order.
        // Rotated and mirrored quads arrive here because they fail the axisAligned test.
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

// No rectangle means no clipping. An empty one means that nothing is drawn, which Draw handles
// through clipEmpty_, so SDL's own clip is left alone in that case.
void SdlGraphics::SetClip(std::optional<Rect> r) {
    clipOn_ = false;
    if (!r) {
        clipEmpty_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // Edges are widened to whole pixels so that partly covered ones stay visible: x 10.2 with
    // width 5 ends at 15.2 and gives 10 to 16.
    const int x0 = static_cast<int>(std::floor(r->x));
    const int y0 = static_cast<int>(std::floor(r->y));
    const int x1 = static_cast<int>(std::ceil(r->x + r->width));
    const int y1 = static_cast<int>(std::ceil(r->y + r->height));
    clipEmpty_ = x1 <= x0 || y1 <= y0;
    if (clipEmpty_) return;
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &rect);
    clipOn_ = true;
    // Kept for the code that writes to the canvas by hand and for ReapplyClip, neither of which
    // asks SDL for it.
    clipRect_ = rect;
}

// Removes the clip and shows the frame. With a target, the window is cleared to black and the
// target is stretched into the letterbox; headless and direct drawing have the pixels in place
// already.
void SdlGraphics::EndFrame() {
    SDL_RenderSetClipRect(renderer_, nullptr);
    clipEmpty_ = false;
    clipOn_ = false;
    if (!surface_ && target_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_Rect dst{box_.x, box_.y, box_.w, box_.h};
        SDL_RenderCopy(renderer_, target_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
    // Read by ReadFrame and SaveScreenshot, which refuse to work before a first frame is complete.
    frameRendered_ = true;
}

// Reads the off-screen target where there is one, not the window, so the result has the view's
// size and no black bars. The previous target is put back, and the buffer must hold the whole
// frame at the given pitch.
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
    // The size comes from whatever holds the frame: the headless surface, else the target, else
    // the letterbox when drawing straight to the window.
    width = surface_ ? surface_->w : (target_ ? targetW_ : box_.w);
    height = surface_ ? surface_->h : (target_ ? targetH_ : box_.h);
    argb.assign(static_cast<std::size_t>(width) * height, 0);
    return ReadPixels(SDL_PIXELFORMAT_ARGB8888, argb.data(), width * 4, width, height);
}

// Each step runs just if the ones before it succeeded, while the surface is freed on both paths.
// Failures are logged and give false, and the temporary file is removed.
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
    // The SDL libraries must be up before a surface or renderer can be made; if they cannot start,
    // the caller gets null.
    if (!InitHeadlessLibraries()) return nullptr;
    return SdlGraphics::CreateHeadless(width, height);
}

bool ReadFramePixels(IGraphics* graphics, std::vector<std::uint32_t>& argb, int& width, int& height) {
    // The cast gives null for a null pointer and for other kinds of IGraphics, so the helpers from
    // here on answer false or zero, or do nothing, instead of failing.
    auto* g = dynamic_cast<SdlGraphics*>(graphics);
    return g && g->ReadFrame(argb, width, height);
}

void SetPreparedDrawBudget(IGraphics* graphics, std::size_t bytes) {
    if (auto* g = dynamic_cast<SdlGraphics*>(graphics)) g->SetPreparedBudget(bytes);
}

PreparedDrawFigures PreparedDraws(IGraphics* graphics) {
    auto* g = dynamic_cast<SdlGraphics*>(graphics);
    if (!g) return {};
    return PreparedDrawFigures{g->preparedCount(), g->preparedBytes(), g->preparedBuilt()};
}

int PicturesDecoded(IGraphics* graphics) {
    auto* g = dynamic_cast<SdlGraphics*>(graphics);
    return g ? g->picturesDecoded() : 0;
}

int TextRunCount(IGraphics* graphics, const std::string& utf8, FontFace face, int pixelSize) {
    auto* g = dynamic_cast<SdlGraphics*>(graphics);
    return g ? g->shaper().RunCount(utf8, face, pixelSize) : 0;
}

}  // namespace eng::sdl
