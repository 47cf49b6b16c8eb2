/*
 * Sizes canvases to the window, draws and measures text, runs buttons, layout groups and
 * scrolling, and plays named clips and small tween effects. Layout runs in two passes over an
 * object tree: fitters size themselves from the leaves up, then groups place their children from
 * the root down, so both passes must run in that order. Text feeds layout through its preferred
 * size and feeds drawing through a texture cache, which can also be filled ahead of time while the
 * text is hidden. Lengths here are in canvas units, and CanvasScale converts them to window
 * pixels.
 */
#include "engine/UI.h"

#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "engine/World.h"
#include "engine/Time.h"

namespace eng {

// ---------------------------------------------------------------------------------------------
// Canvas

namespace {
// Serves CanvasScale and CanvasSize only; a Canvas scales by its own referenceResolution.
constexpr Vec2 kReference{720, 1280};

// Takes the smaller of the two ratios, so the whole reference area fits the window. A 1080x2400
// window against 720x1280 gives min(1.5, 1.875) = 1.5. Without a window size or a usable reference
// it returns 1, so callers can divide by the result.
float ScaleFor(Vec2 ref) {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    if (w <= 0 || h <= 0 || ref.x <= 0 || ref.y <= 0) return 1;
    return std::min(w / ref.x, h / ref.y);
}

// Makes a root canvas cover the window and resets its anchors, scale and rotation, so values set
// on that transform by hand do not last. The axis with room to spare grows past the reference: a
// 1080x2400 window at scale 1.5 gives 720x1600.
void ApplyCanvasSize(Canvas* c) {
    GameObject* go = c->gameObject();
    if (!go || go->parent()) return;  // nested canvases are plain rects
    float s = c->scaleFactor();
    float w = Screen::width() > 0 ? Screen::width() / s : c->referenceResolution.x;
    float h = Screen::height() > 0 ? Screen::height() / s : c->referenceResolution.y;
    auto* rt = go->transform();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = {0, 0};
    rt->sizeDelta = {w, h};
    rt->localScale = {1, 1, 1};
    rt->localRotationZ = 0;
}
}  // namespace

float CanvasScale() { return ScaleFor(kReference); }
Vec2 CanvasSize() {
    float s = CanvasScale();
    if (Screen::width() <= 0 || Screen::height() <= 0) return kReference;
    return {Screen::width() / s, Screen::height() / s};
}

float Canvas::scaleFactor() const { return ScaleFor(referenceResolution); }
void Canvas::Awake() { ApplyCanvasSize(this); }
// Repeated each frame so that the canvas follows a resized window.
void Canvas::LateUpdate() { ApplyCanvasSize(this); }

// ---------------------------------------------------------------------------------------------
// Text

namespace {
// Texts whose string changed since they were last taken off the queue. The references are weak, so
// a text destroyed while waiting is simply skipped.
std::vector<Weak<Text>>& TextsToPrepare() {
    static std::vector<Weak<Text>> texts;
    return texts;
}
}  // namespace

void Text::SetText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    dirty_ = true;
    // Whether it will be hidden is known only later (a panel is closed after it is built).
    if (!queued_) {
        // Keeps a text in the queue once, however often its string changes before
        // PrepareHiddenText reaches it.
        queued_ = true;
        TextsToPrepare().emplace_back(this);
    }
}

// Renders the texture of a text that is not on show, so that the work is already done when it
// appears. A text active in the hierarchy is left to normal drawing.
bool Text::PrepareWhileHidden() {
    if (!dirty_ || text_.empty() || destroyed() || gameObject()->activeInHierarchy() || !rectTransform()) return false;
    // CachedTexture may answer from its cache or have no graphics to render with, so the render
    // counter tells whether work was really done.
    const long before = renders_;
    CachedTexture(CanvasScale(), rectTransform()->rect().width);
    return renders_ != before;
}

// Spends at most count renders per call. Entries that need no render cost nothing from that
// budget, so a call may take many more than count entries off the queue.
int PrepareHiddenText(int count) {
    auto& texts = TextsToPrepare();
    int shaped = 0;
    std::size_t i = 0;
    for (; i < texts.size() && shaped < count; ++i) {
        Text* t = texts[i].get();
        if (!t) continue;
        // Cleared before preparing, so a later SetText can queue this text again.
        t->queued_ = false;
        if (t->PrepareWhileHidden()) ++shaped;
    }
    // Drops just the entries looked at; the rest wait in order for the next call.
    texts.erase(texts.begin(), texts.begin() + static_cast<long>(i));
    return shaped;
}

