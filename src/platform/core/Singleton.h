#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

namespace platform {

// Base of a one-instance service. The instance registers itself when created (Awake), so the
// one created last wins; before that, or after it is gone, Instance() searches the loaded
// scenes for the first live object of type T and remembers what it found. A search that finds
// none is remembered too, until an instance registers or a scene is loaded or unloaded, so
// asking every frame for a service a scene lacks costs nothing.
template <class T>
class Singleton : public Behaviour {
public:
    static T* Instance() {
        if (_instance) return _instance;
        Engine* e = Engine::Current();
        if (!e) return nullptr;
        const uint64_t epoch = Engine::SceneEpoch();
        if (_missedAt == epoch) return nullptr;
        _instance = e->FindObjectOfType<T>();
        if (!_instance) _missedAt = epoch;
        return _instance;
    }

protected:
    // A subclass with creation steps of its own calls this first.
    void Awake() override {
        _instance = static_cast<T*>(this);
        _missedAt = 0;
    }
    ~Singleton() override {
        // Compare as the base: by now the T part is gone, so no downcast of `this`.
        if (_instance && static_cast<Singleton*>(_instance) == this) _instance = nullptr;
        // Another instance may be live; the next call looks.
        _missedAt = 0;
    }

private:
    inline static T* _instance = nullptr;
    inline static uint64_t _missedAt = 0;  // Engine::SceneEpoch() of the last failed search
};

}  // namespace platform
