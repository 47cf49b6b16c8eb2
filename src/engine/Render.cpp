#include "engine/Render.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Graphics.h"
#include "engine/Input.h"
#include "engine/World.h"
#include "engine/UI.h"

namespace eng {

// With an 800 by 600 view and a scale of 2, world (10, 20) gives (400 + 20, 300 - 40) = (420,
// 260).
Vec2 WorldToScreen(Vec2 w) {
    float s = CanvasScale();
    return {w.x * s + Screen::width() * 0.5f, Screen::height() * 0.5f - w.y * s};
}

Vec2 ScreenToWorld(Vec2 p) {
    float s = CanvasScale();
    return {(p.x - Screen::width() * 0.5f) / s, (Screen::height() * 0.5f - p.y) / s};
}

namespace {
Color Mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// One recorded draw call or clip change of a frame. The texture is held, so while a frame is
// kept for comparison no other texture can take its address.
struct FrameCommand {
    TextureRef texture;  // null: a colour fill (or a clip change)
    Rect src;
    Quad dst;
    Color tint;
    std::optional<Rect> clip;
    bool isClip = false;
};

bool SameRect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }
bool SameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
    return a.has_value() == b.has_value() && (!a || SameRect(*a, *b));
}
// Compares only the fields that the command's kind uses: a slot reused as a clip command still
// carries the src, dst and tint of an earlier draw. Coordinates are compared exactly, so the
// smallest movement counts as a change.
bool SameCommand(const FrameCommand& a, const FrameCommand& b) {
    if (a.isClip != b.isClip) return false;
    if (a.isClip) return SameClip(a.clip, b.clip);
    if (a.texture != b.texture || !SameRect(a.src, b.src) || !(a.tint == b.tint)) return false;
    for (int i = 0; i < 4; ++i)
        if (a.dst.p[i].x != b.dst.p[i].x || a.dst.p[i].y != b.dst.p[i].y) return false;
    return true;
}

// A whole frame: view size, clear colour and the commands in order.
struct FrameList {
    int width = 0, height = 0;
    Color clear;
    std::vector<FrameCommand> commands;  // capacity kept between frames
    std::size_t used = 0;

    void Begin(int w, int h, Color c) {
        width = w;
        height = h;
        clear = c;
        used = 0;
    }
    FrameCommand& Next() {
        if (used == commands.size()) commands.emplace_back();
        return commands[used++];
    }
    void Draw(const TextureRef& tex, Rect src, const Quad& dst, Color tint) {
        FrameCommand& c = Next();
        c.isClip = false;
        c.texture = tex;
        c.src = src;
        c.dst = dst;
        c.tint = tint;
        c.clip.reset();
    }
    void Clip(const std::optional<Rect>& r) {
        FrameCommand& c = Next();
        c.isClip = true;
        c.texture.reset();
        c.clip = r;
    }
    // Drops the textures of commands beyond the end of this frame.
    void Trim() {
        for (std::size_t i = used; i < commands.size(); ++i) commands[i].texture.reset();
    }
    bool SameAs(const FrameList& o) const {
        if (width != o.width || height != o.height || !(clear == o.clear) || used != o.used) return false;
        for (std::size_t i = 0; i < used; ++i)
            if (!SameCommand(commands[i], o.commands[i])) return false;
        return true;
    }
    // Commands at the start of both lists that are the same.
    std::size_t CommonPrefix(const FrameList& o) const {
        if (width != o.width || height != o.height || !(clear == o.clear)) return 0;
        std::size_t n = std::min(used, o.used), i = 0;
        while (i < n && SameCommand(commands[i], o.commands[i])) ++i;
        return i;
    }
    // Draws commands [from, used) on a frame already begun; keeps the backend's base after the
    // first `keepAt` commands (0: none). Returns whether that base was kept.
    bool ReplayFrom(IGraphics* gfx, std::size_t from, std::size_t keepAt) const {
        bool kept = false;
        // The clip in force where the replay starts.
        for (std::size_t i = from; i-- > 0;)
            if (commands[i].isClip) {
                gfx->SetClip(commands[i].clip);
                break;
            }
        for (std::size_t i = from; i < used; ++i) {
            if (i == keepAt && keepAt > 0) kept = gfx->KeepBase();
            const FrameCommand& c = commands[i];
            if (c.isClip)
                gfx->SetClip(c.clip);
            else
                gfx->Draw(c.texture.get(), c.src, c.dst, c.tint);
        }
        if (keepAt == used && keepAt > 0) kept = gfx->KeepBase();
        gfx->EndFrame();
        return kept;
    }
};

