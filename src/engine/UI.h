#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Graphics.h"
#include "engine/Object.h"
#include "engine/Tween.h"

namespace eng {

// The root of a user interface tree. Its rect covers the game view; the scaler maps canvas units
// to device pixels: scale = min(viewW / ref.x, viewH / ref.y) with extra width or height given
// to the canvas, so the reference rectangle always fits. Children draw in tree order; a higher
// sortOrder canvas draws on top of lower ones (popups, the banner, ads).
class Canvas : public Component {
public:
    Vec2 referenceResolution{720, 1280};
    int sortOrder = 0;
    float scaleFactor() const;  // device pixels per canvas unit
    void Awake() override;
    void LateUpdate() override;  // keeps its rect equal to the view in canvas units
};

// Something drawn in a rectangle.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;  // receives pointer events
    Color transitionTint = Color::White();  // set by a Button's colour transition; multiplies color
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced };
    SpriteRef sprite;  // none: a plain colour rectangle
    Type type = Type::Simple;
    bool preserveAspect = false;
    float pixelsPerUnit = 1;  // for sliced borders: texture pixels per canvas unit
};

// Labels given a text while hidden (a panel built closed, filled before it opens) are shaped
// a few a frame, after the frame is drawn, so the panel's first frame does not shape them all
// at once. Shapes at most `count`; returns how many it shaped. The App calls it every Step.
int PrepareHiddenText(int count);

// A text label. The text is shaped and rendered once into a cached texture and rendered again
// only when its text, size, face, wrap width or the canvas scale changes. Colour is applied when
// drawing (changing it does not re-render).
class Text : public Graphic {
public:
    Text() { raycastTarget = false; }
    const std::string& text() const { return text_; }
    void SetText(const std::string& t);
    int fontSize = 32;  // canvas units
    FontFace face = FontFace::Regular;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = false;        // wrap within the rect's width
    bool bestFit = false;     // shrink (down to minFontSize) until it fits the rect
    int minFontSize = 14;
    float preferredWidth();   // width the whole text needs on one line, canvas units
    float preferredHeight();  // height of the text as laid out in the current width
    int drawnFontSize();      // fontSize after bestFit's shrink in the current rect, canvas units
    long renderCount() const { return renders_; }  // times this label was shaped and rendered

    // Backend glue (used by the renderer).
    const TextureRef& CachedTexture(float scaleFactor, float rectWidth);
    // Shapes the label now if it is hidden and not shaped for its text yet (see
    // PrepareHiddenText); whether it shaped.
    bool PrepareWhileHidden();

private:
    friend int PrepareHiddenText(int count);
    bool queued_ = false;
    int FittedSize(float scaleFactor, float rectWidth, float rectHeight);
    std::string text_;
    TextureRef cache_;
    TextStyle cacheStyle_;
    std::string cacheText_;
    long renders_ = 0;
    bool dirty_ = true;
    // preferredWidth cache: per text and size
    std::string prefText_;
    int prefSize_ = -1;
    FontFace prefFace_ = FontFace::Regular;
    Vec2 prefValue_;
};

// A button: click handlers added and removed in code. Transition gives press feedback; with
// any transition but None, a button that is not interactable is drawn greyed out, its icon,
// caption and badges with it.
class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    enum class Transition { None, ColorTint, Scale };
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    Graphic* targetGraphic = nullptr;  // defaults to the Image on the same object
    Event<> onClick;                   // Subscribe / Unsubscribe / Clear
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnPointerClick(const PointerEvent&) override;  // raises onClick when interactable
    void Click();                                       // as a tap (scripts and tests)
    void Update() override;                             // transition animation
    void OnDisable() override;                          // lets go of a press
    bool pressed() const { return pressed_; }

private:
    Graphic* Target();
    void ApplyTransition();
    bool pressed_ = false;
    bool scaled_ = false;
    Vec3 baseScale_{1, 1, 1};
    bool lastInteractable_ = true;
    bool dimmed_ = false;  // drawn with the not-interactable look
};

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Size hints for layout groups.
class LayoutElement : public Component {
public:
    float preferredWidth = -1, preferredHeight = -1;  // -1: not set
    float flexibleWidth = -1, flexibleHeight = -1;
    bool ignoreLayout = false;
};

