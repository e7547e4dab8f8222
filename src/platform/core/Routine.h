#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include "platform/core/Coroutine.h"

namespace platform {

class Behaviour;
struct RoutineState;

// Coroutine frames come from size-class free lists, so starting a routine in steady play does
// not reach the heap once the lists are warm.
void* AllocateRoutineFrame(size_t size);
// The size the newest frame asked for; read by the promise the frame holds.
size_t LastRoutineFrameSize();
void FreeRoutineFrame(void* p, size_t size);

class Routine;
// Reserves `count` frames the size of `probe`'s own, then destroys the probe unstarted. For
// routines a behaviour starts in play (a hit's flash, a fall, a coin's flight), reserved once per
// behaviour (Behaviour::ReserveRoutine): the lists then hold at least the frames in use plus
// every live reservation, so the highs of a fight find their frames waiting. Carving takes one
// allocation, and only when the lists fall short; frames never go back to the heap, so the
// reservations of the next level reuse what the last one left. Returns the size class reserved,
// for ReleaseRoutineFrames, or 0 for a frame too big to recycle (nothing is reserved).
size_t ReserveRoutineFrames(Routine probe, size_t count = 1);
void ReleaseRoutineFrames(size_t sizeClass, size_t count);
// Frames of `frameSize`'s class made so far (free or in use); 0 for frames too big to recycle.
size_t RoutineFramesCarved(size_t frameSize);

// What a suspended routine waits for.
enum class RoutineWait { Started, NextFrame, Seconds, SecondsRealtime, Until, FixedStep };

// Awaitables. Every wait lasts at least until the next resume point after the current one:
// NextFrame and the timed waits resume in a later frame, FixedStep after a later physics step.
struct NextFrame {};
struct FixedStep {};
struct Seconds {
    float seconds;  // game time (scaled)
};
struct SecondsRealtime {
    float seconds;  // real time (unscaled)
};
struct Until {
    std::function<bool()> condition;  // resumes in the first frame it returns true
};

// A timed routine: a coroutine started by Behaviour::StartRoutine, owned by that behaviour.
// A routine may co_await another Routine, which then runs to its end inside the first.
class Routine {
public:
    struct promise_type;
    using Handle = co::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        co::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct WaitAwaiter {
        RoutineState* state;
        bool await_ready() const noexcept { return false; }
        void await_suspend(co::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter {
        Handle child;
        ~ChildAwaiter() {
            if (child) child.destroy();
        }
        ChildAwaiter(Handle c) : child(c) {}
        ChildAwaiter(ChildAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
        bool await_ready() const noexcept { return !child || child.done(); }
        co::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        co::coroutine_handle<> continuation;
        // Bytes of this routine's frame, as its allocation asked for them.
        size_t frameSize = LastRoutineFrameSize();

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(FixedStep);
        WaitAwaiter await_transform(Seconds s);
        WaitAwaiter await_transform(SecondsRealtime s);
        WaitAwaiter await_transform(Until u);
        ChildAwaiter await_transform(Routine&& child) { return ChildAwaiter(child.Release()); }

        static void* operator new(size_t size) { return AllocateRoutineFrame(size); }
        static void operator delete(void* p, size_t size) { FreeRoutineFrame(p, size); }
    };

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle) handle.destroy();
    }
    Handle Release() { return std::exchange(handle, {}); }
    size_t FrameSize() const { return handle ? handle.promise().frameSize : 0; }
    explicit operator bool() const { return static_cast<bool>(handle); }

private:
    Handle handle;
};

// Names one started routine. Stays safe to use after the routine ended (it then names nothing).
struct RoutineHandle {
    RoutineState* state = nullptr;
    uint64_t id = 0;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
};

// Engine bookkeeping of one running routine. States are recycled, never freed while the engine
// lives, so a stale RoutineHandle compares ids instead of dangling.
struct RoutineState {
    uint64_t id = 0;
    Behaviour* owner = nullptr;
    RoutineState* ownerPrev = nullptr;  // the owner's list of its routines, newest first
    RoutineState* ownerNext = nullptr;
    co::coroutine_handle<> root;
    co::coroutine_handle<> leaf;
    RoutineWait wait = RoutineWait::Started;
    double until = 0;          // game or real time at which a timed wait ends
    int64_t minFrame = 0;      // first frame in which a frame wait may end
    int64_t minFixedStep = 0;  // first physics step after which a FixedStep wait may end
    std::function<bool()> condition;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
    bool live = false;
};

}  // namespace platform
