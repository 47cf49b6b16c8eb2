/*
 * Runs the scene tree: it places rectangles relative to their parents, moves objects between
 * owners, and turns changes of activity or destruction into life events on components. Flags on
 * each component decide whether an event is due, so Activate and Deactivate can pass over it again
 * without repeating one. While a BuildScope is open, creation goes to the world's queue, and
 * closing the outermost scope flushes it. Destroy marks and hides a subtree at once but hands the
 * deletion to another queue.
 */
#include "engine/Object.h"

#include <algorithm>
#include <cmath>

#include "engine/Safe.h"
#include "engine/World.h"
#include "engine/WorldInternals.h"
#include "engine/Time.h"

namespace eng {

// ---------------------------------------------------------------------------------------------
// Life-event plumbing shared by GameObject and World.
struct ObjectInternals {
    // The flags are set before the hook runs, so an Awake that hides and shows its own object does
    // not cause a second creation through Activate.
    static void Awake(Component* c) {
        c->awoken_ = true;
        c->queued_ = false;
        c->awakeFrame_ = Time::frameCount();
        WorldInternals::QueueStart(c);
        SafeCall([&] { c->Awake(); });
    }
    static void Enable(Component* c) {
        // enabledCalled_ pairs the hooks: OnEnable cannot run twice without an OnDisable between,
        // and Disable does nothing unless OnEnable was called.
        if (c->enabledCalled_ || !c->enabled_ || c->destroyed_) return;
        c->enabledCalled_ = true;
        SafeCall([&] { c->OnEnable(); });
    }
    static void Disable(Component* c) {
        if (!c->enabledCalled_) return;
        c->enabledCalled_ = false;
        SafeCall([&] { c->OnDisable(); });
    }
    // The object just became active in the hierarchy: create or show its components, then the
    // children that are active themselves.
    static void Activate(GameObject* go) {
        // Indexed, with the size read again each round, because a hook may add components or
        // children and reallocate the vector under an iterator.
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (c->destroyed_) continue;
            if (!c->awoken_) {
                // A queued component skips Enable here; CreateQueued does both steps later.
                if (WorldInternals::Building()) {
                    WorldInternals::QueueCreation(c);
                    continue;
                }
                Awake(c);
            }
            // Awake may have hidden the object; OnEnable then waits for the next activation.
            if (go->activeInHierarchy()) Enable(c);
        }
        for (std::size_t i = 0; i < go->children_.size(); ++i) {
            GameObject* ch = go->children_[i].get();
            if (ch->active_ && !ch->destroyed_ && go->activeInHierarchy()) Activate(ch);
        }
    }
    // The object just stopped being active in the hierarchy.
    static void Deactivate(GameObject* go) {
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            // Routines stop before OnDisable, so the hook finds none of them still running.
            Routines::StopAll(c);
            Disable(c);
        }
        for (std::size_t i = 0; i < go->children_.size(); ++i) {
            GameObject* ch = go->children_[i].get();
            if (ch->active_) Deactivate(ch);
        }
    }
    // Flags the whole subtree before any teardown hook runs, so those hooks see destroyed() on
    // each member and GetComponent no longer returns its components.
    static void MarkDestroyed(GameObject* go) {
        go->destroyed_ = true;
        for (auto& c : go->components_) c->destroyed_ = true;
        for (auto& ch : go->children_) MarkDestroyed(ch.get());
    }
    // OnDestroy for every created component of the subtree (children first, like a teardown).
    static void CallDestroy(GameObject* go) {
        for (std::size_t i = 0; i < go->children_.size(); ++i) CallDestroy(go->children_[i].get());
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            Routines::StopAll(c);
            Disable(c);
            if (c->awoken_) {
                c->awoken_ = false;  // OnDestroy once
                SafeCall([&] { c->OnDestroy(); });
            }
        }
    }
};

// ---------------------------------------------------------------------------------------------
// RectTransform

