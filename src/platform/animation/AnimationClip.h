#pragma once

#include <string>
#include <vector>

#include "platform/data/Reflection.h"

namespace platform {

// A key of a position or scale curve.
struct VectorKey {
    float time = 0;  // seconds from the clip's start
    Vector3 value{0, 0, 0};

    template <class F>
    static void Reflect(F& f) {
        f.Field("time", &VectorKey::time);
        f.Field("value", &VectorKey::value);
    }
};

// A key of a rotation curve; in data the value is Euler degrees.
struct RotationKey {
    float time = 0;  // seconds from the clip's start
    Quaternion value{1, 0, 0, 0};

    template <class F>
    static void Reflect(F& f) {
        f.Field("time", &RotationKey::time);
        f.Field("value", &RotationKey::value);
    }
};

// The curves of one object. Values are local and absolute: the clip sets them, it does not add
// to what the object had. Between two keys a value moves linearly (rotations by slerp, the short
// way round: a turn of more than 180 degrees needs a key in between).
struct AnimationTrack {
    // Child names from the animator's object, '/'-separated; "" is that object itself.
    std::string path;
    std::vector<VectorKey> position;
    std::vector<RotationKey> rotation;
    std::vector<VectorKey> scale;

    template <class F>
    static void Reflect(F& f) {
        f.Field("path", &AnimationTrack::path);
        f.Field("position", &AnimationTrack::position);
        f.Field("rotation", &AnimationTrack::rotation);
        f.Field("scale", &AnimationTrack::scale);
    }
};

// A method called by name on the behaviours of the animator's object when the clip's time
// passes `time`.
struct AnimationEvent {
    float time = 0;  // seconds from the clip's start, 0 to the clip's length
    std::string function;

    template <class F>
    static void Reflect(F& f) {
        f.Field("time", &AnimationEvent::time);
        f.Field("function", &AnimationEvent::function);
    }
};

// Curves of child objects and timed events, in assets/animations/*.json:
//   {"type": "AnimationClip", "length": 1.0, "loop": true,
//    "tracks": [{"path": "Hull", "position": [{"time": 0, "value": [0, 0, 0]}, ...],
//                "rotation": [...], "scale": [...]}],
//    "events": [{"time": 0.4, "function": "Shoot"}]}
// Before its first key a curve holds the first value, after its last key the last value; a
// looping clip does not blend its last key into its first, so a seamless loop repeats the
// first key at `length`.
class AnimationClip : public DataAsset {
public:
    float length = 1;  // seconds, more than 0
    bool loop = false;
    std::vector<AnimationTrack> tracks;  // at most one per path; keys in time order
    std::vector<AnimationEvent> events;  // in time order (the loader sorts them)

    template <class F>
    static void Reflect(F& f) {
        f.Field("length", &AnimationClip::length);
        f.Field("loop", &AnimationClip::loop);
        f.Field("tracks", &AnimationClip::tracks);
        f.Field("events", &AnimationClip::events);
    }

    // The value of a curve at `time` seconds. An empty curve gives `fallback`.
    static Vector3 Sample(const std::vector<VectorKey>& keys, float time, const Vector3& fallback);
    static Quaternion Sample(const std::vector<RotationKey>& keys, float time,
                             const Quaternion& fallback);

    // What single fields cannot check: members a clip must have, key and event times inside
    // the clip and in order, one track per path. Sorts the events by time (stable, so events at
    // one time keep their order). Fails at the offending member of `j`, the clip's file.
    void Check(const Json& j, ReadContext& ctx);
};

// The type registry reads data assets with an unqualified ReadFields call, so this overload is
// the one it finds for clips: the generic field reader, then Check.
void ReadFields(AnimationClip& clip, const Json& j, ReadContext& ctx);

}  // namespace platform