namespace {
// Width of the widest line and the number of lines of a text with hard line breaks.
Vec2 MeasureLines(const std::string& text, FontFace face, int size) {
    IGraphics* g = Graphics();
    // Line height used when nothing better is measured: size 24 gives ceil(33.6) = 34.
    float lineH = std::ceil(size * 1.4f);
    // Without graphics the width is estimated at 0.55 of the font size per byte, on one line: 10
    // bytes at size 20 give 110. Multi-byte characters count once per byte and line breaks are not
    // split.
    if (!g) return {0.55f * size * static_cast<float>(text.size()), lineH};
    float w = 0, h = 0;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        Vec2 m = g->MeasureText(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start), face, size);
        w = std::max(w, m.x);
        // A line that measures no height, as an empty one may, still takes up a full line.
        h += m.y > 0 ? m.y : lineH;
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return {w, h};
}
}  // namespace

// Measures again only when the text, size or face differs from the last measurement. It compares
// values because fontSize and face are plain fields that can change without a call.
float Text::preferredWidth() {
    if (text_ != prefText_ || fontSize != prefSize_ || face != prefFace_) {
        prefText_ = text_;
        prefSize_ = fontSize;
        prefFace_ = face;
        prefValue_ = MeasureLines(text_, face, std::max(1, fontSize));
    }
    return prefValue_.x;
}

float Text::preferredHeight() {
    // Called first because it also refreshes prefValue_, which holds the height read next.
    float w = preferredWidth();
    float h = prefValue_.y;
    if (wrap && rectTransform()) {
        float rw = rectTransform()->rect().width;
        // Estimates wrapping from the widest line: 500 units in a 200-unit rect count as ceil(2.5)
        // = 3 rows, so the height is tripled.
        if (rw > 0 && w > rw) h *= std::ceil(w / rw);
    }
    return h;
}

// Shrinks the font by the tighter of the width and height ratios and never enlarges it. At size
// 40, a text 300 wide in a rect 150 wide gets k = 0.5 and so size 20. Wrapped text keeps its size,
// since it uses further lines instead. The first argument has no effect on the result.
int Text::FittedSize(float, float rectWidth, float rectHeight) {
    if (!bestFit || wrap) return fontSize;
    float w = preferredWidth();
    float h = prefValue_.y;
    float k = 1;
    if (w > rectWidth && w > 0) k = std::min(k, rectWidth / w);
    if (h > rectHeight && h > 0) k = std::min(k, rectHeight / h);
    int size = static_cast<int>(std::floor(fontSize * k));
    // The lower bound is capped at fontSize because std::clamp requires low <= high, and
    // minFontSize may be the larger. At the lower bound the text can still overflow its rect.
    return std::clamp(size, std::min(minFontSize, fontSize), fontSize);
}

int Text::drawnFontSize() {
    const RectTransform* rt = rectTransform();
    return rt ? FittedSize(0, rt->rect().width, rt->rect().height) : fontSize;
}

// Returns the texture for the present text and style, rendering only when one of them differs from
// what is cached. Colour is not part of the style built here, so fades and tints reuse the same
// texture.
const TextureRef& Text::CachedTexture(float scaleFactor, float rectWidth) {
    if (text_.empty()) {
        cache_.reset();
        cacheText_.clear();
        dirty_ = false;
        return cache_;
    }
    float rectHeight = rectTransform() ? rectTransform()->rect().height : 0;
    TextStyle st;
    st.face = face;
    st.align = alignment;
    // The fit is worked out in canvas units and then scaled, so glyphs are rendered at their final
    // pixel size: size 20 at scale 1.5 gives 30.
    st.pixelSize = std::max(1, static_cast<int>(std::lround(FittedSize(scaleFactor, rectWidth, rectHeight) * scaleFactor)));
    // A wrap width of 0 stands for no wrapping, so a wrapped text in a collapsed rect gets at
    // least 1.
    st.wrapWidth = wrap ? std::max(1, static_cast<int>(std::lround(rectWidth * scaleFactor))) : 0;
    // A text changed and then changed back before drawing is dirty but equal to cacheText_, so it
    // needs no new render.
    if (cache_ && st == cacheStyle_ && (!dirty_ || text_ == cacheText_)) {
        dirty_ = false;
        return cache_;
    }
    // dirty_ stays set here, so the render happens once graphics exist.
    if (!Graphics()) return cache_;
    cache_ = Graphics()->RenderText(text_, st);
    ++renders_;
    cacheStyle_ = st;
    cacheText_ = text_;
    dirty_ = false;
    return cache_;
}

