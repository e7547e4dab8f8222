/*
 * Samples animation curves and validates clips as they are loaded. Sampling finds the two keys
 * around a time by binary search and blends between them, which only works on keys in time order,
 * so Check enforces that order at load time. Check reads the parsed clip side by side with its
 * JSON, so that a problem is reported at the member that caused it.
 */
#include "platform/animation/AnimationClip.h"

#include <algorithm>

#include "platform/core/Format.h"

namespace platform {

namespace {

// Index of the first key later than time: 0 means before the first key, keys.size() means at or
// past the last. For keys at 0, 0.5 and 1, time 0.5 gives 2, so the segment starting at 0.5 is
// used.
template <class Key>
size_t SegmentAfter(const std::vector<Key>& keys, float time) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Key& k) { return t < k.time; });
    return static_cast<size_t>(it - keys.begin());
}

// Looks in the JSON because a parsed field cannot show whether it was given or kept its default.
void Require(const Json& object, const char* member, ReadContext& ctx) {
    if (!object.contains(member)) ctx.Fail(Format("'{0}' is missing", member));
}

template <class Key>
void CheckKeys(const Json& track, const char* curve, const std::vector<Key>& keys, float length,
               ReadContext& ctx) {
    // Also covers a curve the track leaves out, so track[curve] below is looked up only when there
    // are keys.
    if (keys.empty()) return;
    PointerScope scope(ctx, curve);
    for (size_t i = 0; i < keys.size(); ++i) {
        PointerScope item(ctx, std::to_string(i));
        Require(track[curve][i], "time", ctx);
        Require(track[curve][i], "value", ctx);
        // Opened after the two Require calls, so a missing member is reported at the key and a bad
        // time at its "time".
        PointerScope time(ctx, "time");
        if (keys[i].time < 0 || keys[i].time > length)
            ctx.Fail(Format("a key lies outside the clip (0 to {0} s)", length));
        // Equal times are allowed and make a jump: at that moment Sample already gives the later
        // key's value.
        if (i > 0 && keys[i].time < keys[i - 1].time) ctx.Fail("keys go in time order");
    }
}

}  // namespace

Vector3 AnimationClip::Sample(const std::vector<VectorKey>& keys, float time,
                              const Vector3& fallback) {
    if (keys.empty()) return fallback;
    size_t i = SegmentAfter(keys, time);
    if (i == 0) return keys.front().value;
    if (i == keys.size()) return keys.back().value;
    const VectorKey& a = keys[i - 1];
    const VectorKey& b = keys[i];
    // upper_bound leaves a.time <= time < b.time, so the span is never zero.
    float u = (time - a.time) / (b.time - a.time);
    // With keys at 0.2 and 0.6, time 0.3 gives u = 0.25, a quarter of the way from a to b.
    return a.value + (b.value - a.value) * u;
}

Quaternion AnimationClip::Sample(const std::vector<RotationKey>& keys, float time,
                                 const Quaternion& fallback) {
    if (keys.empty()) return fallback;
    size_t i = SegmentAfter(keys, time);
    if (i == 0) return keys.front().value;
    if (i == keys.size()) return keys.back().value;
    const RotationKey& a = keys[i - 1];
    const RotationKey& b = keys[i];
    float u = (time - a.time) / (b.time - a.time);
    return glm::slerp(a.value, b.value, u);
}

void AnimationClip::Check(const Json& j, ReadContext& ctx) {
    Require(j, "length", ctx);
    {
        PointerScope scope(ctx, "length");
        // Written as a negation so that NaN fails as well.
        if (!(length > 0)) ctx.Fail("a clip lasts longer than 0 seconds");
    }
    if (!tracks.empty()) {
        PointerScope list(ctx, "tracks");
        for (size_t i = 0; i < tracks.size(); ++i) {
            PointerScope item(ctx, std::to_string(i));
            const Json& track = j["tracks"][i];
            // Compares with earlier tracks only, so a repeated path is reported at its later
            // track.
            for (size_t k = 0; k < i; ++k)
                if (tracks[k].path == tracks[i].path) {
                    PointerScope path(ctx, "path");
                    ctx.Fail("another track already animates '" + tracks[i].path + "'");
                }
            CheckKeys(track, "position", tracks[i].position, length, ctx);
            CheckKeys(track, "rotation", tracks[i].rotation, length, ctx);
            CheckKeys(track, "scale", tracks[i].scale, length, ctx);
        }
    }
    if (!events.empty()) {
        PointerScope list(ctx, "events");
        for (size_t i = 0; i < events.size(); ++i) {
            PointerScope item(ctx, std::to_string(i));
            Require(j["events"][i], "time", ctx);
            {
                PointerScope time(ctx, "time");
                if (events[i].time < 0 || events[i].time > length)
                    ctx.Fail(Format("an event lies outside the clip (0 to {0} s)", length));
            }
            PointerScope function(ctx, "function");
            if (events[i].function.empty()) ctx.Fail("an event names the method it calls");
        }
        // Sorting waits until the loop is done, because events[i] must match j["events"][i] while
        // errors are being located.
        std::stable_sort(
            events.begin(), events.end(),
            [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
}

void ReadFields(AnimationClip& clip, const Json& j, ReadContext& ctx) {
    // The explicit template argument selects the generic reader; a plain call would pick this
    // overload again and recurse without end.
    ReadFields<AnimationClip>(clip, j, ctx);
    clip.Check(j, ctx);
}

}  // namespace platform