// Screen quad of a local rectangle of rt: top-left, top-right, bottom-right, bottom-left.
Quad QuadOf(const RectTransform* rt, float x0, float y0, float x1, float y1) {
    Quad q;
    q.p[0] = WorldToScreen(rt->LocalToWorld({x0, y1}));
    q.p[1] = WorldToScreen(rt->LocalToWorld({x1, y1}));
    q.p[2] = WorldToScreen(rt->LocalToWorld({x1, y0}));
    q.p[3] = WorldToScreen(rt->LocalToWorld({x0, y0}));
    // Unrotated quads land on whole pixels: pieces that share an edge (9-slice) leave no seam
    // and text is not resampled between pixels.
    auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    // Rotated or skewed quads are left alone, since rounding their corners would distort them.
    // Neighbouring pieces compute a shared edge from the same local value, so it rounds the same
    // way for both.
    if (same(q.p[0].y, q.p[1].y) && same(q.p[2].y, q.p[3].y) && same(q.p[0].x, q.p[3].x) && same(q.p[1].x, q.p[2].x))
        for (auto& p : q.p) p = {std::round(p.x), std::round(p.y)};
    return q;
}

// Axis-aligned box around the four corners, so a rotated mask clips to a box larger than itself.
// The result always has a value, which lets Walk::Node dereference it unchecked.
std::optional<Rect> PixelBounds(const RectTransform* rt) {
    Vec2 c[4];
    rt->GetWorldCorners(c);
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (auto& w : c) {
        Vec2 p = WorldToScreen(w);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// No clip in a means unlimited, so b is the result. Disjoint rectangles give zero size, not
// negative: spans 0 to 10 and 20 to 30 give x 20 and width max(0, 10 - 20) = 0.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// An absent clip means unmasked and is not empty.
bool Empty(const std::optional<Rect>& r) { return r && (r->width <= 0 || r->height <= 0); }

// From the bottom (local space is y up).
float AlignYUp(TextAlign a) { return 1.f - AlignFromTop(a); }

void DrawImage(FrameList* gfx, Image* img) {
    Color tint = Mul(img->color, img->transitionTint);
    if (tint.a <= 0) return;
    const RectTransform* rt = img->rectTransform();
    Rect r = rt->rect();
    static const TextureRef kNone;
    const TextureRef& texRef = img->sprite ? img->sprite->texture : kNone;
    const Texture* tex = texRef.get();
    Rect src{};
    if (tex) {
        src = img->sprite->textureRect;
        if (src.width <= 0 || src.height <= 0) src = Rect{0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
    }
    if (tex && img->type == Image::Type::Sliced && img->sprite->hasBorder()) {
        const float* b = img->sprite->border;  // left, bottom, right, top in texture pixels
        // Converts border pixels to local units: a border of 20 at 2 pixels per unit covers 10
        // units, while the source slice below still uses 20 pixels.
        float ppu = img->pixelsPerUnit > 0 ? img->pixelsPerUnit : 1;
        float L = b[0] / ppu, B = b[1] / ppu, R = b[2] / ppu, T = b[3] / ppu;
        // Borders wider than the rect shrink together.
        if (L + R > r.width && L + R > 0) {
            // With L = 30, R = 10 and a width of 20, k is 0.5: the borders become 15 and 5, and
            // the middle column has no width and is skipped below.
            float k = r.width / (L + R);
            L *= k;
            R *= k;
        }
        if (B + T > r.height && B + T > 0) {
            float k = r.height / (B + T);
            B *= k;
            T *= k;
        }
        float xs[4] = {r.x, r.x + L, r.xMax() - R, r.xMax()};
        float ys[4] = {r.y, r.y + B, r.yMax() - T, r.yMax()};
        float us[4] = {src.x, src.x + b[0], src.xMax() - b[2], src.xMax()};
        // ys climbs from the bottom, so vs starts at the largest texture y to pair with it. For
        // row 0 the slice spans vs[1] to vs[0], the bottom border.
        float vs[4] = {src.yMax(), src.yMax() - b[1], src.y + b[3], src.y};  // texture y runs down
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0) continue;
                Rect s{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
                if (s.width <= 0 || s.height <= 0) continue;
                gfx->Draw(texRef, s, QuadOf(rt, xs[i], ys[j], xs[i + 1], ys[j + 1]), tint);
            }
        return;
    }
    // Fits the image inside the rect and centres it: a 200 by 100 source in a 100 by 100 rect has
    // sa = 2 and ra = 1, so the height becomes 50 and y moves up by 25. Images drawn as nine
    // slices returned above and ignore this flag.
    if (tex && img->preserveAspect && src.height > 0 && r.height > 0) {
        float sa = src.width / src.height, ra = r.width / r.height;
        if (ra > sa) {
            float w = r.height * sa;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / sa;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    gfx->Draw(texRef, src, QuadOf(rt, r.x, r.y, r.xMax(), r.yMax()), tint);
}

void DrawText(FrameList* gfx, Text* t, float scale) {
    Color tint = Mul(t->color, t->transitionTint);
    const RectTransform* rt = t->rectTransform();
    Rect r = rt->rect();
    const TextureRef& tex = t->CachedTexture(scale, r.width);
    if (!tex || tint.a <= 0) return;
    // Texture pixels back to local units: 300 pixels at scale 2 cover 150 units.
    float tw = tex->width / scale, th = tex->height / scale;
    // The alignment factor places the text within the spare space. Text larger than the rect makes
    // that space negative, so it overhangs instead of being squeezed.
    float x = r.x + (r.width - tw) * AlignX(t->alignment);
    float y = r.y + (r.height - th) * AlignYUp(t->alignment);
    Rect src{0, 0, static_cast<float>(tex->width), static_cast<float>(tex->height)};
    gfx->Draw(tex, src, QuadOf(rt, x, y, x + tw, y + th), tint);
}

// Visits objects depth first, parents before children, for recording (gfx), listing (collect) or
// both. applied remembers the last clip recorded, and its empty start relies on Record opening the
// list with a cleared clip.
struct Walk {
    FrameList* gfx = nullptr;  // null: collect only
    std::vector<DrawItem>* collect = nullptr;
    float scale = 1;
    std::optional<Rect> applied;

    void SetClip(const std::optional<Rect>& c) {
        if (!gfx || c == applied) return;
        applied = c;
        gfx->Clip(c);
    }

    void Node(GameObject* go, const std::optional<Rect>& clip) {
        if (!go->activeSelf() || go->destroyed()) return;
        std::optional<Rect> inner = clip;
        // A mask clips the graphics on its own object as well as those of its descendants.
        for (auto& c : go->components())
            if (auto* m = dynamic_cast<RectMask*>(c.get()); m && m->enabled() && !m->destroyed())
                inner = Intersect(clip, *PixelBounds(go->transform()));
        if (Empty(inner)) return;  // masked out entirely
        for (auto& c : go->components()) {
            if (!c->enabled() || c->destroyed()) continue;
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (!g) continue;
            // Listed before any drawing test, so a fully transparent graphic can still take
            // raycasts.
            if (collect) collect->push_back({g, inner});
            if (!gfx) continue;
            SetClip(inner);
            if (auto* img = dynamic_cast<Image*>(g))
                DrawImage(gfx, img);
            else if (auto* txt = dynamic_cast<Text*>(g))
                DrawText(gfx, txt, scale);
        }
        for (std::size_t i = 0; i < go->children().size(); ++i) Node(go->children()[i].get(), inner);
    }
};

// Looks at root objects only; a Canvas further down is walked as an ordinary node. The stable sort
// keeps list order for equal sortOrder, with roots() ahead of persistentRoots().
void RootCanvases(std::vector<std::pair<int, GameObject*>>& out) {
    out.clear();
    auto& w = World::Get();
    for (auto* list : {&w.roots(), &w.persistentRoots()})
        for (auto& r : *list) {
            if (!r->activeSelf() || r->destroyed()) continue;
            if (auto* c = r->GetComponent<Canvas>(); c && c->enabled()) out.push_back({c->sortOrder, r.get()});
        }
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

std::vector<std::pair<int, GameObject*>>& CanvasList() {
    static std::vector<std::pair<int, GameObject*>> list;  // reused every frame
    return list;
}

// The frame last handed to the backend, and the one being recorded.
struct FramePair {
    FrameList shown, next;
    bool haveShown = false;
    bool redraw = true;  // the backend's picture cannot be trusted (start-up, exposed, reset)
    const IGraphics* shownOn = nullptr;  // the backend that drew `shown`
    long drawn = 0, skipped = 0;
    std::size_t base = 0;  // leading commands of `shown` in the backend's kept base; 0: none
    bool reuseBase = true;
};
FramePair& Frames() {
    static FramePair f;
    return f;
}

void Record(FrameList& out) {
    out.Begin(Screen::width(), Screen::height(), Color::Black());
    auto& canvases = CanvasList();
    RootCanvases(canvases);
    Walk walk;
    walk.gfx = &out;
    walk.scale = CanvasScale();
    out.Clip(std::nullopt);
    for (auto& [order, go] : canvases) walk.Node(go, std::nullopt);
    walk.SetClip(std::nullopt);
    out.Trim();
}
}  // namespace

// A base is worth keeping under at least this many commands (a whole screen under a panel).
constexpr std::size_t kMinBaseCommands = 8;

bool RenderFrame(bool onlyIfChanged) {
    IGraphics* gfx = Graphics();
    if (!gfx) return false;
    auto& f = Frames();
    Record(f.next);
    const bool trusted = f.haveShown && !f.redraw && f.shownOn == gfx;
    if (onlyIfChanged && trusted && f.next.SameAs(f.shown)) {
        ++f.skipped;
        return false;
    }
    // The commands up to the first change since the last frame drew the same pixels then: start
    // from the base kept under them, and keep a new one where this frame's changes begin.
    const std::size_t same = trusted && f.reuseBase ? f.next.CommonPrefix(f.shown) : 0;
    std::size_t from = 0;
    if (f.base > 0 && same >= f.base && gfx->BeginFrameOnBase(f.next.width, f.next.height))
        from = f.base;
    else
        gfx->BeginFrame(f.next.width, f.next.height, f.next.clear);
    const std::size_t keepAt = same >= kMinBaseCommands && same != from ? same : 0;
    std::swap(f.shown, f.next);
    f.haveShown = true;
    f.redraw = false;
    f.shownOn = gfx;
    const bool kept = f.shown.ReplayFrom(gfx, from, keepAt);
    f.base = kept ? keepAt : from;
    ++f.drawn;
    return true;
}

void SetBaseReuse(bool on) {
    Frames().reuseBase = on;
    Frames().base = 0;
}

void RequestRedraw() { Frames().redraw = true; }

long FramesDrawn() { return Frames().drawn; }
long FramesSkipped() { return Frames().skipped; }

void ForgetShownFrame() {
    auto& f = Frames();
    f.shown.Begin(0, 0, Color::Black());
    f.shown.Trim();
    f.next.Begin(0, 0, Color::Black());
    f.next.Trim();
    f.haveShown = false;
    f.redraw = true;
    f.base = 0;
}

void CollectDrawOrder(std::vector<DrawItem>& out) {
    out.clear();
    std::vector<std::pair<int, GameObject*>> canvases;
    RootCanvases(canvases);
    Walk walk;
    walk.collect = &out;
    walk.scale = CanvasScale();
    for (auto& [order, go] : canvases) walk.Node(go, std::nullopt);
}

bool GraphicContains(const Graphic* g, Vec2 world) {
    const RectTransform* rt = g->rectTransform();
    Vec3 s = rt->lossyScale();
    // A zero scale flattens the rect, and the mapping back to local space has no inverse.
    if (s.x == 0 || s.y == 0) return false;
    return rt->rect().Contains(rt->WorldToLocal(world));
}

Graphic* RaycastGraphic(Vec2 screen) {
    static std::vector<DrawItem> items;
    CollectDrawOrder(items);
    Vec2 world = ScreenToWorld(screen);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->raycastTarget) continue;
        // Clips are in pixels, so they are tested against the screen point, and the rect against
        // the world point.
        if (it->clip && !it->clip->Contains(screen)) continue;
        if (GraphicContains(g, world)) return g;
    }
    return nullptr;
}

}  // namespace eng
