/*
 * Owns the root objects of the loaded scene and the persistent set, and runs the work that waits
 * its turn in a frame: creation, Start, updates, destruction and scene loads. The WorldInternals
 * hooks put components and objects into queues, and the World phase methods empty them later. A
 * queue entry pairs a raw pointer with a weak liveness token, because a life event run for one
 * entry can delete what another points to. Loops that call game code therefore work on a snapshot,
 * a swapped-out list or an index, and check the token before using the pointer.
 */
#include "engine/World.h"

#include <algorithm>
#include <map>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/Safe.h"
#include "engine/Tween.h"
#include "engine/WorldInternals.h"

namespace eng {

namespace {
// Test ok() before each use of c, and again after a call that may destroy things. A null c marks
// an entry that FlushCreation has already taken.
struct Tracked {
    Component* c;
    std::weak_ptr<void> alive;
    bool ok() const { return c && !alive.expired(); }
};
struct TrackedObject {
    GameObject* go;
    std::weak_ptr<void> alive;
};
}  // namespace

struct World::Impl {
    std::map<std::string, SceneBuilder> scenes;
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<std::unique_ptr<GameObject>> persistent;
    std::string active;
    // Empty means no load is waiting, so an empty scene name cannot be requested through
    // LoadScene.
    std::string pending;
    std::vector<Tracked> creation;
    std::vector<Tracked> starts;
    std::vector<TrackedObject> destroyObjects;
    std::vector<Tracked> destroyComponents;
    std::vector<Tracked> frameList;     // reused every frame
    std::vector<Tracked> startScratch;  // reused every frame
    int buildDepth = 0;
};

World& World::Get() {
    static World w;
    return w;
}

World::World() : impl_(new Impl) {}

void World::RegisterScene(const std::string& name, SceneBuilder builder) { impl_->scenes[name] = std::move(builder); }
bool World::HasScene(const std::string& name) const { return impl_->scenes.count(name) > 0; }
void World::LoadScene(const std::string& name) { impl_->pending = name; }
const std::string& World::activeSceneName() const { return impl_->active; }
const std::string& World::pendingSceneName() const { return impl_->pending; }
const std::vector<std::unique_ptr<GameObject>>& World::roots() const { return impl_->roots; }
const std::vector<std::unique_ptr<GameObject>>& World::persistentRoots() const { return impl_->persistent; }

static void TearDownList(std::vector<std::unique_ptr<GameObject>>& list) {
    // Life events may create or destroy objects; take the list out first.
    auto old = std::move(list);
    // A moved-from vector has no guaranteed contents; clearing it gives objects created during
    // teardown an empty list to join.
    list.clear();
    // Every root is torn down before the first is deleted, so one root's life events can still
    // reach another. While this runs, ReleaseRoot and RootIndex no longer find these roots.
    for (auto& go : old) WorldInternals::TearDown(go.get());
    old.clear();
}

// An unregistered name returns before anything changes: the current scene stays loaded and a
// waiting request stays waiting.
void World::LoadSceneImmediate(const std::string& name) {
    auto it = impl_->scenes.find(name);
    if (it == impl_->scenes.end()) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered");
        return;
    }
    impl_->pending.clear();
    TearDownList(impl_->roots);
    // Set after the teardown, so the old scene's life events still read the old name and the
    // builder reads the new one.
    impl_->active = name;
    SceneBuilder builder = it->second;  // the builder may register scenes
    {
        BuildScope scope;
        SafeCall([&] { builder(); });
    }
}

bool World::HasPendingWork() const {
    if (!impl_->pending.empty() || !impl_->creation.empty() || !impl_->destroyObjects.empty() || !impl_->destroyComponents.empty())
        return true;
    // A component waiting to be enabled waits for whatever enables it, which is seen itself.
    for (auto& t : impl_->starts)
        if (t.ok() && t.c->isActiveAndEnabled()) return true;
    return false;
}

void World::RunDeferredLoad() {
    if (impl_->pending.empty()) return;
    std::string name = impl_->pending;
    // The copy above is needed because LoadSceneImmediate takes its name by reference and clears
    // pending itself. Clearing here as well stops an unregistered name from failing again on each
    // call.
    impl_->pending.clear();
    LoadSceneImmediate(name);
}

void WorldInternals::AdoptRoot(std::unique_ptr<GameObject> go, bool persistent) {
    auto* impl = World::Get().impl_;
    (persistent ? impl->persistent : impl->roots).push_back(std::move(go));
}

