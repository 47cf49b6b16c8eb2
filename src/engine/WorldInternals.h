#pragma once

// The hooks between objects, components and the world's queues. Private to the object model:
// only Object.cpp and World.cpp include it, so the public headers show what a game may call.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/World.h"

namespace eng {

struct WorldInternals {
    // The world's root lists and queues (World.cpp).
    static void AdoptRoot(std::unique_ptr<GameObject> go, bool persistent);
    static std::unique_ptr<GameObject> ReleaseRoot(GameObject* go);
    static int RootIndex(const GameObject* go);
    static void QueueCreation(Component* c);
    static void FlushCreation(std::size_t from);  // creates what was queued since `from`
    static std::size_t CreationMark();
    static void QueueStart(Component* c);
    static void QueueDestroy(GameObject* go);
    static void QueueDestroy(Component* c);
    static void DeleteNow(GameObject* go);  // removes it from its parent or root list, deleting it
    // Open build scopes: while any is open, new components wait for the outermost to close.
    static int& BuildDepth();
    static bool Building() { return BuildDepth() > 0; }

    // A component's life events (Object.cpp).
    static void CreateQueued(Component* c);
    static void MarkQueued(Component* c, bool queued) { c->queued_ = queued; }
    static bool IsQueued(const Component* c) { return c->queued_; }
    static void TearDown(GameObject* go);  // OnDisable + OnDestroy of the whole subtree
    static void CallComponentDestroy(Component* c);
    static bool TryStart(Component* c);  // false: keep waiting
    static bool Runnable(const Component* c) { return c->started_ && c->isActiveAndEnabled(); }
    static bool Awoken(const Component* c) { return c->awoken_; }

    static std::vector<std::unique_ptr<GameObject>>& Children(GameObject* go) { return go->children_; }
    static std::vector<std::unique_ptr<Component>>& Components(GameObject* go) { return go->components_; }
};

}  // namespace eng
