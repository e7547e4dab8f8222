#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace platform {

class Collider;

enum class TriggerMoment { Enter, Stay, Exit };

// A part of the engine that runs at fixed points of the frame (physics, navigation, audio,
// drawing, the ad service's clock). Systems are called in the order they were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // At the very start of a frame, after the clock moved: input arrives here.
    virtual void OnFrameBegin(float dt) {}
    // After the FixedUpdate moment of every physics step: step the world, deliver triggers.
    virtual void OnFixedStep(float dt) {}
    // After the Update moment, before routines resume.
    virtual void OnUpdate(float dt) {}
    // After LateUpdate: drawing, audio listener.
    virtual void OnLateUpdate(float dt) {}
    // Before a scene's objects are destroyed.
    virtual void OnSceneUnloading(Scene& scene) {}
    // A new scene became the active one; its objects wake right after this.
    virtual void OnSceneActivating(Scene& scene) {}
    // A pool made a new object (inactive): systems may prepare what its first take would make.
    virtual void OnPoolObjectMade(GameObject& object) {}
    // At the very end of a frame, after destruction and scene loads.
    virtual void OnFrameEnd() {}
};

// Builds a scene by build index, every object not yet live. Returns nullptr and fills `error`
// when the scene cannot be built; the engine then keeps the current scene.
using SceneSource = std::function<std::unique_ptr<Scene>(int buildIndex, std::string& error)>;

// Whether an installed EngineSystem runs at the frame's fixed points or only when its owner
// calls it (a renderer a test or benchmark draws with by hand).
enum class SubsystemRuns { InFrame, WhenCalled };

struct EngineConfig {
    float fixedDeltaTime = 0.02f;    // seconds of game time per physics step
    float maximumDeltaTime = 0.25f;  // a longer frame counts as this long
    uint32_t seed = 1;
};