// ---------------------------------------------------------------------------------------------
// Button

Graphic* Button::Target() {
    if (targetGraphic) return targetGraphic;
    if (auto* img = GetComponent<Image>()) return img;
    return GetComponent<Graphic>();
}

namespace {
// How a button that cannot be pressed is drawn: greyed and see-through, icon and caption too.
constexpr Color kDisabledTint(0.6f, 0.6f, 0.6f, 0.7f);

// Every graphic of the button's own subtree; a button nested inside keeps its own look.
void TintSubtree(GameObject* go, const Button* owner, Color tint) {
    // The owner itself passes this check, so the walk starts at its own object and stops at any
    // other button below.
    if (auto* other = go->GetComponent<Button>(); other && other != owner) return;
    for (auto& c : go->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && !c->destroyed()) g->transitionTint = tint;
    for (auto& ch : go->children()) TintSubtree(ch.get(), owner, tint);
}
}  // namespace

// Brings the look in line with interactable and pressed_. The dimming of the whole subtree comes
// first, because the press tint then overrides it on the target graphic alone. Transition::None
// leaves the graphics untouched.
void Button::ApplyTransition() {
    lastInteractable_ = interactable;
    if (transition != Transition::None && gameObject()) {
        // A button's press feedback alone would leave a dead button looking live.
        const bool dim = !interactable;
        // The subtree is walked only when the state flips, not on each press and release.
        if (dim != dimmed_) {
            TintSubtree(gameObject(), this, dim ? kDisabledTint : Color::White());
            dimmed_ = dim;
        }
    }
    if (transition == Transition::ColorTint) {
        // Skipped while not interactable, or it would overwrite the disabled tint on the target.
        if (Graphic* g = Target(); g && interactable)
            g->transitionTint = pressed_ ? Color(0.78f, 0.78f, 0.78f, 1) : Color::White();
    } else if (transition == Transition::Scale && rectTransform()) {
        auto* rt = rectTransform();
        // scaled_ ensures that the resting scale is saved once per press; otherwise repeated calls
        // would save the shrunken scale and compound it, 0.92 and then about 0.85.
        if (pressed_ && !scaled_) {
            baseScale_ = rt->localScale;
            rt->localScale = baseScale_ * 0.92f;
            scaled_ = true;
        } else if (!pressed_ && scaled_) {
            rt->localScale = baseScale_;
            scaled_ = false;
        }
    }
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!interactable) return;
    pressed_ = true;
    ApplyTransition();
}

// Has no interactable check, so a button disabled during a press still lets go.
void Button::OnPointerUp(const PointerEvent&) {
    pressed_ = false;
    ApplyTransition();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (!interactable || !isActiveAndEnabled()) return;
    onClick.Raise();
}

// Takes the same path as a real click, so a disabled or inactive button ignores it too.
void Button::Click() { OnPointerClick(PointerEvent{}); }

void Button::Update() {
    // interactable is a plain field, so changes to it are found by comparing once per update.
    // Turning it off during a press also cancels the press, which restores the scale.
    if (interactable != lastInteractable_) {
        if (!interactable) pressed_ = false;
        ApplyTransition();
    }
}

// A button switched off while held must not come back looking pressed.
void Button::OnDisable() {
    pressed_ = false;
    ApplyTransition();
}

// ---------------------------------------------------------------------------------------------
// Layout