namespace {
// Positive degrees turn counter-clockwise with y up: (1, 0) by 90 becomes about (0, 1).
Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * 3.14159265358979f / 180.f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

static Rect ParentRect(const GameObject* owner) {
    // A root's reference rectangle is an empty one at the world origin.
    if (!owner->parent()) return Rect{0, 0, 0, 0};
    return owner->parent()->transform()->rect();
}

// The anchors take a share of the parent's size and sizeDelta is added: parent width 400, anchors
// 0.25 to 0.75 and sizeDelta 20 give 220, and a pivot of 0.5 puts x at -110. Nothing is cached;
// each call works up through the ancestors to the root.
Rect RectTransform::rect() const {
    Rect pr = ParentRect(owner_);
    float w = pr.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
    float h = pr.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
    return Rect{-pivot.x * w, -pivot.y * h, w, h};
}

// Solves rect() for sizeDelta. Where the anchors are apart, a later change of the parent's size
// changes this size too.
void RectTransform::SetSize(Vec2 size) {
    Rect pr = ParentRect(owner_);
    sizeDelta = {size.x - pr.width * (anchorMax.x - anchorMin.x), size.y - pr.height * (anchorMax.y - anchorMin.y)};
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
}

void RectTransform::Stretch(float left, float right, float top, float bottom) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {-(left + right), -(top + bottom)};
    // With left 10, right 30 and pivot 0.5, sizeDelta.x is -40 and the pivot sits at 10 - 20 =
    // -10. In a parent 200 wide centred on its pivot, the rect spans -90 to 70, which leaves the
    // two insets. The current pivot goes into the result, so set it before calling Stretch.
    anchoredPosition = {left + pivot.x * sizeDelta.x, bottom + pivot.y * sizeDelta.y};
}

// The point anchoredPosition is measured from, in the parent's space: the pivot's fraction of the
// way between the anchors. With anchors 0 to 1 and pivot 0 it is the parent's left or bottom edge.
static Vec2 AnchorReference(const RectTransform& rt, const GameObject* owner) {
    Rect pr = ParentRect(owner);
    return {pr.x + pr.width * Lerp(rt.anchorMin.x, rt.anchorMax.x, rt.pivot.x),
            pr.y + pr.height * Lerp(rt.anchorMin.y, rt.anchorMax.y, rt.pivot.y)};
}

Vec3 RectTransform::localPosition() const {
    Vec2 a = AnchorReference(*this, owner_);
    return Vec3{a.x + anchoredPosition.x, a.y + anchoredPosition.y, 0};
}

void RectTransform::SetLocalPosition(Vec3 p) {
    Vec2 a = AnchorReference(*this, owner_);
    anchoredPosition = {p.x - a.x, p.y - a.y};
}

// Scale, then rotation, then offset, then the same through each ancestor. WorldToLocal undoes
// these steps in reverse, so a change to one needs the matching change in the other.
Vec2 RectTransform::LocalToWorld(Vec2 p) const {
    Vec2 v{p.x * localScale.x, p.y * localScale.y};
    v = Rotate(v, localRotationZ);
    Vec3 lp = localPosition();
    v = {v.x + lp.x, v.y + lp.y};
    if (owner_->parent()) return owner_->parent()->transform()->LocalToWorld(v);
    return v;
}

Vec2 RectTransform::WorldToLocal(Vec2 w) const {
    Vec2 v = owner_->parent() ? owner_->parent()->transform()->WorldToLocal(w) : w;
    Vec3 lp = localPosition();
    v = {v.x - lp.x, v.y - lp.y};
    v = Rotate(v, -localRotationZ);
    // A zero scale flattens the axis and has no inverse, so that coordinate becomes 0 instead of
    // dividing by zero.
    return {localScale.x != 0 ? v.x / localScale.x : 0, localScale.y != 0 ? v.y / localScale.y : 0};
}

// The object's own scale and rotation are left out because they act about the pivot and do not
// move it.
Vec3 RectTransform::position() const {
    Vec3 lp = localPosition();
    if (!owner_->parent()) return lp;
    Vec2 w = owner_->parent()->transform()->LocalToWorld(lp.xy());
    return {w.x, w.y, 0};
}

void RectTransform::SetPosition(Vec3 world) {
    Vec2 l = owner_->parent() ? owner_->parent()->transform()->WorldToLocal(world.xy()) : world.xy();
    SetLocalPosition({l.x, l.y, 0});
}

void RectTransform::GetWorldCorners(Vec2 out[4]) const {
    Rect r = rect();
    out[0] = LocalToWorld({r.x, r.y});
    out[1] = LocalToWorld({r.x, r.yMax()});
    out[2] = LocalToWorld({r.xMax(), r.yMax()});
    out[3] = LocalToWorld({r.xMax(), r.y});
}