// The world: loaded scenes, the clock, the frame loop, routines and delays, and its subsystems.
// One engine is current at a time: the last constructed or made current, and an engine while it
// runs its objects' moments (a frame, a scene load, an instantiation, an unload). Game code
// reaches it through Engine::Current().
class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    // For a process that runs more than one engine: sets up this one's objects from outside
    // its frames.
    void MakeCurrent();
    // Unloads every scene, the persistent one included, running their objects' last moments.
    // For owners whose services must outlive the objects that use them; the destructor calls it.
    void UnloadAll();

    // ---- the frame ----
    // Runs one frame that lasted `frameSeconds` of real time: starts, physics steps, Update,
    // routines, delays, LateUpdate, then destruction and a pending scene load.
    void Tick(float frameSeconds);
    // Runs frames of `frameSeconds` until `seconds` of game time have passed.
    void RunFor(float seconds, float frameSeconds = 1.0f / 60.0f);

    // ---- time ----
    float deltaTime() const { return inFixedStep ? config.fixedDeltaTime : frameDelta; }
    float unscaledDeltaTime() const { return unscaledDelta; }
    float fixedDeltaTime() const { return config.fixedDeltaTime; }
    void SetFixedDeltaTime(float dt) { config.fixedDeltaTime = dt; }
    double time() const { return gameTime; }
    double unscaledTime() const { return unscaledGameTime; }
    double realtimeSinceStartup() const { return realTime; }
    int64_t frameCount() const { return frames; }
    int64_t fixedStepCount() const { return fixedSteps; }
    float timeScale() const { return scale; }
    void SetTimeScale(float s) { scale = s < 0 ? 0 : s; }
    bool InFixedStep() const { return inFixedStep; }
    // The index of the next frame to begin: a wait that starts now may end in that frame.
    int64_t NextFrameIndex() const { return inTick ? frames + 1 : frames; }

    // ---- scenes ----
    void SetSceneSource(SceneSource source) { sceneSource = std::move(source); }
    // Asks for a single-scene load at the end of this frame (the newer request wins).
    void LoadScene(int buildIndex);
    // Loads at once (outside a frame): tests and start-up. False with `error` filled on failure.
    bool LoadSceneNow(int buildIndex, std::string* error = nullptr);
    // An empty loaded scene for tests; replaces the active scene.
    Scene& CreateScene(std::string name, int buildIndex = 0);
    Scene* GetActiveScene() const { return activeScene.get(); }
    Scene& persistentScene() { return *dontDestroyScene; }
    int pendingSceneLoad() const { return pendingLoad; }
    // Why the last load asked for with LoadScene failed (the active scene stays as it was);
    // cleared by the next load that succeeds. The app says so and stops: a game left on the
    // scene it was leaving has no way on.
    const std::optional<std::string>& LoadFailure() const { return loadFailure; }
    // Fired after a scene became active, with its build index and name.
    std::function<void(const Scene&)> onSceneLoaded;

    // ---- objects ----
    // Adds a root object to the active scene (live at once).
    GameObject* Instantiate(std::unique_ptr<GameObject> object);
    template <class T>
    T* FindObjectOfType() const {
        T* found = nullptr;
        ForEachLiveScene([&](Scene& s) {
            if (!found) found = FindIn<T>(s);
        });
        return found;
    }
    // A root or path in any loaded scene (the active scene first).
    GameObject* FindObject(std::string_view path) const;
    // Objects pooled by name: the active scene's pools, then the persistent scene's.
    ObjectPools* PoolsWith(std::string_view poolName);
    GameObject* TakeFromPool(std::string_view poolName, const Vector3& position,
                             const Quaternion& rotation = Quaternion(1, 0, 0, 0));
    template <class T>
    T* TakeFromPool(std::string_view poolName, const Vector3& position,
                    const Quaternion& rotation = Quaternion(1, 0, 0, 0)) {
        GameObject* o = TakeFromPool(poolName, position, rotation);
        return o ? o->GetComponent<T>() : nullptr;
    }
    bool ReleaseToPool(std::string_view poolName, GameObject* object);

    // ---- delays ----
    // Runs `fn` on the main thread after `milliseconds` of real time, unless the scene that was
    // active when it was asked for unloads first.
    uint64_t After(double milliseconds, std::function<void()> fn);
    void CancelDelay(uint64_t id);

    // ---- subsystems ----
    // The engine's one-instance parts (physics, input, the save store, the game's managers),
    // at most one per type, reached through the engine that owns the scene: two engines in a
    // process share none. Install puts `part` in T's place, replacing what was there; when T is
    // an EngineSystem it also runs at the frame's fixed points, after the systems installed
    // before it (unless `runs` says WhenCalled). Installing nullptr empties the place. The table
    // keeps no ownership.
    template <class T>
    void Install(T* part, SubsystemRuns runs = SubsystemRuns::InFrame) {
        EngineSystem* system = nullptr;
        if constexpr (std::is_base_of_v<EngineSystem, T>)
            if (runs == SubsystemRuns::InFrame) system = part;
        Seat(SubsystemIndex<T>(), part, system);
    }
    // Empties T's place if `part` holds it (any holder when `part` is nullptr).
    template <class T>
    void Uninstall(const T* part = nullptr) {
        Unseat(SubsystemIndex<T>(), part);
    }
    // What holds T's place, or nullptr.
    template <class T>
    T* Service() const {
        const size_t i = SubsystemIndex<T>();
        return i < subsystems.size() ? static_cast<T*>(subsystems[i].part) : nullptr;
    }
    // What holds T's place in the current engine, or nullptr (also with no engine).
    template <class T>
    static T* CurrentService() {
        Engine* e = Current();
        return e ? e->Service<T>() : nullptr;
    }
    // Used by Singleton: T's place is empty, and a search of the loaded scenes since the last
    // scene change found nothing to put there.
    template <class T>
    bool MissedSinceSceneChange() const {
        const size_t i = SubsystemIndex<T>();
        return i < subsystems.size() && subsystems[i].missedAt == sceneEpoch;
    }
    template <class T>
    void NoteMissed() {
        SeatAt(SubsystemIndex<T>()).missedAt = sceneEpoch;
    }
    // Empties the place `index` if `part` holds it (for holders that outlive their type).
    void Unseat(size_t index, const void* part);
    // The place of a type in every engine's table: a number handed out at the type's first use.
    template <class T>
    static size_t SubsystemIndex() {
        static const size_t index = NextSubsystemIndex();
        return index;
    }
    Random& random() { return rng; }
    // A seed for an effect's own random sequence (sparks, a muzzle flash's roll): the next of a
    // stream kept apart from random(), so effects never move the run's game randomness, and
    // started from the engine's seed, so the same seed gives the same effects in any process
    // whatever other engines did before. Never 0.
    uint32_t NextEffectSeed() {
        effectSeeds = effectSeeds * 1664525u + 1013904223u;
        return effectSeeds | 1u;
    }
    // Parts the engine makes and keeps itself when its owner installed none (prefs kept in
    // memory in a bare test world): T's place, filled on first use with a default-made T that
    // lives as long as the engine. T must not be an EngineSystem.
    template <class T>
    T& ServiceOrOwn() {
        static_assert(!std::is_base_of_v<EngineSystem, T>, "a system is installed by its owner");
        if (T* t = Service<T>()) return *t;
        auto made = std::make_shared<T>();
        T* part = made.get();
        ownedParts.push_back(std::move(made));
        Install(part);
        return *part;
    }

    // ---- used by engine parts ----
    void DispatchTrigger(GameObject* object, TriggerMoment moment, Collider& other);
    // False when no behaviour of `object` acts at this trigger moment, as far as the engine has
    // learned: dispatching it would do nothing. A look at the object alone.
    static bool MayActAtTrigger(const GameObject& object, TriggerMoment moment) {
        return object.triggerMoments & TriggerBit(moment);
    }
    RoutineHandle StartRoutine(Behaviour* owner, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutinesOf(Behaviour* owner);
    // Running states for routines reserved by behaviours (Behaviour::ReserveRoutine): the
    // engine keeps at least the states in use plus every live reservation.
    void ReserveRoutineStates(size_t count);
    void ReleaseRoutineStates(size_t count);
    void QueueDestroy(GameObject* object);
    // The hierarchy changed: the whole order is walked again.
    void MarkOrderDirty() {
        orderDirty = true;
        ++orderChanges;
    }
    // A behaviour at or below `object` started or stopped running: only its root is walked again.
    void MarkOrderDirty(GameObject* object);
    void NotifyPoolObjectMade(GameObject& object) {
        for (size_t i = 0; i < systems.size(); ++i) systems[i]->OnPoolObjectMade(object);
    }
    // Destroys every queued object now (the end-of-frame step).
    void FlushDestroyed();

private:
    friend struct Routine::promise_type;
    enum class Moment { Start, FixedUpdate, Update, LateUpdate };
    static constexpr size_t kMoments = 4;

    static uint8_t TriggerBit(TriggerMoment moment) {
        return moment == TriggerMoment::Enter  ? Behaviour::kIdleTriggerEnter
               : moment == TriggerMoment::Stay ? Behaviour::kIdleTriggerStay
                                               : Behaviour::kIdleTriggerExit;
    }
    void RunMoment(Moment moment);
    // Makes the list of one moment current; every list at once after a change of the hierarchy.
    void RebuildOrder(Moment moment);
    // Appends the running behaviours of the tree under `o`, depth first, to the list of each
    // moment they act at (`out` holds kMoments lists), or to the one list of `moment`.
    void CollectOrder(GameObject& o, std::vector<Behaviour*>* out);
    void CollectOrder(GameObject& o, Moment moment, std::vector<Behaviour*>& out);
    void ResumeRoutines(bool fixedStep);
    bool Ready(const RoutineState& s, bool fixedStep) const;
    void Resume(RoutineState* s);
    void Finish(RoutineState* s);
    void UnlinkFromOwner(RoutineState* s);
    void GrowRoutineStates();
    void RunDelays();
    void ApplyPendingLoad();
    struct SubsystemSeat {
        void* part = nullptr;
        EngineSystem* system = nullptr;
        uint64_t missedAt = 0;  // sceneEpoch of the last search that found nothing
    };
    // Places the table is made with; a process with more types grows it at a new type's first
    // use (the game and its tests have about 60).
    static constexpr size_t kSubsystemPlaces = 128;
    static size_t NextSubsystemIndex();
    SubsystemSeat& SeatAt(size_t index);
    void Seat(size_t index, void* part, EngineSystem* system);
    bool SwapScene(std::unique_ptr<Scene> next);
    void UnloadScene(std::unique_ptr<Scene>& scene);
    template <class F>
    void ForEachLiveScene(F&& f) const {
        if (activeScene) f(*activeScene);
        if (dontDestroyScene) f(*dontDestroyScene);
    }
    template <class T>
    static T* FindIn(Scene& s) {
        for (const auto& root : s.Roots())
            if (root->activeInHierarchy())
                if (auto* t = root->GetComponentInChildren<T>()) return t;
        return nullptr;
    }

    EngineConfig config;
    Engine* previous = nullptr;

    float frameDelta = 0;
    float unscaledDelta = 0;
    float scale = 1;
    double gameTime = 0;
    double unscaledGameTime = 0;
    double realTime = 0;
    double fixedAccumulator = 0;
    int64_t frames = 0;
    int64_t fixedSteps = 0;
    bool inFixedStep = false;
    bool inTick = false;

    SceneSource sceneSource;
    std::unique_ptr<Scene> activeScene;
    std::unique_ptr<Scene> dontDestroyScene;
    int pendingLoad = -1;
    std::optional<std::string> loadFailure;

    // Running behaviours in scene order, one list per moment holding only the behaviours that act
    // at it: those not started yet for Start, the started ones whose type does something there
    // for the others. Each list is made of one stretch per live root, roots in order: the root,
    // the size of its stretch in each list, and the lists in which it waits to be walked again
    // (a bit per moment). Kept apart, so that making a list again reads no object but the
    // marked roots.
    std::vector<Behaviour*> order[kMoments];
    std::vector<Behaviour*> orderNext[kMoments];
    std::vector<GameObject*> spanRoots;
    std::vector<uint32_t> spanSizes[kMoments];
    std::vector<uint8_t> spanDirty;
    size_t dirtySpans[kMoments] = {};  // roots waiting to be walked again, per list
    bool orderDirty = true;
    // Counts every mark of the order: while it stands still during a moment, every behaviour
    // listed for it still runs as it did when the list was made.
    uint64_t orderChanges = 0;
    // A scene was unloaded while a moment ran: what is left of its list may be gone.
    bool momentCut = false;
    bool inMoment = false;

    static constexpr size_t kRoutineBlock = 256;
    std::vector<std::unique_ptr<RoutineState[]>> routineStateBlocks;
    std::vector<RoutineState*> freeStates;
    std::vector<RoutineState*> activeRoutines;
    size_t reservedStates = 0;
    uint64_t nextRoutineId = 0;

    struct Delay {
        uint64_t id;
        double due;
        uint32_t scene;
        std::function<void()> fn;
    };
    std::vector<Delay> delays;
    uint64_t nextDelayId = 0;

    std::vector<GameObject*> destroyQueue;
    // Installed systems in install order, and every type's place (by SubsystemIndex).
    std::vector<EngineSystem*> systems;
    std::vector<SubsystemSeat> subsystems;
    // Changes whenever a scene is loaded or unloaded: a failed search for an object is good
    // until then.
    uint64_t sceneEpoch = 1;
    Random rng;
    uint32_t effectSeeds;
    // What ServiceOrOwn made; goes after every scene, so objects may use it to their last moment.
    std::vector<std::shared_ptr<void>> ownedParts;
};

// Short forms for game code.
namespace Time {
inline float deltaTime() {
    return Engine::Current()->deltaTime();
}
inline float fixedDeltaTime() {
    return Engine::Current()->fixedDeltaTime();
}
inline double time() {
    return Engine::Current()->time();
}
inline double realtimeSinceStartup() {
    return Engine::Current()->realtimeSinceStartup();
}
inline int64_t frameCount() {
    return Engine::Current()->frameCount();
}
}  // namespace Time

}  // namespace platform
