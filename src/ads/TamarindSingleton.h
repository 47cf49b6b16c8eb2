#pragma once
#include "engine/Object.h"
#include "engine/World.h"

namespace Tamarind {

// The ad package keeps its own copy of the scene-surviving single-instance base, so the package
// stands alone; it behaves as the game's.
template <class T>
class Singleton_DDOL : public eng::Component {
public:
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
        eng::GameObject* root = gameObject();
        while (root->parent()) root = root->parent();
        eng::GameObject::DontDestroyOnLoad(root);
    }

    inline static T* instance = nullptr;

private:
    static bool IsLive() {
        T* p = alive_.get();
        return instance && p == instance && !p->destroyed();
    }
    inline static eng::Weak<T> alive_;
};

}  // namespace Tamarind
