#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"

namespace eng {

class GameObject;
class Component;

// A non-owning reference that knows when its target has been destroyed.
template <class T>
class Weak {
public:
    Weak() = default;
    Weak(T* p);  // defined below, needs the target's liveness token
    T* get() const { return token_.expired() ? nullptr : p_; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Weak& o) const { return get() == o.get(); }

private:
    T* p_ = nullptr;
    std::weak_ptr<void> token_;
};

// Unity-style 2D rectangle transform. Coordinates are y-up, in canvas units. The parent's rect
// and this object's anchors give the reference rectangle; anchoredPosition is the pivot's offset
// from the anchor reference point; sizeDelta is the size minus the anchors' span.
class RectTransform {
public:
    explicit RectTransform(GameObject* owner) : owner_(owner) {}

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec3 localScale{1, 1, 1};
    float localRotationZ = 0;  // degrees, counter-clockwise
    // Added by a layout group to the place it gives this object, so a transient effect (a
    // shake) shows on a laid-out child; zero otherwise.
    Vec2 layoutOffset{0, 0};

    GameObject* gameObject() const { return owner_; }

    // The rectangle in this object's own space, relative to its pivot (x, y = lower-left).
    Rect rect() const;
    Vec2 size() const { return {rect().width, rect().height}; }
    void SetSize(Vec2 size);  // sets sizeDelta so the rect has this size under the current anchors
    void SetSize(float w, float h) { SetSize(Vec2{w, h}); }
    void SetAnchors(Vec2 min, Vec2 max);
    void Stretch(float left = 0, float right = 0, float top = 0, float bottom = 0);  // fill parent with insets

    // Pivot position in the parent's space, relative to the parent's pivot.
    Vec3 localPosition() const;
    void SetLocalPosition(Vec3 p);
    // World space: the root canvas' units, origin at the root canvas' centre, y up.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Vec2 LocalToWorld(Vec2 localPoint) const;
    Vec2 WorldToLocal(Vec2 worldPoint) const;
    // Corners of the rect in world space: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vec2 out[4]) const;
    Vec3 lossyScale() const;

private:
    GameObject* owner_;
};

// Pointer events are delivered in screen pixels (y down, origin top-left of the game view).
struct PointerEvent {
    Vec2 position;       // current position
    Vec2 pressPosition;  // where the press started
    Vec2 delta;          // movement since the last event
    int pointerId = 0;
};
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(const PointerEvent&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(const PointerEvent&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(const PointerEvent&) = 0; };
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(const PointerEvent&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(const PointerEvent&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(const PointerEvent&) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(const PointerEvent&, float wheelDelta) = 0; };

// Base of every behaviour. Life events:
//   Awake      created: once, when the object is first active in the hierarchy after the builder
//              (scene builder or template) that made it returned. A component on an object that
//              starts hidden is created the first time its object is shown.
//   OnEnable   shown (after Awake, and each time the object becomes active again)
//   Start      first run: once, before the component's first Update, in a later frame than Awake.
//              All Awake steps of a loaded scene run before any Start.
//   Update     each frame, while active and enabled
//   LateUpdate each frame after all Updates
//   OnDisable  hidden (object deactivated, component disabled, or before OnDestroy)
//   OnDestroy  destroyed
//   OnApplicationPause(bool), OnApplicationQuit
class Component {
public:
    virtual ~Component();

    GameObject* gameObject() const { return owner_; }
    RectTransform* rectTransform() const;
    template <class T> T* GetComponent() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    // Routines owned by this component; they stop when it is hidden or destroyed.
    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle h) const;

    std::shared_ptr<void> livenessToken() const { return token_; }

private:
    friend class GameObject;
    friend struct WorldInternals;
    friend struct ObjectInternals;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool enabledCalled_ = false;
    bool queued_ = false;          // waiting for its BuildScope to close
    long long awakeFrame_ = 0;     // Start runs in a later frame than this
    std::shared_ptr<void> token_ = std::make_shared<int>(0);
};

// A node of the scene tree. Owned by its parent (or by the scene / persistent root).
class GameObject {
public:
    // Creates an object under parent (nullptr: the loaded scene's root list).
    static GameObject* Create(const std::string& name, GameObject* parent = nullptr);
    // Destroys at the end of the current frame's update phase; it is hidden at once.
    static void Destroy(GameObject* go);
    static void DestroyImmediate(GameObject* go);
    // Moves a root object to the persistent root: it survives scene changes.
    static void DontDestroyOnLoad(GameObject* go);

    ~GameObject();

    const std::string& name() const { return name_; }
    void SetName(const std::string& n) { name_ = n; }
    const std::string& tag() const { return tag_; }
    void SetTag(const std::string& t) { tag_ = t; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    bool destroyed() const { return destroyed_; }

    GameObject* parent() const { return parent_; }
    void SetParent(GameObject* newParent, bool worldPositionStays = false);
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* GetChild(int i) const;
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    int siblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsLastSibling();
    // Child by name; a path "a/b/c" walks down by names. Inactive children are found too.
    GameObject* Find(const std::string& path) const;
    // Full path from the root, names joined with '/'.
    std::string Path() const;

    RectTransform* transform() { return &rt_; }
    const RectTransform* transform() const { return &rt_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy())
            if (auto p = GetComponent<T>()) return p;
        for (auto& ch : children_)
            if (auto p = ch->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    void RemoveComponent(Component* c);  // destroys the component (OnDisable, OnDestroy)
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    std::shared_ptr<void> livenessToken() const { return token_; }

private:
    friend struct WorldInternals;
    friend class RectTransform;
    friend struct ObjectInternals;
    explicit GameObject(const std::string& name);
    void AttachComponent(std::unique_ptr<Component> c);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool destroyed_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    RectTransform rt_{this};
    std::shared_ptr<void> token_ = std::make_shared<int>(0);
};

template <class T>
T* Component::GetComponent() const { return owner_ ? owner_->GetComponent<T>() : nullptr; }

template <class T>
Weak<T>::Weak(T* p) : p_(p) {
    if (p) token_ = p->livenessToken();
}

// Templates: a template is a builder function; Instantiate runs it under parent and returns the
// new object tree. Awake of the new components runs when Instantiate returns (after the builder
// has set every field), in creation order.
using Template = std::function<GameObject*(GameObject* parent)>;
GameObject* Instantiate(const Template& tmpl, GameObject* parent);

// While a BuildScope is open, components added to objects are not created (Awake) until the
// outermost scope closes. Scene loads and Instantiate open one. Outside any scope, AddComponent
// creates the component at once when its object is active.
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

private:
    std::size_t mark_ = 0;  // creation queue length when the outermost scope opened
};

}  // namespace eng