// Hands ownership to the caller, so dropping the result deletes the object. Returns null when go
// is in neither root list, for example because it has a parent.
std::unique_ptr<GameObject> WorldInternals::ReleaseRoot(GameObject* go) {
    auto* impl = World::Get().impl_;
    for (auto* list : {&impl->roots, &impl->persistent}) {
        auto it = std::find_if(list->begin(), list->end(), [&](auto& p) { return p.get() == go; });
        if (it != list->end()) {
            auto owned = std::move(*it);
            list->erase(it);
            return owned;
        }
    }
    return nullptr;
}

// The index counts within the object's own list, so a scene root and a persistent root can both be
// 0.
int WorldInternals::RootIndex(const GameObject* go) {
    auto* impl = World::Get().impl_;
    for (auto* list : {&impl->roots, &impl->persistent})
        for (std::size_t i = 0; i < list->size(); ++i)
            if ((*list)[i].get() == go) return static_cast<int>(i);
    return -1;
}

void WorldInternals::QueueCreation(Component* c) {
    auto* impl = World::Get().impl_;
    // The queued flag keeps a component from being in the queue twice; FlushCreation lowers it
    // just before creating the component.
    if (IsQueued(c)) return;
    MarkQueued(c, true);
    impl->creation.push_back({c, c->livenessToken()});
}

void WorldInternals::FlushCreation(std::size_t from) {
    // An Awake that instantiates opens its own scope: that flush creates its entries at once
    // (Instantiate promises it) and the outer flush skips them. Entries queued by Awake calls
    // join the end and are created by the same flush, in order.
    auto& q = World::Get().impl_->creation;
    for (std::size_t i = from; i < q.size(); ++i) {
        // Copied, because CreateQueued can lead to more pushes, which may reallocate q and leave a
        // reference dangling.
        Tracked t = q[i];
        q[i].c = nullptr;  // taken
        if (!t.ok()) continue;
        MarkQueued(t.c, false);
        CreateQueued(t.c);
    }
    // Only a flush from 0 may empty the queue, as an outer flush still counts by index. Say it is
    // at entry 0 of 2 and an Awake queues a third: a nested flush from 2 creates and nulls that
    // one, then the outer flush goes on to 1, skips 2 and clears.
    if (from == 0) q.clear();
}

std::size_t WorldInternals::CreationMark() { return World::Get().impl_->creation.size(); }
int& WorldInternals::BuildDepth() { return World::Get().impl_->buildDepth; }

void WorldInternals::QueueStart(Component* c) { World::Get().impl_->starts.push_back({c, c->livenessToken()}); }

void World::RunStarts() {
    if (impl_->starts.empty()) return;
    // Both lists keep their buffers: a component waiting to be enabled costs nothing per frame.
    auto& todo = impl_->startScratch;
    todo.clear();
    // Components queued by a Start call land in the emptied starts list and wait for the next
    // RunStarts, as do those TryStart turns down.
    todo.swap(impl_->starts);
    for (std::size_t i = 0; i < todo.size(); ++i) {
        Tracked t = todo[i];
        if (!t.ok()) continue;
        if (!WorldInternals::TryStart(t.c)) impl_->starts.push_back(t);
    }
    todo.clear();
}

// Parents come before their children, and components keep their order on the object. An inactive
// object hides its whole subtree.
static void Collect(GameObject* go, std::vector<Tracked>& out) {
    if (!go->activeInHierarchy()) return;
    for (auto& c : go->components())
        if (WorldInternals::Runnable(c.get())) out.push_back({c.get(), c->livenessToken()});
    for (auto& ch : go->children()) Collect(ch.get(), out);
}

// The list is taken once, so a component that becomes runnable during the updates waits for the
// next call. One that is disabled or destroyed midway is skipped by the check before its call. All
// Update calls finish before the first LateUpdate.
void World::RunUpdates() {
    auto& list = impl_->frameList;
    list.clear();
    for (auto& r : impl_->persistent) Collect(r.get(), list);
    for (auto& r : impl_->roots) Collect(r.get(), list);
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto& t = list[i];
        if (t.ok() && WorldInternals::Runnable(t.c)) SafeCall([&] { t.c->Update(); });
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto& t = list[i];
        if (t.ok() && WorldInternals::Runnable(t.c)) SafeCall([&] { t.c->LateUpdate(); });
    }
    list.clear();
}

void WorldInternals::QueueDestroy(GameObject* go) { World::Get().impl_->destroyObjects.push_back({go, go->livenessToken()}); }
void WorldInternals::QueueDestroy(Component* c) { World::Get().impl_->destroyComponents.push_back({c, c->livenessToken()}); }

void WorldInternals::DeleteNow(GameObject* go) {
    if (GameObject* p = go->parent()) {
        auto& v = p->children_;
        auto it = std::find_if(v.begin(), v.end(), [&](auto& q) { return q.get() == go; });
        if (it != v.end()) {
            // Moved out first, so the object is deleted at the end of this block, after the erase,
            // and its destructor never runs while the vector is shifting elements.
            auto owned = std::move(*it);
            v.erase(it);
        }
        return;
    }
    auto owned = ReleaseRoot(go);
}

