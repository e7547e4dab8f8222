#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace platform {

class Transform;

// Plays an AnimatorController on its object: one state at a time per layer, cross-fades between
// states, float parameters that states' speeds follow, and the clips' events.
//
// Time: it advances in its own Update by the frame's game time, so the time scale applies, and
// while it is disabled (or its object inactive) nothing advances, no event fires and the pose
// stays as it was; enabling it again continues where it stopped. A state change asked for by a
// behaviour that runs before the animator in scene order shows in the same frame, one asked for
// by a later behaviour in the next.
//
// Pose: every channel (the local position, rotation or scale of one object) that any state of
// the controller animates belongs to the animator. A playing state that does not animate a
// channel holds it at the value it had when the animator bound its paths. Paths are resolved to
// transforms once, at Start: the objects they name must outlive the animator, or the hierarchy
// change is followed by Rebind. A path that names no object is logged and skipped.
//
// Events fire after the frame's pose is written: layer by layer, each in time order, every
// crossing of an event's time once (a loop's wrap included, several in one frame in order).
// During a cross-fade only the state faded to fires. An event's method runs on the running
// behaviours of this object that registered it with AnimationEvents; when a method switches
// the layer's state, that layer's later events of the frame are dropped, and when it disables
// the animator, all of them.
class Animator : public Behaviour {
public:
    // Shared read-only; in data, the controller's asset path. Assigning another one restarts
    // every layer at its default state with the parameters at their defaults.
    const AnimatorController* controller = nullptr;

    template <class F>
    static void Reflect(F& f) {
        f.Field("controller", &Animator::controller);
    }

    // 32-bit FNV-1a of the name's bytes, as a signed int: the same in every run and build, so
    // game code may keep hashes in constants.
    static constexpr int StringToHash(std::string_view name) {
        uint32_t h = 2166136261u;
        for (char c : name) {
            h ^= static_cast<uint8_t>(c);
            h *= 16777619u;
        }
        return static_cast<int>(h);
    }

    void SetController(const AnimatorController* value);

    // Switches at once to the state, from its start.
    void Play(int stateHash, int layer = 0);
    // Blends from the pose now to the state, which starts from its start. The blend lasts
    // `normalizedTransitionDuration` of the target state's length in the target's own time
    // (so a state at speed 2 blends in half the seconds; a state at speed 0 holds the blend).
    // A cross-fade to the state already playing or being faded to does nothing; one during
    // another cross-fade starts from the blended pose. 0 or less is Play.
    void CrossFade(int stateHash, float normalizedTransitionDuration, int layer = 0);

    // An unknown name is logged once and ignored (GetFloat gives 0).
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;

    // The playing state, or during a cross-fade the state faded to; 0 for an unknown layer.
    int GetCurrentStateHash(int layer = 0) const;
    // Of the state GetCurrentStateHash names: 0 at its start, 1 at its end; a looping state
    // counts on, its whole part being the loops done.
    float normalizedTime(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    int layerCount() const { return static_cast<int>(layers.size()); }

    // Resolves the clips' paths again, after children were added, renamed or destroyed.
    void Rebind();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    enum class Channel : uint8_t { Position, Rotation, Scale };
    struct ChannelValue {
        Vector3 vector{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
    };
    struct Binding {
        Transform* target = nullptr;
        Channel channel = Channel::Position;
        ChannelValue rest;
        // The last rotation set and what the transform made of it (it normalizes), so an
        // unchanged pose leaves the transform, and whoever watches its version, alone.
        Quaternion setRotation{1, 0, 0, 0};
        Quaternion storedRotation{1, 0, 0, 0};
        bool rotationSet = false;
    };
    struct Curve {
        int binding = 0;
        const std::vector<VectorKey>* vectorKeys = nullptr;
        const std::vector<RotationKey>* rotationKeys = nullptr;
    };
    struct StateRuntime {
        int hash = 0;
        float speed = 1;
        int speedParameter = -1;
        const AnimationClip* clip = nullptr;
        std::vector<Curve> curves;
    };
    struct Playhead {
        int state = 0;
        float time = 0;  // seconds into the clip, inside [0, length]
        int64_t loops = 0;
        bool fresh = true;  // the next advance includes time 0, so events at 0 fire on entry
    };
    enum class Fade : uint8_t { None, FromState, FromSnapshot };
    struct LayerRuntime {
        std::vector<StateRuntime> states;
        Playhead current;
        Playhead from;
        Fade fade = Fade::None;
        float fadeProgress = 0;  // of the target state's length
        float fadeLength = 0;
        // Bumped on every state change; events collected before a change are dropped.
        uint32_t serial = 0;
        std::vector<ChannelValue> snapshot;  // the pose a cross-fade that interrupted started from
    };
    struct Parameter {
        std::string name;
        int hash = 0;
        float value = 0;
    };
    struct PendingEvent {
        int layer = 0;
        uint32_t serial = 0;
        const AnimationEvent* event = nullptr;
    };

    void Setup();
    void Bind();
    int BindingFor(Transform* target, Channel channel);
    bool CheckLayer(int layer) const;
    int FindState(int layer, int stateHash) const;
    int FindParameter(std::string_view name) const;
    float SpeedOf(const LayerRuntime& layer, int state) const;
    void Advance(int layer, float dt);
    void Step(Playhead& p, const AnimationClip& clip, float seconds, int eventsLayer);
    void Collect(const AnimationClip& clip, float from, float to, bool includeFrom, int layer);
    void ApplyState(const LayerRuntime& layer, const Playhead& p,
                    std::vector<ChannelValue>& pose) const;
    void EvaluatePose(int lastLayer, std::vector<ChannelValue>& pose);
    void WritePose();
    void DispatchEvents();
    // True the first time a key is reported; the log stays quiet for repeats.
    bool FirstReport(uint64_t key) const;
    std::string Who() const;

    const AnimatorController* active = nullptr;
    uint32_t setupSerial = 0;
    bool startRan = false;
    bool bound = false;
    std::vector<LayerRuntime> layers;
    std::vector<Parameter> parameters;
    std::vector<Binding> bindings;
    std::vector<ChannelValue> pose;
    std::vector<ChannelValue> fromPose;
    std::vector<ChannelValue> toPose;
    std::vector<ChannelValue> snapshotPose;
    std::vector<PendingEvent> pending;
    mutable std::vector<uint64_t> reported;
};

}  // namespace platform