namespace {

// Looks at the child's own active flag, not the hierarchy's, so the children of a hidden group
// still count when it is measured. ignoreLayout has effect only while its LayoutElement is
// enabled.
bool InLayout(const GameObject* go) {
    if (!go->activeSelf() || go->destroyed()) return false;
    auto* le = go->GetComponent<LayoutElement>();
    return !(le && le->enabled() && le->ignoreLayout);
}

template <class F>
void ForEachLayoutChild(const GameObject* parent, F f) {
    for (auto& ch : parent->children())
        if (InLayout(ch.get())) f(ch.get());
}

// Places a child by its offset from the parent rect's top-left corner (x right, y down).
void SetChildRect(GameObject* child, float x, float y, float w, float h) {
    // Both anchors sit on the parent's top-left corner, so sizeDelta is the size itself and y
    // turns negative going down. With x 10, y 20, size 100x50 and a centred pivot, the position is
    // (60, -45). layoutOffset is added last, so a shake survives the layout being run again.
    auto* c = child->transform();
    c->anchorMin = c->anchorMax = {0, 1};
    c->sizeDelta = {w, h};
    c->anchoredPosition = {x + c->pivot.x * w + c->layoutOffset.x, -(y + (1 - c->pivot.y) * h) + c->layoutOffset.y};
}

float Axis(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

// The first source that applies wins: a LayoutElement, a layout group, a grid (height only), a
// text, then the current size. A negative preferred value in the LayoutElement means unset and
// falls through. Nested groups make this recursive.
float PreferredSize(GameObject* go, int axis) {
    if (auto* le = go->GetComponent<LayoutElement>(); le && le->enabled()) {
        float p = axis == 0 ? le->preferredWidth : le->preferredHeight;
        if (p >= 0) return p;
    }
    if (auto* hv = go->GetComponent<HorizontalOrVerticalLayoutGroup>(); hv && hv->enabled())
        return axis == 0 ? hv->preferredWidth() : hv->preferredHeight();
    if (auto* grid = go->GetComponent<GridLayoutGroup>(); grid && grid->enabled() && axis == 1) return grid->preferredHeight();
    if (auto* t = go->GetComponent<Text>(); t && t->enabled()) return axis == 0 ? t->preferredWidth() : t->preferredHeight();
    return Axis(go->transform()->size(), axis);
}

float FlexibleSize(GameObject* go, int axis) {
    if (auto* le = go->GetComponent<LayoutElement>(); le && le->enabled()) {
        float f = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
        if (f > 0) return f;
    }
    return 0;
}

// Describes a group by direction: main is the axis along which children follow one another, cross
// is the other. This lets one routine serve rows and columns. The align values are the share of
// spare room placed before the content.
struct AxisSettings {
    float padStart, padEnd, crossStart, crossEnd;
    bool controlMain, controlCross, expandMain, expandCross;
    float alignMain, alignCross;
};

AxisSettings Settings(const HorizontalOrVerticalLayoutGroup& g, int axis) {
    const Padding& p = g.padding;
    if (axis == 0)
        return {p.left, p.right, p.top, p.bottom, g.childControlWidth, g.childControlHeight, g.childForceExpandWidth,
                g.childForceExpandHeight, AlignX(g.childAlignment), AlignFromTop(g.childAlignment)};
    return {p.top, p.bottom, p.left, p.right, g.childControlHeight, g.childControlWidth, g.childForceExpandHeight,
            g.childForceExpandWidth, AlignFromTop(g.childAlignment), AlignX(g.childAlignment)};
}

// A group that does not control this size must count the child's present size, since that is what
// the child will keep.
float MainPreferred(GameObject* ch, int axis, const AxisSettings& s) {
    return s.controlMain ? PreferredSize(ch, axis) : Axis(ch->transform()->size(), axis);
}
float CrossPreferred(GameObject* ch, int axis, const AxisSettings& s) {
    return s.controlCross ? PreferredSize(ch, 1 - axis) : Axis(ch->transform()->size(), 1 - axis);
}

// Works in two passes: the first adds up the sizes and flexible weights, the second places the
// children. Three children of 100 with spacing 10 in 500 units use 320 and leave 180. With forced
// expansion each slot becomes 160, at 0, 170 and 340; with no flexible weight and centring the
// block starts at 90 instead.
void LayoutAlong(HorizontalOrVerticalLayoutGroup& g, int axis) {
    GameObject* go = g.gameObject();
    AxisSettings s = Settings(g, axis);
    Rect r = go->transform()->rect();
    float mainAvail = (axis == 0 ? r.width : r.height) - s.padStart - s.padEnd;
    float crossAvail = (axis == 0 ? r.height : r.width) - s.crossStart - s.crossEnd;
    float used = 0, sumFlex = 0;
    int n = 0;
    ForEachLayoutChild(go, [&](GameObject* ch) {
        used += MainPreferred(ch, axis, s);
        float f = FlexibleSize(ch, axis);
        // Forced expansion gives each child a weight of at least 1; a larger weight of its own
        // still counts.
        if (s.expandMain) f = std::max(f, 1.f);
        sumFlex += f;
        ++n;
    });
    if (n == 0) return;
    used += g.spacing * static_cast<float>(n - 1);
    float extra = mainAvail - used;
    float pos = s.padStart;
    // Flexible children take any room to spare; otherwise the block is aligned, and a block
    // larger than the group overflows by the same rule (centred overflow spills both ways).
    if (extra < 0 || sumFlex <= 0) pos += extra * s.alignMain;
    ForEachLayoutChild(go, [&](GameObject* ch) {
        float pref = MainPreferred(ch, axis, s);
        float f = FlexibleSize(ch, axis);
        if (s.expandMain) f = std::max(f, 1.f);
        // Only spare room is shared out. When space is short, slots keep their preferred size and
        // the content overflows.
        float slot = pref + (extra > 0 && sumFlex > 0 ? extra * f / sumFlex : 0);
        Vec2 cur = ch->transform()->size();
        float mainSize = s.controlMain ? slot : Axis(cur, axis);
        // A child whose size is not controlled keeps it and is aligned inside its slot.
        float mainPos = pos + (s.controlMain ? 0 : (slot - mainSize) * s.alignMain);
        // Cross expansion works only together with cross control; otherwise the child's own size
        // stands.
        float crossSize = s.controlCross ? (s.expandCross ? crossAvail : PreferredSize(ch, 1 - axis)) : Axis(cur, 1 - axis);
        float crossPos = s.crossStart + (crossAvail - crossSize) * s.alignCross;
        if (axis == 0)
            SetChildRect(ch, mainPos, crossPos, mainSize, crossSize);
        else
            SetChildRect(ch, crossPos, mainPos, crossSize, mainSize);
        pos += slot + g.spacing;
    });
}

// Along the group sizes add up, across it the largest counts, and padding is added to both. A row
// of 100x40 and 60x70 with spacing 10 and padding 5 all round asks for 180x80. A group with no
// children asks for its padding only.
float PreferredAlong(const HorizontalOrVerticalLayoutGroup& g, int groupAxis, int askedAxis) {
    AxisSettings s = Settings(g, groupAxis);
    float total = 0;
    int n = 0;
    ForEachLayoutChild(g.gameObject(), [&](GameObject* ch) {
        if (askedAxis == groupAxis)
            total += MainPreferred(ch, groupAxis, s);
        else
            total = std::max(total, CrossPreferred(ch, groupAxis, s));
        ++n;
    });
    if (askedAxis == groupAxis) {
        if (n > 1) total += g.spacing * static_cast<float>(n - 1);
        return total + s.padStart + s.padEnd;
    }
    return total + s.crossStart + s.crossEnd;
}
}  // namespace

// True when an enabled group on the parent sets this object's position, so that a direct change to
// it would be overwritten by the next layout.
bool PlacedByLayout(const GameObject* go) {
    if (!go || !go->parent() || !InLayout(go)) return false;
    for (auto& c : go->parent()->components()) {
        if (c->destroyed() || !c->enabled()) continue;
        if (dynamic_cast<GridLayoutGroup*>(c.get()) || dynamic_cast<HorizontalOrVerticalLayoutGroup*>(c.get())) return true;
    }
    return false;
}

// A row of n cells has n - 1 gaps, so one spacing is added to the width before dividing. 320 units
// with cells of 100 and spacing 10 give 330 / 110 = 3 columns. The 0.001 keeps rounding from
// turning an exact fit into one column fewer. The result is at least 1, which callers divide by.
static int GridColumns(const GridLayoutGroup& g, float width) {
    if (g.constraint == GridLayoutGroup::Constraint::FixedColumnCount) return std::max(1, g.constraintCount);
    float avail = width - g.padding.left - g.padding.right;
    int cols = static_cast<int>(std::floor((avail + g.spacing.x + 0.001f) / (g.cellSize.x + g.spacing.x)));
    return std::max(1, cols);
}

static int CountLayoutChildren(const GameObject* go) {
    int n = 0;
    ForEachLayoutChild(go, [&](GameObject*) { ++n; });
    return n;
}

void GridLayoutGroup::Layout() {
    GameObject* go = gameObject();
    int n = CountLayoutChildren(go);
    if (n == 0) return;
    Rect r = go->transform()->rect();
    int cols = GridColumns(*this, r.width);
    // Integer division rounded up: 7 children in 3 columns take 3 rows.
    int rows = (n + cols - 1) / cols;
    // Aligns the columns really filled, so 2 children in a 5-column grid are centred as a pair.
    int usedCols = std::min(cols, n);
    float reqW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
    float reqH = rows * cellSize.y + (rows - 1) * spacing.y;
    float availW = r.width - padding.left - padding.right;
    float availH = r.height - padding.top - padding.bottom;
    float x0 = padding.left + (availW - reqW) * AlignX(childAlignment);
    float y0 = padding.top + (availH - reqH) * AlignFromTop(childAlignment);
    int i = 0;
    ForEachLayoutChild(go, [&](GameObject* ch) {
        // Fills row by row; a short last row starts at the block's left edge.
        int col = i % cols, row = i / cols;
        SetChildRect(ch, x0 + col * (cellSize.x + spacing.x), y0 + row * (cellSize.y + spacing.y), cellSize.x, cellSize.y);
        ++i;
    });
}

// The row count depends on the rect's present width, so a change of width can change this height.
float GridLayoutGroup::preferredHeight() const {
    int n = CountLayoutChildren(gameObject());
    int cols = GridColumns(*this, gameObject()->transform()->rect().width);
    int rows = n == 0 ? 0 : (n + cols - 1) / cols;
    return padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
}

void HorizontalLayoutGroup::Layout() { LayoutAlong(*this, 0); }
float HorizontalLayoutGroup::preferredWidth() const { return PreferredAlong(*this, 0, 0); }
float HorizontalLayoutGroup::preferredHeight() const { return PreferredAlong(*this, 0, 1); }
void VerticalLayoutGroup::Layout() { LayoutAlong(*this, 1); }
float VerticalLayoutGroup::preferredWidth() const { return PreferredAlong(*this, 1, 0); }
float VerticalLayoutGroup::preferredHeight() const { return PreferredAlong(*this, 1, 1); }

// Takes the size from the first enabled source: a group, a grid or a text. With none, the size
// stays as it is. SetSize comes last, so heights that depend on width are worked out from the
// width before the fit.
void ContentSizeFitter::Fit() {
    GameObject* go = gameObject();
    auto* rt = go->transform();
    Vec2 size = rt->size();
    if (auto* hv = go->GetComponent<HorizontalOrVerticalLayoutGroup>(); hv && hv->enabled()) {
        if (fitWidth) size.x = hv->preferredWidth();
        if (fitHeight) size.y = hv->preferredHeight();
    } else if (auto* grid = go->GetComponent<GridLayoutGroup>(); grid && grid->enabled()) {
        if (fitWidth) {
            int n = CountLayoutChildren(go);
            // Counts no more columns than there are children, but at least one, so an empty grid
            // keeps the width of one cell.
            int cols = std::min(std::max(n, 1), GridColumns(*grid, size.x));
            size.x = grid->padding.left + grid->padding.right + cols * grid->cellSize.x + (cols - 1) * grid->spacing.x;
        }
        if (fitHeight) size.y = grid->preferredHeight();
    } else if (auto* t = go->GetComponent<Text>(); t && t->enabled()) {
        if (fitWidth) size.x = t->preferredWidth();
        if (fitHeight) size.y = t->preferredHeight();
    }
    rt->SetSize(size);
}

namespace {
void FitPass(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    // Children first: a parent's fitted size is built from the sizes its children have just taken.
    for (auto& ch : go->children()) FitPass(ch.get());
    if (auto* f = go->GetComponent<ContentSizeFitter>(); f && f->enabled()) f->Fit();
}
void LayoutPass(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    for (auto& c : go->components()) {
        if (c->destroyed() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<GridLayoutGroup*>(c.get()))
            g->Layout();
        else if (auto* hv = dynamic_cast<HorizontalOrVerticalLayoutGroup*>(c.get()))
            hv->Layout();
    }
    // Children last: a nested group divides up its own rect, which its parent's group has only now
    // set.
    for (auto& ch : go->children()) LayoutPass(ch.get());
}
// The canvas is sized before both passes because the rects below it depend on it.
void LayoutTree(GameObject* root) {
    if (!root->parent())
        if (auto* c = root->GetComponent<Canvas>()) ApplyCanvasSize(c);
    FitPass(root);
    LayoutPass(root);
}
}  // namespace

// Lays out one subtree, or with null all roots, the persistent ones first. Inactive subtrees are
// skipped.
void RunLayout(GameObject* root) {
    if (root) {
        LayoutTree(root);
        return;
    }
    auto& w = World::Get();
    for (auto* list : {&w.persistentRoots(), &w.roots()})
        for (std::size_t i = 0; i < list->size(); ++i) LayoutTree((*list)[i].get());
}

// ---------------------------------------------------------------------------------------------
// ScrollRect

RectTransform* ScrollRect::View() const { return viewport ? viewport : rectTransform(); }

// How far the content can travel: 1000 units of content in a 600-unit view give 400. Content that
// fits gives 0.
float ScrollRect::contentRange() const {
    if (!content || !View()) return 0;
    return std::max(0.f, content->rect().height - View()->rect().height);
}

// Distance from the view's top edge up to the content's top edge, 0 when scrolled to the top. It
// is measured through world corners, so it does not depend on the content's anchors or pivot.
float ScrollRect::scrollOffset() const {
    if (!content || !View()) return 0;
    Vec2 c[4];
    content->GetWorldCorners(c);
    return View()->WorldToLocal(c[1]).y - View()->rect().yMax();
}

void ScrollRect::SetOffset(float offset) {
    if (!content) return;
    float target = std::clamp(offset, 0.f, contentRange());
    // Moves by the difference from the present offset, since anchoredPosition itself depends on
    // the anchors.
    content->anchoredPosition.y += target - scrollOffset();
}

// 1 is the top and 0 the bottom: offset 100 in a range of 400 gives 0.75. Content that fits counts
// as being at the top.
float ScrollRect::verticalNormalizedPosition() const {
    float range = contentRange();
    if (range <= 0) return 1;
    return 1 - std::clamp(scrollOffset() / range, 0.f, 1.f);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    if (!content) return;
    RunLayout(content->gameObject());  // the content's size must be current
    // Left-over inertia would otherwise carry the content away from the requested place.
    velocity_ = 0;
    SetOffset((1 - Clamp01(v)) * contentRange());
}

void ScrollRect::OnBeginDrag(const PointerEvent&) {
    dragging_ = true;
    velocity_ = 0;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!vertical || !content) return;
    // Turns window pixels into canvas units and flips the sign: a delta of -30 at scale 1.5
    // scrolls 20 units further down the content.
    float d = -e.delta.y / CanvasScale();
    float before = scrollOffset();
    SetOffset(before + d);
    float dt = Time::deltaTime() > 0 ? Time::deltaTime() : 1.f / 30;
    float now = Time::time();
    // Uses the distance really moved after clamping, so pulling against an end builds up no speed.
    float v = (scrollOffset() - before) / dt;
    // Several moves in one frame add up; a new frame starts a new estimate.
    velocity_ = (now == lastDragTime_) ? velocity_ + v : Lerp(velocity_, v, 0.8f);
    lastDragTime_ = now;
}