void World::RunPendingDestroys() {
    // Teardown can queue further destroys, which go into the emptied queues; the loop repeats
    // until both stay empty.
    while (!impl_->destroyObjects.empty() || !impl_->destroyComponents.empty()) {
        std::vector<TrackedObject> objs;
        objs.swap(impl_->destroyObjects);
        for (auto& t : objs) {
            if (t.alive.expired()) continue;  // went with a parent
            WorldInternals::TearDown(t.go);
            if (!t.alive.expired()) WorldInternals::DeleteNow(t.go);
        }
        std::vector<Tracked> comps;
        comps.swap(impl_->destroyComponents);
        // Components come after objects, so those deleted along with their object are skipped
        // here. A component queued twice is skipped the second time, its token having expired.
        for (auto& t : comps) {
            if (!t.ok()) continue;
            WorldInternals::CallComponentDestroy(t.c);
            if (!t.ok()) continue;
            GameObject* go = t.c->gameObject();
            auto& v = WorldInternals::Components(go);
            auto it = std::find_if(v.begin(), v.end(), [&](auto& q) { return q.get() == t.c; });
            if (it != v.end()) {
                auto owned = std::move(*it);
                v.erase(it);
            }
        }
    }
}

// Unlike Collect, this asks for awoken rather than started, so a component still waiting for its
// Start gets pause and quit messages too.
static void CollectCreated(GameObject* go, std::vector<Tracked>& out) {
    if (!go->activeInHierarchy()) return;
    for (auto& c : go->components())
        if (WorldInternals::Awoken(c.get()) && c->isActiveAndEnabled()) out.push_back({c.get(), c->livenessToken()});
    for (auto& ch : go->children()) CollectCreated(ch.get(), out);
}

static void Broadcast(std::vector<std::unique_ptr<GameObject>>& list, const std::function<void(Component*)>& fn) {
    std::vector<Tracked> all;
    for (auto& r : list) CollectCreated(r.get(), all);
    for (auto& t : all)
        if (t.ok() && WorldInternals::Awoken(t.c) && t.c->isActiveAndEnabled()) SafeCall([&] { fn(t.c); });
}

void World::BroadcastPause(bool paused) {
    auto fn = [paused](Component* c) { c->OnApplicationPause(paused); };
    // The scene roots are collected only after the persistent handlers have run, so objects those
    // handlers create there can get the message as well.
    Broadcast(impl_->persistent, fn);
    Broadcast(impl_->roots, fn);
}

void World::BroadcastQuit() {
    auto fn = [](Component* c) { c->OnApplicationQuit(); };
    Broadcast(impl_->persistent, fn);
    Broadcast(impl_->roots, fn);
}

static GameObject* FindTag(GameObject* go, const std::string& tag) {
    if (!go->activeInHierarchy()) return nullptr;
    if (go->tag() == tag) return go;
    for (auto& ch : go->children())
        if (auto f = FindTag(ch.get(), tag)) return f;
    return nullptr;
}

// Searches depth first, a parent before its children. Persistent objects win over scene objects
// with the same tag, the reverse of FindByPath.
GameObject* World::FindWithTag(const std::string& tag) const {
    for (auto* list : {&impl_->persistent, &impl_->roots})
        for (auto& r : *list)
            if (auto f = FindTag(r.get(), tag)) return f;
    return nullptr;
}

GameObject* World::FindByPath(const std::string& path) const {
    // "Root/Child/Grandchild" splits into "Root" and "Child/Grandchild". Without a slash, find
    // gives npos, first takes the whole path and the root itself is returned.
    std::string first = path.substr(0, path.find('/'));
    std::string rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string();
    for (auto* list : {&impl_->roots, &impl_->persistent})
        for (auto& r : *list) {
            if (r->destroyed() || r->name() != first) continue;
            if (rest.empty()) return r.get();
            // A root that lacks the rest of the path does not end the search, since another root
            // may have the same name.
            if (auto f = r->Find(rest)) return f;
        }
    return nullptr;
}

void World::Reset() {
    impl_->pending.clear();
    TearDownList(impl_->roots);
    TearDownList(impl_->persistent);
    impl_->active.clear();
    // The queues are cleared after both teardowns, because life events run there may still add
    // entries.
    impl_->creation.clear();
    impl_->starts.clear();
    impl_->destroyObjects.clear();
    impl_->destroyComponents.clear();
    impl_->buildDepth = 0;
    Routines::Reset();
    KillAllTweens();
}

}  // namespace eng
