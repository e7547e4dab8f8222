#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

namespace platform {

// Base of a one-instance service. The instance registers itself when created (Awake), so the
// one created last wins; before that, or after it is gone, Instance() searches the loaded
// scenes for the first live object of type T and remembers what it found (possibly none).
template <class T>
class Singleton : public Behaviour {
public:
    static T* Instance() {
        if (_instance) return _instance;
        Engine* e = Engine::Current();
        _instance = e ? e->FindObjectOfType<T>() : nullptr;
        return _instance;
    }

protected:
    // A subclass with creation steps of its own calls this first.
    void Awake() override { _instance = static_cast<T*>(this); }
    ~Singleton() override {
        // Compare as the base: by now the T part is gone, so no downcast of `this`.
        if (_instance && static_cast<Singleton*>(_instance) == this) _instance = nullptr;
    }

private:
    inline static T* _instance = nullptr;
};

}  // namespace platform