// Multiplies axis by axis and ignores rotation, so it is only approximate below a rotated parent
// with uneven scale.
Vec3 RectTransform::lossyScale() const {
    Vec3 s = localScale;
    for (GameObject* p = owner_->parent(); p; p = p->parent()) {
        s.x *= p->transform()->localScale.x;
        s.y *= p->transform()->localScale.y;
        s.z *= p->transform()->localScale.z;
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// Component

Component::~Component() { Routines::StopAll(this); }

RectTransform* Component::rectTransform() const { return owner_ ? owner_->transform() : nullptr; }

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Before Awake only the flag changes, and Enable reads it later: a component switched off in a
    // builder still gets Awake but no OnEnable.
    if (!owner_ || !awoken_ || destroyed_) return;
    if (e && owner_->activeInHierarchy())
        ObjectInternals::Enable(this);
    else if (!e)
        ObjectInternals::Disable(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy(); }

RoutineHandle Component::StartRoutine(Routine r) {
    // Only the object's activity and destruction are checked, so a disabled component on an active
    // object can start a routine. A refused start returns handle 0.
    if (!owner_ || !owner_->activeInHierarchy() || destroyed_) {
        Log::Error("Coroutine couldn't be started because the game object '" + (owner_ ? owner_->name() : std::string()) +
                   "' is inactive!");
        return 0;
    }
    return Routines::Start(this, std::move(r));
}
void Component::StopRoutine(RoutineHandle h) { Routines::Stop(h); }
void Component::StopAllRoutines() { Routines::StopAll(this); }
bool Component::IsRoutineRunning(RoutineHandle h) const { return Routines::IsRunning(h); }

// ---------------------------------------------------------------------------------------------
// GameObject

GameObject::GameObject(const std::string& name) : name_(name) {}

GameObject::~GameObject() {
    // Components go before the children so a component's destructor still sees its subtree.
    components_.clear();
    children_.clear();
}

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
    std::unique_ptr<GameObject> go(new GameObject(name));
    GameObject* raw = go.get();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(go));
    } else {
        WorldInternals::AdoptRoot(std::move(go), false);
    }
    return raw;
}

void GameObject::Destroy(GameObject* go) {
    if (!go || go->destroyed_) return;
    // Must be read before MarkDestroyed, since activeInHierarchy is false for a destroyed object
    // and OnDisable would then be skipped.
    bool wasActive = go->activeInHierarchy();
    ObjectInternals::MarkDestroyed(go);
    if (wasActive) ObjectInternals::Deactivate(go);
    WorldInternals::QueueDestroy(go);
}

// Also accepts an object already passed to Destroy: it reads as inactive, so only OnDestroy and
// the deletion remain. The pointer must not be used afterwards.
void GameObject::DestroyImmediate(GameObject* go) {
    if (!go) return;
    bool wasActive = go->activeInHierarchy();
    ObjectInternals::MarkDestroyed(go);
    if (wasActive) ObjectInternals::Deactivate(go);
    ObjectInternals::CallDestroy(go);
    WorldInternals::DeleteNow(go);
}

void GameObject::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    while (go->parent_) go = go->parent_;
    // The climb above means that passing a child moves its whole tree.
    auto owned = WorldInternals::ReleaseRoot(go);
    if (owned) WorldInternals::AdoptRoot(std::move(owned), true);
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->parent_)
        if (!g->active_ || g->destroyed_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    bool was = activeInHierarchy();
    active_ = active;
    bool now = activeInHierarchy();
    // Under a hidden parent only the object's own flag changes; the events follow when the parent
    // is shown.
    if (was == now) return;
    if (now)
        ObjectInternals::Activate(this);
    else
        ObjectInternals::Deactivate(this);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    for (GameObject* p = newParent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    // Read before the move, because the world position depends on the old chain of parents.
    Vec3 world = rt_.position();
    bool was = activeInHierarchy();
    // Holds ownership between the two lists; without it, erasing the old entry would delete the
    // object.
    std::unique_ptr<GameObject> self;
    if (parent_) {
        auto& v = parent_->children_;
        auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == this; });
        if (it == v.end()) return;
        self = std::move(*it);
        v.erase(it);
    } else {
        self = WorldInternals::ReleaseRoot(this);
        if (!self) return;
    }
    parent_ = newParent;
    if (newParent)
        newParent->children_.push_back(std::move(self));
    else
        WorldInternals::AdoptRoot(std::move(self), false);
    if (worldPositionStays) rt_.SetPosition(world);
    bool now = activeInHierarchy();
    // Events come after the move is complete, and only if visibility changed: going from one
    // active parent to another raises neither OnDisable nor OnEnable.
    if (was && !now) ObjectInternals::Deactivate(this);
    if (!was && now) ObjectInternals::Activate(this);
}

GameObject* GameObject::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[i].get();
}

int GameObject::siblingIndex() const {
    const auto* list = parent_ ? &parent_->children_ : nullptr;
    if (!list) return WorldInternals::RootIndex(this);
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this) return static_cast<int>(i);
    return -1;
}

// The index counts after removal: moving a to 1 in [a, b, c] gives [b, a, c]. Out-of-range values
// are clamped, and roots are left where they are.
void GameObject::SetSiblingIndex(int i) {
    if (!parent_) return;
    auto& v = parent_->children_;
    int cur = siblingIndex();
    if (cur < 0) return;
    i = std::clamp(i, 0, static_cast<int>(v.size()) - 1);
    auto self = std::move(v[cur]);
    v.erase(v.begin() + cur);
    v.insert(v.begin() + i, std::move(self));
}

