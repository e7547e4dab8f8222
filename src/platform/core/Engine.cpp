/*
 * Runs the frame: Tick advances the clocks, calls the behaviours' moments, steps the registered
 * systems, resumes routines, runs delays, then destroys queued objects and applies a pending scene
 * load. The call list of each moment is cached in spans, one per root object, so that
 * MarkOrderDirty can flag one root and RebuildOrder walk only the flagged ones again. Routine
 * states come from a free list, are linked from their owner while they live, and return to the
 * free list in ResumeRoutines. Code inside a moment finds its engine through the `current`
 * pointer, which AsCurrent sets and restores.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
Engine* current = nullptr;
// Slack in seconds for time comparisons, so that a sum of frame times that rounding left a hair
// short still counts as having reached its mark.
constexpr double kTimeEpsilon = 1e-9;
// Only ever counts up: a type's number is the same in every engine.
std::atomic<size_t> subsystemTypes{0};

// Makes an engine current while it runs its objects' moments, and puts the previous one back.
class AsCurrent {
public:
    explicit AsCurrent(Engine* e) : saved(std::exchange(current, e)) {}
    ~AsCurrent() { current = saved; }
    // A copied scope would put the saved engine back when the copy ended, before the original was
    // done.
    AsCurrent(const AsCurrent&) = delete;
    AsCurrent& operator=(const AsCurrent&) = delete;

private:
    Engine* saved;
};
}  // namespace

// A new engine becomes current at once and remembers the one before it, which its destructor makes
// current again. Engines that overlap therefore have to end in the reverse order of their
// creation.
Engine::Engine(EngineConfig cfg) : config(cfg), rng(cfg.seed), effectSeeds(cfg.seed ^ 0x9E3779B9u) {
    previous = current;
    current = this;
    dontDestroyScene = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    dontDestroyScene->loaded = true;
    // A place for every type up front: a type first asked for in play (a service looked up
    // after the first death) finds its place made, with no allocation in the frame.
    subsystems.resize(std::max(kSubsystemPlaces, subsystemTypes.load(std::memory_order_relaxed)));
}

Engine::~Engine() {
    // Set for the whole destructor: the scope inside UnloadAll ends before the remaining routine
    // frames are destroyed below, and their locals may still ask for the current engine.
    current = this;
    UnloadAll();
    for (RoutineState* s : activeRoutines)
        if (s->live) Finish(s);
    activeRoutines.clear();
    current = previous;
}

Engine* Engine::Current() {
    return current;
}

void Engine::MakeCurrent() {
    current = this;
}

void Engine::UnloadAll() {
    AsCurrent scope(this);
    if (activeScene) UnloadScene(activeScene);
    if (dontDestroyScene) UnloadScene(dontDestroyScene);
    // A new persistent scene is made at once, because Instantiate and PoolsWith use it without a
    // null check.
    dontDestroyScene = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    dontDestroyScene->loaded = true;
}

// ---------------------------------------------------------------- the frame

void Engine::Tick(float frameSeconds) {
    if (frameSeconds < 0) frameSeconds = 0;
    AsCurrent scope(this);
    inTick = true;
    // Real time takes the whole frame, game time the capped one times the scale. With a cap of 0.1
    // and a scale of 2, a stall of 0.5 s adds 0.5 to realTime but 0.2 to gameTime, which keeps a
    // stall from causing a flood of fixed steps.
    realTime += frameSeconds;
    unscaledDelta = std::min(frameSeconds, config.maximumDeltaTime);
    frameDelta = unscaledDelta * scale;
    gameTime += frameDelta;
    unscaledGameTime += unscaledDelta;

    // Walked by index here and below, because a call may seat another system and growth of the
    // vector would invalidate iterators.
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnFrameBegin(unscaledDelta);
    RunMoment(Moment::Start);

    fixedAccumulator += frameDelta;
    // The remainder is carried between frames. With steps of 0.02 and frames of 0.05, the first
    // frame runs two steps and leaves 0.01; the second starts from 0.06 and runs three. The
    // epsilon accepts a sum just under a full step.
    while (fixedAccumulator + kTimeEpsilon >= config.fixedDeltaTime) {
        fixedAccumulator -= config.fixedDeltaTime;
        inFixedStep = true;
        ++fixedSteps;
        RunMoment(Moment::FixedUpdate);
        for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnFixedStep(config.fixedDeltaTime);
        ResumeRoutines(true);
        inFixedStep = false;
    }
    // The epsilon can let a step take slightly more than was there; that tiny debt is dropped.
    if (fixedAccumulator < 0) fixedAccumulator = 0;

    RunMoment(Moment::Update);
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnUpdate(frameDelta);
    ResumeRoutines(false);
    RunDelays();
    RunMoment(Moment::LateUpdate);
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnLateUpdate(frameDelta);

    // Both wait until the moments, routines and delays of this frame are over, so that neither
    // takes objects away from under a walk in Tick.
    FlushDestroyed();
    ApplyPendingLoad();
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnFrameEnd();
    ++frames;
    inTick = false;
}

void Engine::RunFor(float seconds, float frameSeconds) {
    const double end = gameTime + seconds - kTimeEpsilon;
    while (gameTime < end) Tick(frameSeconds);
}

// Walks depth first, a parent before its children and components in their stored order, and fills
// the lists of all moments in one pass. An object that is inactive or not live cuts off its whole
// subtree.
void Engine::CollectOrder(GameObject& o, std::vector<Behaviour*>* out) {
    if (!o.activeInHierarchy() || !o.IsLive()) return;
    for (const auto& c : o.Components()) {
        Behaviour* b = c->AsBehaviour();
        if (!b || !b->running) continue;
        // Until Start has run, a behaviour is listed for Start alone, so no update moment can
        // reach it earlier.
        if (!b->started) {
            out[size_t(Moment::Start)].push_back(b);
            continue;
        }
        const uint8_t idle = b->idleMoments;
        if (!(idle & Behaviour::kIdleFixedUpdate)) out[size_t(Moment::FixedUpdate)].push_back(b);
        if (!(idle & Behaviour::kIdleUpdate)) out[size_t(Moment::Update)].push_back(b);
        if (!(idle & Behaviour::kIdleLateUpdate)) out[size_t(Moment::LateUpdate)].push_back(b);
    }
    for (size_t i = 0; i < o.childObjects.size(); ++i) CollectOrder(*o.childObjects[i], out);
}

// The same walk for one moment, used to refill a single root's span. It has to select exactly what
// the other overload selects for that moment, or a partial rebuild would differ from a full one.
// For Start the idle bit is computed but not used.
void Engine::CollectOrder(GameObject& o, Moment moment, std::vector<Behaviour*>& out) {
    if (!o.activeInHierarchy() || !o.IsLive()) return;
    const uint8_t idleBit = moment == Moment::FixedUpdate ? Behaviour::kIdleFixedUpdate
                            : moment == Moment::Update    ? Behaviour::kIdleUpdate
                                                          : Behaviour::kIdleLateUpdate;
    for (const auto& c : o.Components()) {
        Behaviour* b = c->AsBehaviour();
        if (!b || !b->running) continue;
        if (moment == Moment::Start ? !b->started : b->started && !(b->idleMoments & idleBit))
            out.push_back(b);
    }
    for (size_t i = 0; i < o.childObjects.size(); ++i)
        CollectOrder(*o.childObjects[i], moment, out);
}

// Climbs to the root of `object` and flags that root's span for every moment. orderChanges goes up
// even when the span was flagged already, because RunMoment compares it to learn that its list may
// be out of date.
void Engine::MarkOrderDirty(GameObject* object) {
    ++orderChanges;
    if (orderDirty || !object) return;
    GameObject* root = object;
    while (GameObject* p = root->Parent()) root = p;
    const int32_t span = root->orderSpan;
    // The stored span number may stem from an earlier order, so it counts only if the table at
    // that place points back to this very root.
    if (span < 0 || size_t(span) >= spanRoots.size() || spanRoots[span] != root) {
        orderDirty = true;  // a root the order has not seen yet
        return;
    }
    constexpr uint8_t kAll = (1u << kMoments) - 1;
    uint8_t& dirty = spanDirty[span];
    if (dirty == kAll) return;
    // dirtySpans holds the number of flagged roots for each moment, so a bit that is already set
    // must not be counted again.
    for (size_t k = 0; k < kMoments; ++k)
        if (!(dirty & (1u << k))) ++dirtySpans[k];
    dirty = kAll;
}

void Engine::RebuildOrder(Moment moment) {
    // The full pass refills the lists of every moment, not just the one asked for, which is why it
    // may clear orderDirty and all the counts.
    if (orderDirty) {
        for (auto& list : order) list.clear();
        spanRoots.clear();
        spanDirty.clear();
        for (auto& sizes : spanSizes) sizes.clear();
        ForEachLiveScene([&](Scene& s) {
            for (size_t i = 0; i < s.roots.size(); ++i) {
                GameObject& root = *s.roots[i];
                // List lengths before this root is walked; the growth is its span size. A list
                // that goes from 5 to 8 entries gives this root a span of 3.
                size_t before[kMoments];
                for (size_t k = 0; k < kMoments; ++k) before[k] = order[k].size();
                CollectOrder(root, order);
                for (size_t k = 0; k < kMoments; ++k)
                    spanSizes[k].push_back(uint32_t(order[k].size() - before[k]));
                root.orderSpan = static_cast<int32_t>(spanRoots.size());
                spanRoots.push_back(&root);
                spanDirty.push_back(0);
            }
        });
        // Room to spare, so that steady play (a shot, a death) never grows the lists.
        for (size_t k = 0; k < kMoments; ++k) {
            order[k].reserve(2 * order[k].size() + 64);
            orderNext[k].reserve(order[k].capacity());
            spanSizes[k].reserve(2 * spanRoots.size() + 64);
            dirtySpans[k] = 0;
        }
        spanRoots.reserve(2 * spanRoots.size() + 64);
        spanDirty.reserve(spanRoots.capacity());
        orderDirty = false;
        return;
    }
    // Only the roots below which something started or stopped are walked; the other stretches
    // are copied as they stand.
    const size_t k = size_t(moment);
    const uint8_t bit = uint8_t(1u << k);
    std::vector<Behaviour*>& from = order[k];
    std::vector<Behaviour*>& to = orderNext[k];
    std::vector<uint32_t>& sizes = spanSizes[k];
    to.clear();
    if (to.capacity() < from.capacity()) to.reserve(from.capacity());
    size_t read = 0;
    // `read` advances through the old list by the old sizes while `to` grows by the new ones. Take
    // sizes 2, 3, 1 with the middle root flagged and now yielding 4: entries 0 and 1 are copied,
    // the root is walked, `read` moves from 2 to 5, and entry 5 is copied. The sizes end as 2, 4,
    // 1.
    for (size_t i = 0; i < spanRoots.size(); ++i) {
        const uint32_t size = sizes[i];
        if (spanDirty[i] & bit) {
            spanDirty[i] &= uint8_t(~bit);
            const size_t begin = to.size();
            CollectOrder(*spanRoots[i], moment, to);
            sizes[i] = uint32_t(to.size() - begin);
        } else if (size) {
            to.insert(to.end(), from.begin() + read, from.begin() + read + size);
        }
        read += size;
    }
    // The old list becomes the spare buffer of the next rebuild, so both keep their capacity.
    from.swap(to);
    dirtySpans[k] = 0;
}

void Engine::RunMoment(Moment moment) {
    if (orderDirty || dirtySpans[size_t(moment)] > 0) RebuildOrder(moment);
    // The list is walked as it stands: what a moment switches on or off, or starts, only marks
    // the order, and it is made again before the next moment. Until something is marked, every
    // behaviour listed still runs; after, each is asked.
    const std::vector<Behaviour*>& list = order[size_t(moment)];
    const size_t n = list.size();
    const uint64_t changes = orderChanges;
    inMoment = true;
    momentCut = false;
    // FlushDestroyed and UnloadScene raise momentCut when they delete objects in the middle of a
    // moment. The rest of the list, and `b` itself, may then be dangling, so the walk ends and the
    // cases below check the flag before they touch `b` again.
    for (size_t i = 0; i < n && !momentCut; ++i) {
        Behaviour* b = list[i];
        if (orderChanges != changes && !b->running) continue;
        // A behaviour whose type turns out to leave this moment empty is listed no more.
        switch (moment) {
            case Moment::Start:
                if (!b->started) {
                    // Set before the call, so Start counts as done even if it switches the
                    // behaviour off.
                    b->started = true;
                    b->Start();
                    // Now it takes part in the other moments.
                    if (!momentCut) MarkOrderDirty(b->gameObject());
                }
                break;
            case Moment::FixedUpdate:
                b->FixedUpdate();
                if (!momentCut && (b->idleMoments & Behaviour::kIdleFixedUpdate))
                    MarkOrderDirty(b->gameObject());
                break;
            case Moment::Update:
                b->Update();
                if (!momentCut && (b->idleMoments & Behaviour::kIdleUpdate))
                    MarkOrderDirty(b->gameObject());
                break;
            case Moment::LateUpdate:
                b->LateUpdate();
                if (!momentCut && (b->idleMoments & Behaviour::kIdleLateUpdate))
                    MarkOrderDirty(b->gameObject());
                break;
        }
    }
    inMoment = false;
}

// Calls one trigger moment on the object's running behaviours and stores in triggerMoments which
// of the three moments still matter here, so that later contacts can return early. A behaviour
// that keeps the base version sets its idle bit on the first call and so drops out of the mask.
void Engine::DispatchTrigger(GameObject* object, TriggerMoment moment, Collider& other) {
    if (!object || !object->IsLive() || !object->activeInHierarchy()) return;
    const uint8_t bit = TriggerBit(moment);
    if (!(object->triggerMoments & bit)) return;
    constexpr uint8_t kTriggerBits =
        Behaviour::kIdleTriggerEnter | Behaviour::kIdleTriggerStay | Behaviour::kIdleTriggerExit;
    // What the behaviours here act at, learned on the way (running or not: one switched on later
    // must still be reached).
    uint8_t acts = 0;
    // The count is fixed first, so a component added by a handler is not called for this contact.
    const size_t n = object->components.size();
    for (size_t i = 0; i < n; ++i) {
        auto* b = object->components[i]->AsBehaviour();
        if (!b) continue;
        if (b->running && !(b->idleMoments & bit)) {
            switch (moment) {
                case TriggerMoment::Enter:
                    b->OnTriggerEnter(other);
                    break;
                case TriggerMoment::Stay:
                    b->OnTriggerStay(other);
                    break;
                case TriggerMoment::Exit:
                    b->OnTriggerExit(other);
                    break;
            }
        }
        // A behaviour that was never called has no idle bits and so contributes all three moments.
        acts |= uint8_t(~b->idleMoments) & kTriggerBits;
    }
    // A component added meanwhile left every moment set.
    if (object->components.size() == n) object->triggerMoments = acts;
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Behaviour* owner, Routine routine) {
    // The frame now belongs to the engine, which destroys it in Finish.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (freeStates.empty()) GrowRoutineStates();
    RoutineState* s = freeStates.back();
    freeStates.pop_back();
    *s = RoutineState{};
    // Each start gets a new number, which tells apart the routines that use the same recycled
    // state one after another.
    s->id = ++nextRoutineId;
    s->owner = owner;
    s->root = h;
    s->leaf = h;
    s->live = true;
    h.promise().state = s;
    // Listed and linked before the first resume, so the body can already be stopped through its
    // owner. If it ends at once, its state stays listed until ResumeRoutines sweeps it out.
    activeRoutines.push_back(s);
    s->ownerNext = owner->routines;
    if (owner->routines) owner->routines->ownerPrev = s;
    owner->routines = s;
    RoutineHandle handle{s, s->id};
    Resume(s);
    return handle;
}

void Engine::GrowRoutineStates() {
    // A block at a time, with room in the lists for every state, so that a new high of running
    // routines costs one allocation per block and recycling a state never reallocates.
    routineStateBlocks.push_back(std::make_unique<RoutineState[]>(kRoutineBlock));
    const size_t total = routineStateBlocks.size() * kRoutineBlock;
    freeStates.reserve(total);
    activeRoutines.reserve(total);
    RoutineState* block = routineStateBlocks.back().get();
    // Pushed in reverse, so that taking from the back hands out the first state of the block
    // first.
    for (size_t i = kRoutineBlock; i-- > 0;) freeStates.push_back(&block[i]);
}

void Engine::ReserveRoutineStates(size_t count) {
    reservedStates += count;
    // Covers what runs now plus all that is reserved. If a block held 64 states, 60 running and 10
    // reserved would need a second block.
    while (routineStateBlocks.size() * kRoutineBlock < activeRoutines.size() + reservedStates)
        GrowRoutineStates();
}

void Engine::ReleaseRoutineStates(size_t count) {
    // Clamped, because the count is unsigned and would wrap below zero. The blocks themselves are
    // kept.
    reservedStates -= std::min(reservedStates, count);
}

// Runs the routine's innermost coroutine up to its next wait. A coroutine must not be destroyed
// while it executes, so while `running` is set Finish only records the request, which is carried
// out here once control is back.
void Engine::Resume(RoutineState* s) {
    s->running = true;
    // Ready refuses this value, so the routine resumes again only after its body has set a new
    // wait.
    s->wait = RoutineWait::Started;
    s->leaf.resume();
    s->running = false;
    if (s->done || s->stopRequested) Finish(s);
}

void Engine::Finish(RoutineState* s) {
    if (!s->live) return;
    if (s->running) {
        s->stopRequested = true;
        return;
    }
    // Cleared before the frame is destroyed: destructors of the routine's locals may stop routines
    // too, and have to find this one already ended.
    s->live = false;
    co::coroutine_handle<> root = std::exchange(s->root, {});
    s->leaf = {};
    s->condition = nullptr;
    UnlinkFromOwner(s);
    // Destroying the root destroys any child routine it is waiting on.
    if (root) root.destroy();
}

void Engine::StopRoutine(RoutineHandle handle) {
    if (handle.IsRunning()) Finish(handle.state);
}

void Engine::StopRoutinesOf(Behaviour* owner) {
    // Newest first; Finish unlinks each from the owner's list.
    while (RoutineState* s = owner->routines) {
        if (s->running) {
            s->stopRequested = true;
            // Taken off the list although it still executes; otherwise the loop would meet it at
            // the head forever.
            UnlinkFromOwner(s);
        } else {
            Finish(s);
        }
    }
}

// The links run through the states in both directions, so no search is needed; a state with no
// predecessor is the head. The owner is cleared at the end, which makes a second call do nothing.
void Engine::UnlinkFromOwner(RoutineState* s) {
    Behaviour* owner = s->owner;
    if (!owner) return;
    if (s->ownerPrev)
        s->ownerPrev->ownerNext = s->ownerNext;
    else
        owner->routines = s->ownerNext;
    if (s->ownerNext) s->ownerNext->ownerPrev = s->ownerPrev;
    s->ownerPrev = s->ownerNext = nullptr;
    s->owner = nullptr;
}

bool Engine::Ready(const RoutineState& s, bool fixedStep) const {
    // The fixed pass accepts only FixedStep waits, and in the frame pass those fall to the default
    // and are refused, so each kind resumes in its own pass.
    if (fixedStep) return s.wait == RoutineWait::FixedStep && fixedSteps >= s.minFixedStep;
    if (frames < s.minFrame) return false;
    switch (s.wait) {
        case RoutineWait::NextFrame:
            return true;
        case RoutineWait::Seconds:
            // Measured in game time, which follows the scale and the frame cap; the realtime wait
            // below ignores both.
            return gameTime + kTimeEpsilon >= s.until;
        case RoutineWait::SecondsRealtime:
            return realTime + kTimeEpsilon >= s.until;
        case RoutineWait::Until:
            // An empty condition counts as met.
            return !s.condition || s.condition();
        default:
            return false;
    }
}

void Engine::ResumeRoutines(bool fixedStep) {
    // Routines started by a resumed one are added past `n`. They have already run to their first
    // wait, so they are left for a later pass.
    const size_t n = activeRoutines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = activeRoutines[i];
        if (!s->live || s->running) continue;
        if (Ready(*s, fixedStep)) Resume(s);
    }
    // Drop finished states, keeping start order; recycle them afterwards.
    size_t w = 0;
    // Compacts in place: of A, B, C with B finished, A and C move to the front and B goes to the
    // free list. Recycling only after the loop above means that loop cannot meet a state already
    // reused by another routine.
    for (size_t i = 0; i < activeRoutines.size(); ++i) {
        RoutineState* s = activeRoutines[i];
        if (s->live)
            activeRoutines[w++] = s;
        else
            freeStates.push_back(s);
    }
    activeRoutines.resize(w);
}

// ---------------------------------------------------------------- delays

uint64_t Engine::After(double milliseconds, std::function<void()> fn) {
    uint32_t scene = activeScene ? activeScene->handle() : 0;
    // Due in real time, so game time scale does not affect it: 250 ms asked for at realTime 10 is
    // due at 10.25. The scene handle lets UnloadScene drop the delay together with its scene.
    delays.push_back(Delay{++nextDelayId, realTime + milliseconds / 1000.0, scene, std::move(fn)});
    return nextDelayId;
}

void Engine::CancelDelay(uint64_t id) {
    // Only the callback is emptied and the entry stays for a later sweep, so cancelling from
    // inside a running delay does not shift the list.
    for (auto& d : delays)
        if (d.id == id) d.fn = nullptr;
}

void Engine::RunDelays() {
    if (delays.empty()) return;
    // Due delays run in the order they were asked for; one that asks for another delay sees it
    // run in a later frame at the earliest.
    const size_t n = delays.size();
    for (size_t i = 0; i < n; ++i) {
        if (!delays[i].fn || realTime + kTimeEpsilon < delays[i].due) continue;
        // Moved out before the call, because the callback may add delays and the vector's growth
        // would relocate the function while it runs.
        std::function<void()> fn = std::move(delays[i].fn);
        // A moved-from std::function need not be empty, and the erase below relies on it being so.
        delays[i].fn = nullptr;
        fn();
    }
    std::erase_if(delays, [](const Delay& d) { return !d.fn; });
}

// ---------------------------------------------------------------- objects and scenes

void Engine::QueueDestroy(GameObject* object) {
    destroyQueue.push_back(object);
}

void Engine::FlushDestroyed() {
    // Destroy moments may queue more objects, so batches are taken until the queue stays empty.
    while (!destroyQueue.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(destroyQueue);
        // An object queued below another queued object goes with its ancestor.
        std::vector<GameObject*> tops;
        for (GameObject* o : batch) {
            bool covered = false;
            // Keeps only the topmost queued objects, each once. If B lies below A and both are
            // queued, only A is kept, since deleting it deletes B as well.
            for (GameObject* p = o->Parent(); p && !covered; p = p->Parent())
                covered = p->destroyPending;
            if (!covered && std::find(tops.begin(), tops.end(), o) == tops.end()) tops.push_back(o);
        }
        if (inMoment) momentCut = true;
        MarkOrderDirty();
        // All destroy moments run before the first deletion, so their code can still reach the
        // other objects of the batch.
        for (GameObject* o : tops) o->RunDestroyMoments();
        for (GameObject* o : tops) {
            std::unique_ptr<GameObject> owned = o->DetachFromParent();
            owned.reset();
        }
        MarkOrderDirty();
    }
}

GameObject* Engine::Instantiate(std::unique_ptr<GameObject> object) {
    AsCurrent scope(this);
    // Without an active scene the object goes to the persistent one.
    Scene* s = activeScene ? activeScene.get() : dontDestroyScene.get();
    return s->AddRoot(std::move(object));
}

GameObject* Engine::FindObject(std::string_view path) const {
    GameObject* found = nullptr;
    ForEachLiveScene([&](Scene& s) {
        if (!found) found = s.Find(path);
    });
    return found;
}

ObjectPools* Engine::PoolsWith(std::string_view poolName) {
    // A pool of the active scene hides a persistent pool of the same name.
    if (activeScene && activeScene->pools().Has(poolName)) return &activeScene->pools();
    if (dontDestroyScene->pools().Has(poolName)) return &dontDestroyScene->pools();
    return nullptr;
}

GameObject* Engine::TakeFromPool(std::string_view poolName, const Vector3& position,
                                 const Quaternion& rotation) {
    ObjectPools* p = PoolsWith(poolName);
    if (!p) {
        Log::Error("No object pool named '" + std::string(poolName) + "'");
        return nullptr;
    }
    return p->Take(poolName, position, rotation);
}

bool Engine::ReleaseToPool(std::string_view poolName, GameObject* object) {
    ObjectPools* p = PoolsWith(poolName);
    if (!p) {
        Log::Error("Release into unknown pool '" + std::string(poolName) + "'");
        return false;
    }
    return p->Release(poolName, object);
}

size_t Engine::NextSubsystemIndex() {
    // Gives out 0, 1, 2 and so on. Relaxed order is enough, because only the uniqueness of the
    // number matters.
    return subsystemTypes.fetch_add(1, std::memory_order_relaxed);
}

Engine::SubsystemSeat& Engine::SeatAt(size_t index) {
    // Growth moves the seats, so a reference from an earlier call must not be kept across this
    // one.
    if (index >= subsystems.size()) subsystems.resize(index + 1);  // past kSubsystemPlaces types
    return subsystems[index];
}

// Puts a part in its seat, replacing what was there. The systems list is touched only when the
// system differs, so seating the same one again neither lists it twice nor changes its place in
// the call order.
void Engine::Seat(size_t index, void* part, EngineSystem* system) {
    SubsystemSeat& seat = SeatAt(index);
    if (seat.system && seat.system != system) std::erase(systems, seat.system);
    if (system && seat.system != system) systems.push_back(system);
    seat.part = part;
    seat.system = system;
    seat.missedAt = 0;
}

void Engine::Unseat(size_t index, const void* part) {
    if (index >= subsystems.size()) return;
    SubsystemSeat& seat = subsystems[index];
    // A part that was already replaced cannot remove its successor; null clears the seat whoever
    // holds it.
    if (part && seat.part != part) return;
    if (seat.system) std::erase(systems, seat.system);
    seat = {};
}

void Engine::LoadScene(int buildIndex) {
    // Only noted here. Tick applies it at the end of the frame, and a later request before then
    // replaces this one.
    pendingLoad = buildIndex;
}

void Engine::ApplyPendingLoad() {
    if (pendingLoad < 0) return;
    // Cleared before loading, so a load requested while the new scene wakes is kept for the next
    // frame.
    int index = std::exchange(pendingLoad, -1);
    std::string error;
    if (LoadSceneNow(index, &error)) {
        loadFailure.reset();
    } else {
        Log::Error(error);
        loadFailure = error;
    }
}

bool Engine::LoadSceneNow(int buildIndex, std::string* error) {
    std::string why;
    std::unique_ptr<Scene> next;
    if (!sceneSource)
        why = "no scene list is set";
    else
        next = sceneSource(buildIndex, why);
    // The next scene is built before the current one is touched, so a failed load leaves the
    // current scene running.
    if (!next) {
        std::string msg = Format("Scene {0} was not loaded: {1}", buildIndex, why);
        if (error) *error = msg;
        return false;
    }
    SwapScene(std::move(next));
    return true;
}

Scene& Engine::CreateScene(std::string name, int buildIndex) {
    SwapScene(std::make_unique<Scene>(std::move(name), buildIndex));
    return *activeScene;
}

bool Engine::SwapScene(std::unique_ptr<Scene> next) {
    AsCurrent scope(this);
    FlushDestroyed();
    if (activeScene) UnloadScene(activeScene);
    activeScene = std::move(next);
    activeScene->loaded = true;
    Log::Info(Format("Scene {0} loaded: {1}", activeScene->buildIndex(), activeScene->name()));
    // Roots become live in order; each runs its creation and enable moments.
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnSceneActivating(*activeScene);
    // A root may move itself to the persistent scene while it wakes, so re-read the slot.
    auto& roots = activeScene->roots;
    for (size_t i = 0; i < roots.size();) {
        GameObject* r = roots[i].get();
        if (!r->IsLive()) r->SetLive(activeScene.get());
        // Moves on only if the slot still holds the root just woken. With roots A, B, C, if B
        // leaves while it wakes, C now sits in slot 1 and the index stays there for it.
        if (i < roots.size() && roots[i].get() == r) ++i;
    }
    MarkOrderDirty();
    ++sceneEpoch;
    if (onSceneLoaded) onSceneLoaded(*activeScene);
    return true;
}

void Engine::UnloadScene(std::unique_ptr<Scene>& scene) {
    // Behaviours still listed for the running moment may go with it.
    if (inMoment) momentCut = true;
    MarkOrderDirty();
    for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnSceneUnloading(*scene);
    // What each pool held at most during the scene, for sizing them (shown with --verbose).
    if (scene->pools().HasAny())
        Log::Debug("Pools of " + scene->name() +
                   " at most out/declared: " + scene->pools().UsageReport());
    uint32_t handle = scene->handle();
    for (auto& d : delays)
        if (d.scene == handle) d.fn = nullptr;
    std::erase_if(delays, [](const Delay& d) { return !d.fn; });
    // Destroy moments run for all roots while the scene is still whole; its objects are deleted
    // with it at the reset below.
    for (size_t i = 0; i < scene->roots.size(); ++i) scene->roots[i]->RunDestroyMoments();
    // Done after the destroy moments, which may queue objects of this scene. Those die with it, so
    // their pointers must not stay in the queue; objects of other scenes remain.
    std::erase_if(destroyQueue, [&](GameObject* o) { return o->scene() == scene.get(); });
    scene->loaded = false;
    scene.reset();
    MarkOrderDirty();
    ++sceneEpoch;
}

}  // namespace platform