// With inertia the last drag speed is kept, and LateUpdate carries on from it.
void ScrollRect::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
    if (!inertia) velocity_ = 0;
}

void ScrollRect::OnScroll(const PointerEvent&, float wheelDelta) {
    if (!vertical || !content) return;
    velocity_ = 0;
    SetOffset(scrollOffset() - wheelDelta * wheelSensitivity);
}

void ScrollRect::LateUpdate() {
    if (!content || dragging_) return;
    float dt = Time::deltaTime();
    float off = scrollOffset();
    // Speeds of 1 unit a second or less count as standing still, which ends the glide.
    if (inertia && std::fabs(velocity_) > 1 && dt > 0) {
        float next = off + velocity_ * dt;
        // Raising to the power dt makes the slowdown independent of the frame rate: a rate of 0.25
        // leaves half the speed after half a second.
        velocity_ *= std::pow(decelerationRate, dt);
        if (next <= 0 || next >= contentRange()) velocity_ = 0;  // stops at the ends
        SetOffset(next);
    } else {
        velocity_ = 0;
        // Content that has shrunk can leave the offset out of range, and SetOffset clamps it: 400
        // with a range of now 250 becomes 250.
        if (off < 0 || off > contentRange()) SetOffset(off);
    }
}

// ---------------------------------------------------------------------------------------------
// Animation, Animator, clips

