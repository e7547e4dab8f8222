#include "platform/core/Routine.h"

#include <algorithm>
#include <array>
#include <new>

#include "platform/core/Engine.h"

namespace platform {

namespace {
constexpr size_t kClassSize = 64;
constexpr size_t kClasses = 32;  // frames up to 2 KiB are recycled
constexpr size_t kBlockFrames = 16;

struct FreeNode {
    FreeNode* next;
};
std::array<FreeNode*, kClasses>& FreeLists() {
    static std::array<FreeNode*, kClasses> lists{};
    return lists;
}
// Frames carved so far, per class.
std::array<size_t, kClasses>& Carved() {
    static std::array<size_t, kClasses> carved{};
    return carved;
}
// Frames handed out and not yet back, and frames reserved by live behaviours, per class.
std::array<size_t, kClasses>& InUse() {
    static std::array<size_t, kClasses> inUse{};
    return inUse;
}
std::array<size_t, kClasses>& Reserved() {
    static std::array<size_t, kClasses> reserved{};
    return reserved;
}
size_t ClassOf(size_t size) {
    return (size + kClassSize - 1) / kClassSize;
}
size_t lastFrameSize = 0;

// Adds `count` frames of class `c` (1-based) to its free list, in one block.
void Carve(size_t c, size_t count) {
    auto& head = FreeLists()[c - 1];
    Carved()[c - 1] += count;
    auto* block = static_cast<unsigned char*>(::operator new(count* c* kClassSize));
    for (size_t i = count; i-- > 0;) {
        auto* n = reinterpret_cast<FreeNode*>(block + i * c * kClassSize);
        n->next = head;
        head = n;
    }
}
}  // namespace

size_t LastRoutineFrameSize() {
    return lastFrameSize;
}

size_t RoutineFramesCarved(size_t frameSize) {
    const size_t c = ClassOf(frameSize);
    return c == 0 || c > kClasses ? 0 : Carved()[c - 1];
}

size_t ReserveRoutineFrames(Routine probe, size_t count) {
    const size_t c = ClassOf(probe.FrameSize());
    probe = Routine();  // its frame goes back to its list
    if (c == 0 || c > kClasses) return 0;
    Reserved()[c - 1] += count;
    const size_t needed = InUse()[c - 1] + Reserved()[c - 1];
    if (Carved()[c - 1] < needed) Carve(c, needed - Carved()[c - 1]);
    return c;
}

void ReleaseRoutineFrames(size_t sizeClass, size_t count) {
    if (sizeClass == 0 || sizeClass > kClasses) return;
    size_t& reserved = Reserved()[sizeClass - 1];
    reserved -= std::min(reserved, count);
}

void* AllocateRoutineFrame(size_t size) {
    lastFrameSize = size;
    size_t c = ClassOf(size);
    if (c == 0 || c > kClasses) return ::operator new(size);
    auto& head = FreeLists()[c - 1];
    // A new high of frames of this size: carve as many again as there are (a block at least), so
    // that highs cost one allocation per doubling and a fight that grows a little past the one
    // before it finds room. Frames go back to the lists, never to the heap.
    if (!head) Carve(c, std::max(kBlockFrames, Carved()[c - 1]));
    FreeNode* n = head;
    head = n->next;
    ++InUse()[c - 1];
    return n;
}

void FreeRoutineFrame(void* p, size_t size) {
    size_t c = ClassOf(size);
    if (c == 0 || c > kClasses) {
        ::operator delete(p);
        return;
    }
    --InUse()[c - 1];
    auto* n = static_cast<FreeNode*>(p);
    auto& head = FreeLists()[c - 1];
    n->next = head;
    head = n;
}

bool RoutineHandle::IsRunning() const {
    return state && state->live && state->id == id;
}

co::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.continuation) {
        if (p.state) p.state->leaf = p.continuation;
        return p.continuation;
    }
    if (p.state) p.state->done = true;
    return co::noop_coroutine();
}

co::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    RoutineState* s = parent.promise().state;
    child.promise().state = s;
    child.promise().continuation = parent;
    if (s) s->leaf = child;
    return child;
}

namespace {
Routine::WaitAwaiter Wait(RoutineState* s, RoutineWait kind) {
    Engine* e = Engine::Current();
    s->wait = kind;
    s->minFrame = e->NextFrameIndex();
    s->minFixedStep = e->fixedStepCount() + 1;
    s->condition = nullptr;
    return {s};
}
}  // namespace

Routine::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    return Wait(state, RoutineWait::NextFrame);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(FixedStep) {
    return Wait(state, RoutineWait::FixedStep);
}
Routine::WaitAwaiter Routine::promise_type::await_transform(Seconds s) {
    auto a = Wait(state, RoutineWait::Seconds);
    state->until = Engine::Current()->time() + s.seconds;
    return a;
}
Routine::WaitAwaiter Routine::promise_type::await_transform(SecondsRealtime s) {
    auto a = Wait(state, RoutineWait::SecondsRealtime);
    state->until = Engine::Current()->realtimeSinceStartup() + s.seconds;
    return a;
}
Routine::WaitAwaiter Routine::promise_type::await_transform(Until u) {
    auto a = Wait(state, RoutineWait::Until);
    state->condition = std::move(u.condition);
    return a;
}

}  // namespace platform