// Lays children out in rows. Runs in the layout phase each frame (and on demand).
class GridLayoutGroup : public Component {
public:
    enum class Constraint { Flexible, FixedColumnCount };
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Padding padding;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    TextAlign childAlignment = TextAlign::UpperCenter;
    void Layout();
    float preferredHeight() const;
};

class HorizontalOrVerticalLayoutGroup : public Component {
public:
    float spacing = 0;
    Padding padding;
    TextAlign childAlignment = TextAlign::MiddleCenter;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = false, childForceExpandHeight = false;
    virtual void Layout() = 0;
    virtual float preferredWidth() const = 0;
    virtual float preferredHeight() const = 0;
};
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void Layout() override;
    float preferredWidth() const override;
    float preferredHeight() const override;
};
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void Layout() override;
    float preferredWidth() const override;
    float preferredHeight() const override;
};

// Resizes its own rect to the preferred size of its layout group.
class ContentSizeFitter : public Component {
public:
    bool fitWidth = false, fitHeight = true;
    void Fit();
};

// Clips the drawing and the pointer hits of its children to its own rect.
class RectMask : public Component {};

// Vertical scroll view: drags and the mouse wheel move `content` inside `viewport`.
// verticalNormalizedPosition: 1 = top, 0 = bottom.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler, public IScrollHandler {
public:
    RectTransform* content = nullptr;
    RectTransform* viewport = nullptr;  // defaults to its own rect
    bool vertical = true, horizontal = false;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float wheelSensitivity = 60;  // canvas units per wheel notch
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    void OnBeginDrag(const PointerEvent&) override;
    void OnDrag(const PointerEvent&) override;
    void OnEndDrag(const PointerEvent&) override;
    void OnScroll(const PointerEvent&, float wheelDelta) override;
    void LateUpdate() override;

    float contentRange() const;  // how far the content can move (canvas units)
    float scrollOffset() const;  // how far the content is scrolled down from the top

private:
    RectTransform* View() const;
    void SetOffset(float offset);
    float velocity_ = 0;
    bool dragging_ = false;
    float lastDragTime_ = 0;
};

// Legacy clips played by name. A clip is code that starts tweens (or anything) on the object.
class Animation : public Component {
public:
    using Clip = std::function<void(GameObject*)>;
    void AddClip(const std::string& name, Clip clip);
    bool Play(const std::string& name);  // false if no such clip or the component is disabled
    bool HasClip(const std::string& name) const;
    const std::string& lastPlayed() const { return last_; }
    int playCount(const std::string& name) const;

private:
    std::map<std::string, Clip> clips_;
    std::map<std::string, int> plays_;
    std::string last_;
};

// An animation controller with boolean parameters; a listener reacts to changes.
class Animator : public Component {
public:
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    std::function<void(const std::string&, bool)> onChanged;

private:
    std::map<std::string, bool> bools_;
};

// The layout phase: canvases take the view size, content size fitters resize (children first),
// then layout groups place their children (parents first). Runs once per frame after the tweens;
// call it to get positions at once (root: nullptr lays out everything).
void RunLayout(GameObject* root = nullptr);
// Whether a layout group places this object (its parent has one and the object takes part).
bool PlacedByLayout(const GameObject* go);
// Canvas units to device pixels for the game view (the root canvas scaler's factor).
float CanvasScale();
// The root canvas' size in canvas units.
Vec2 CanvasSize();

// Common clips used by the game's templates.
namespace Clips {
void FadeIn(GameObject* go);       // graphics' alpha 0 -> 1 over 0.25 s
void FieldFadeIn(GameObject* go);  // small pop of the slot with a brightening flash
void FieldFadeOut(GameObject* go); // small shrink-and-back of the slot
}  // namespace Clips

}  // namespace eng