void GameObject::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

// Takes the first match at each level and does not go back: if two children are named a and only
// the second holds b, "a/b" finds nothing. Objects marked destroyed are skipped.
GameObject* GameObject::Find(const std::string& path) const {
    const GameObject* cur = this;
    std::size_t start = 0;
    while (cur && start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (!ch->destroyed_ && ch->name_ == part) {
                next = ch.get();
                break;
            }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(cur == this ? nullptr : cur);
}

std::string GameObject::Path() const {
    std::string p = name_;
    for (const GameObject* g = parent_; g; g = g->parent_) p = g->name_ + "/" + p;
    return p;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    components_.push_back(std::move(c));
    // Too late to create: the component is stored but marked, so it gets no Awake and GetComponent
    // passes over it.
    if (destroyed_) {
        raw->destroyed_ = true;
        return;
    }
    if (WorldInternals::Building()) {
        // Created when the builder returns, so it sees the fields the builder sets.
        if (activeInHierarchy()) WorldInternals::QueueCreation(raw);
        return;
    }
    if (!activeInHierarchy()) return;  // created the first time the object is shown
    ObjectInternals::Awake(raw);
    // Checked again because Awake may have hidden the object or removed this component.
    if (activeInHierarchy() && !raw->destroyed_) ObjectInternals::Enable(raw);
}

// OnDisable runs at once, while OnDestroy is left to CallComponentDestroy. The component stays in
// the list, marked destroyed, when this returns.
void GameObject::RemoveComponent(Component* c) {
    if (!c || c->owner_ != this || c->destroyed_) return;
    c->destroyed_ = true;
    Routines::StopAll(c);
    ObjectInternals::Disable(c);
    WorldInternals::QueueDestroy(c);
}

// ---------------------------------------------------------------------------------------------

GameObject* Instantiate(const Template& tmpl, GameObject* parent) {
    if (!tmpl) return nullptr;
    GameObject* go = nullptr;
    {
        // The inner block closes the scope before the return, so an outermost Instantiate hands
        // back components whose Awake has run.
        BuildScope scope;
        SafeCall([&] { go = tmpl(parent); });
        // Moves a tree whose builder ignored parent, while the scope is still open, so Awake sees
        // the final parent.
        if (go && parent && go->parent() != parent) go->SetParent(parent);
    }
    return go;
}

BuildScope::BuildScope() {
    // Only the outermost scope takes a mark and flushes. An Instantiate inside a builder therefore
    // leaves its Awake calls until the outer scope closes.
    if (WorldInternals::BuildDepth()++ == 0) mark_ = WorldInternals::CreationMark();
}
BuildScope::~BuildScope() {
    if (--WorldInternals::BuildDepth() == 0) WorldInternals::FlushCreation(mark_);
}

// The life-event hooks the world's queues call.
void WorldInternals::CreateQueued(Component* c) {
    // Things may have changed since queueing. A component skipped because its object is hidden is
    // still not awoken, so a later Activate creates it.
    if (c->awoken_ || c->destroyed_ || !c->owner_ || !c->owner_->activeInHierarchy()) {
        c->queued_ = false;
        return;
    }
    ObjectInternals::Awake(c);
    if (c->owner_->activeInHierarchy()) ObjectInternals::Enable(c);
}
// Takes the same steps as DestroyImmediate but does not delete the object.
void WorldInternals::TearDown(GameObject* go) {
    bool wasActive = go->activeInHierarchy();
    ObjectInternals::MarkDestroyed(go);
    if (wasActive) ObjectInternals::Deactivate(go);
    ObjectInternals::CallDestroy(go);
}
void WorldInternals::CallComponentDestroy(Component* c) {
    // A component that was not created gets no OnDestroy; clearing the flag also prevents a second
    // call.
    if (c->awoken_) {
        c->awoken_ = false;
        SafeCall([&] { c->OnDestroy(); });
    }
}
// True means there is nothing left to wait for, which includes a component destroyed before its
// Start; false means it is not ready yet.
bool WorldInternals::TryStart(Component* c) {
    if (c->started_) return true;
    if (c->destroyed_) return true;
    // Awoken in frame 10, a component can start in frame 11 at the earliest, and later if it is
    // hidden or disabled then.
    if (c->awakeFrame_ >= Time::frameCount() || !c->isActiveAndEnabled()) return false;
    c->started_ = true;
    SafeCall([&] { c->Start(); });
    return true;
}

}  // namespace eng
