#pragma once
#include "engine/Object.h"
#include "engine/World.h"

// Base of the long-lived single-instance components (the HTTP helper, the coin flight, the
// game-side ad manager). The first one created keeps itself across scene loads; a copy made
// by a later scene load removes its own object.
template <class T>
class Singleton_DDOL : public eng::Component {
public:
    // The registered instance; before anyone registered, the first live component of type T in
    // the loaded scenes is taken (and registered). Nothing is created on demand.
    static T* Instance() {
        if (!IsLive()) {
            instance = eng::World::Get().FindObjectOfType<T>();
            alive_ = eng::Weak<T>(instance);
        }
        return IsLive() ? instance : nullptr;
    }

protected:
    void Awake() override {
        T* self = static_cast<T*>(this);
        if (IsLive() && instance != self) {
            eng::GameObject::Destroy(gameObject());
            return;
        }
        instance = self;
        alive_ = eng::Weak<T>(self);
        // Only a root object can move to the persistent root.
        eng::GameObject* root = gameObject();
        while (root->parent()) root = root->parent();
        eng::GameObject::DontDestroyOnLoad(root);
    }

    inline static T* instance = nullptr;

private:
    // The pointer is kept as registered; the liveness check only guards against an instance
    // whose object was torn down (tests reset the world between cases).
    static bool IsLive() {
        T* p = alive_.get();
        return instance && p == instance && !p->destroyed();
    }
    inline static eng::Weak<T> alive_;
};