void Animation::AddClip(const std::string& name, Clip clip) { clips_[name] = std::move(clip); }
bool Animation::HasClip(const std::string& name) const { return clips_.count(name) > 0; }
int Animation::playCount(const std::string& name) const {
    auto it = plays_.find(name);
    return it == plays_.end() ? 0 : it->second;
}
// Returns false, and counts nothing, for an unknown clip or while inactive or disabled. A clip
// registered with an empty function still counts as played.
bool Animation::Play(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end() || !isActiveAndEnabled()) return false;
    ++plays_[name];
    last_ = name;
    if (it->second) it->second(gameObject());
    return true;
}

void Animator::SetBool(const std::string& name, bool value) {
    auto it = bools_.find(name);
    // The first value set for a name counts as a change even when it is false, although GetBool
    // already reports false for unknown names.
    bool changed = it == bools_.end() || it->second != value;
    // Stored before the callback, so a handler that calls GetBool sees the new value.
    bools_[name] = value;
    if (changed && onChanged) onChanged(name, value);
}
bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

namespace Clips {
namespace {
// The graphic must be an Image or a Text: whatever is not an Image is cast to Text unchecked.
// FadeIn filters for this.
Tween ColorOf(Graphic* g, Color to, float d) {
    if (auto* img = dynamic_cast<Image*>(g)) return Tweens::ImageColor(img, to, d);
    return Tweens::TextColor(static_cast<Text*>(g), to, d);
}
}  // namespace

void FadeIn(GameObject* go) {
    if (!go) return;
    for (Graphic* g : go->GetComponentsInChildren<Graphic>()) {
        if (!dynamic_cast<Image*>(g) && !dynamic_cast<Text*>(g)) continue;
        Color to = g->color;
        // Ends fully opaque whatever alpha the graphic had, so a fade restarted halfway does not
        // stop at a partial alpha.
        to.a = 1;
        g->color.a = 0;
        ColorOf(g, to, 0.25f);
    }
}

void FieldFadeIn(GameObject* go) {
    if (!go) return;
    // Stops a run still in progress and restores the scale, so quick repeats do not build on a
    // half-grown object.
    Tweens::KillAll(go, false);
    go->transform()->localScale = {1, 1, 1};
    Sequence s;
    s.Append(Tweens::Scale(go, {1.12f, 1.12f, 1}, 0.08f).SetEase(Ease::OutQuad));
    s.Append(Tweens::Scale(go, {1, 1, 1}, 0.12f).SetEase(Ease::InQuad));
    if (auto* img = go->GetComponent<Image>()) {
        // The flash: the slot starts see-through and brightens back to its colour.
        Color to = img->color;
        // After an interrupted flash the colour read above may still be see-through, so full alpha
        // is set explicitly.
        to.a = 1;
        img->color.a = 0.55f;
        // Joins the shrinking step, not the growing one, so the brightening starts after the first
        // 0.08 seconds.
        s.Join(Tweens::ImageColor(img, to, 0.2f));
    }
}

// A dip in scale to 0.88 and back over 0.2 seconds. Colour is left alone, and the object ends at
// full size, still active.
void FieldFadeOut(GameObject* go) {
    if (!go) return;
    Tweens::KillAll(go, false);
    go->transform()->localScale = {1, 1, 1};
    Sequence s;
    s.Append(Tweens::Scale(go, {0.88f, 0.88f, 1}, 0.1f).SetEase(Ease::OutQuad));
    s.Append(Tweens::Scale(go, {1, 1, 1}, 0.1f).SetEase(Ease::InQuad));
}
}  // namespace Clips

}  // namespace eng
