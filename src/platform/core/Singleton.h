#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

namespace platform {

// One object's place in its engine's subsystem table under T: Take installs it in the current
// engine, and the place is emptied when the seat goes (if the object still holds it). For a
// one-instance object that cannot derive from Singleton (it has another base, or is no
// behaviour); its engine must outlive it, as an engine outlives the objects of its scenes.
template <class T>
class SubsystemSeat {
public:
    SubsystemSeat() = default;
    SubsystemSeat(const SubsystemSeat&) = delete;
    SubsystemSeat& operator=(const SubsystemSeat&) = delete;
    ~SubsystemSeat() { Leave(); }

    void Take(T* self) {
        Engine* e = Engine::Current();
        if (!e) return;
        if (engine != e) Leave();
        engine = e;
        held = self;
        e->Install<T>(self);
    }
    // Marks `self`, found in `e`'s scenes, as the holder of the place it was put in.
    void Found(Engine& e, T* self) {
        if (engine && engine != &e) Leave();
        engine = &e;
        held = self;
    }
    void Leave() {
        if (engine) engine->Unseat(Engine::SubsystemIndex<T>(), held);
        engine = nullptr;
        held = nullptr;
    }

private:
    Engine* engine = nullptr;
    const void* held = nullptr;  // as T*, taken while the T part was alive
};

// Base of a one-instance behaviour, reached through the current engine's subsystem table. The
// instance takes its place when created (Awake), so the one created last wins; before that, or
// after it is gone, Instance() searches the engine's loaded scenes for the first live object of
// type T and puts what it found there. A search that finds none is remembered too, until an
// instance takes the place or a scene is loaded or unloaded, so asking every frame for a service
// a scene lacks costs nothing.
template <class T>
class Singleton : public Behaviour {
public:
    static T* Instance() {
        Engine* e = Engine::Current();
        if (!e) return nullptr;
        if (T* t = e->Service<T>()) return t;
        if (e->MissedSinceSceneChange<T>()) return nullptr;
        T* found = e->FindObjectOfType<T>();
        if (!found) {
            e->NoteMissed<T>();
            return nullptr;
        }
        e->Install<T>(found);
        static_cast<Singleton*>(found)->seat.Found(*e, found);
        return found;
    }

protected:
    // A subclass with creation steps of its own calls this first.
    void Awake() override { seat.Take(static_cast<T*>(this)); }

private:
    SubsystemSeat<T> seat;
};

}  // namespace platform
