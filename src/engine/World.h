#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace eng {

// The world: the loaded scene's root objects, the persistent root, scene registry and the
// per-frame life-event dispatch. One per process.
class World {
public:
    using SceneBuilder = std::function<void()>;  // builds the scene's objects (GameObject::Create ...)

    static World& Get();

    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const;
    // Deferred to the end of the current frame, so state changed later in the same handler is
    // seen by the new scene. A second request in the same frame replaces the first.
    void LoadScene(const std::string& name);
    // Loads at once (start-up and tests). Runs the builder inside a BuildScope, then Awake.
    void LoadSceneImmediate(const std::string& name);
    const std::string& activeSceneName() const;
    const std::string& pendingSceneName() const;  // empty when no load is pending

    const std::vector<std::unique_ptr<GameObject>>& roots() const;            // loaded scene
    const std::vector<std::unique_ptr<GameObject>>& persistentRoots() const;  // survive loads

    // First live, active-and-enabled component of type T in the loaded scene and persistent root.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto* list : {&persistentRoots(), &roots()})
            for (auto& r : *list)
                if (auto p = r->template GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* list : {&persistentRoots(), &roots()})
            for (auto& r : *list) {
                auto v = r->template GetComponentsInChildren<T>(includeInactive);
                out.insert(out.end(), v.begin(), v.end());
            }
        return out;
    }
    GameObject* FindWithTag(const std::string& tag) const;  // first active object with the tag
    GameObject* FindByPath(const std::string& path) const;  // "Root/Child/Grandchild"; active or not

    // Frame phases, called by App in this order each frame.
    void RunStarts();        // Start of components created earlier and not yet started
    void RunUpdates();       // Update then LateUpdate
    void RunPendingDestroys();
    void RunDeferredLoad();  // end of frame: the deferred scene load, if any
    // Work queued for a later phase or frame: a scene load, components to create or start,
    // objects or components to destroy.
    bool HasPendingWork() const;
    void BroadcastPause(bool paused);
    void BroadcastQuit();

    // Destroys everything (both roots) and forgets the registry's loaded scene. Tests use it
    // between cases; the scene registry is kept.
    void Reset();

private:
    friend struct WorldInternals;  // the object model's hooks (engine/WorldInternals.h)
    World();
    struct Impl;
    Impl* impl_;
};

// Shorthand for World::Get().LoadScene(name).
inline void LoadScene(const std::string& name) { World::Get().LoadScene(name); }

}  // namespace eng
