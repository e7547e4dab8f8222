/*
 * Plays an AnimatorController: each frame it advances every layer's playhead, blends the layers
 * into one pose, writes that to the transforms and then calls the clips' events. Setup turns the
 * controller into runtime layers, and Bind resolves track paths to transforms, normally from Start
 * on. Play, CrossFade and SetFloat only change runtime state, which the next Update shows. Curves
 * and pending events point into the controller's clips, so those must stay alive and unchanged
 * while in use.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/AnimationEvents.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// A frame that would wrap a loop more often than this (a tiny clip at a huge speed) skips the
// remaining whole loops and their events rather than stall the frame.
constexpr int kMaxWrapsPerFrame = 64;

// What FirstReport keys are made of: the kind of problem, then a layer and a hash.
enum Report : uint64_t {
    kNoController = 1,
    kUnknownLayer,
    kUnknownState,
    kUnknownParameter,
    kNoReceiver,
    kMissingPath,
    kUnknownDefault,
    kUnknownSpeedParameter,
};

// Packs the kind into the top 8 bits, the layer into the next 24 and the hash into the low 32. The
// mask keeps a negative layer out of the kind: kUnknownLayer with layer -1 and hash 0 gives
// 0x02ffffff00000000.
uint64_t ReportKey(Report kind, int layer, int hash) {
    return (static_cast<uint64_t>(kind) << 56) |
           (static_cast<uint64_t>(static_cast<uint32_t>(layer) & 0xffffffu) << 32) |
           static_cast<uint32_t>(hash);
}

}  // namespace

// ---------------------------------------------------------------- set-up

void Animator::SetController(const AnimatorController* value) {
    controller = value;
    // Runs even when the same controller is set again, which restarts every layer and puts the
    // parameters back to their defaults.
    Setup();
}

void Animator::Awake() {
    Setup();
}

void Animator::Start() {
    // Set before Setup, which binds by itself only once this is true. If the controller is still
    // the one Awake set up, only the binding is left to do.
    startRan = true;
    if (controller != active)
        Setup();
    else
        Bind();
    if (!active && FirstReport(ReportKey(kNoController, 0, 0)))
        Log::Warning(Who() + " has no controller; it does nothing");
}

void Animator::Setup() {
    active = controller;
    // Tells DispatchEvents that the layers its pending events refer to have been rebuilt.
    ++setupSerial;
    bound = false;
    layers.clear();
    parameters.clear();
    bindings.clear();
    if (!active) return;

    // States refer to parameters by index in this list, so it has to be filled before the states
    // are built.
    for (const AnimatorParameter& p : active->parameters)
        parameters.push_back(Parameter{p.name, StringToHash(p.name), p.defaultValue});

    size_t events = 0;
    for (size_t li = 0; li < active->layers.size(); ++li) {
        const AnimatorLayer& layer = active->layers[li];
        LayerRuntime runtime;
        // The first state is the fallback when no state has the default's name.
        int defaultState = 0;
        for (size_t si = 0; si < layer.states.size(); ++si) {
            const AnimatorState& s = layer.states[si];
            StateRuntime state;
            state.hash = StringToHash(s.name);
            state.speed = s.speed;
            state.clip = s.clip;
            if (!s.speedParameter.empty()) {
                for (size_t p = 0; p < parameters.size(); ++p)
                    if (parameters[p].name == s.speedParameter) state.speedParameter = int(p);
                if (state.speedParameter < 0 &&
                    FirstReport(ReportKey(kUnknownSpeedParameter, int(li), state.hash)))
                    Log::Warning(Format("{0}: the state '{1}' follows no parameter named '{2}'",
                                        Who(), s.name, s.speedParameter));
            }
            if (s.name == layer.defaultState) defaultState = int(si);
            if (s.clip) events += s.clip->events.size();
            runtime.states.push_back(std::move(state));
        }
        // A layer without states (built in code) keeps the layer numbers of the controller
        // and plays nothing: its one state has no clip, so no hash finds it.
        if (runtime.states.empty()) runtime.states.emplace_back();
        // The empty check comes first because layer.states[defaultState] does not exist in a layer
        // without states.
        if (!layer.defaultState.empty() &&
            (layer.states.empty() || layer.states[defaultState].name != layer.defaultState) &&
            FirstReport(ReportKey(kUnknownDefault, int(li), 0)))
            Log::Warning(Format("{0}: layer {1} has no state named '{2}'; it starts at its first",
                                Who(), li, layer.defaultState));
        runtime.current.state = defaultState;
        layers.push_back(std::move(runtime));
    }
    // Room for every event of the controller firing a few times in one frame.
    pending.reserve(4 * events + 8);
    // Before Start only the runtime data is built; Start then does the binding.
    if (startRan) Bind();
}

// One binding per transform and channel, shared by all states and layers that animate it. Its
// index is also its slot in every pose array, which is what lets two states or layers blend.
int Animator::BindingFor(Transform* target, Channel channel) {
    for (size_t i = 0; i < bindings.size(); ++i)
        if (bindings[i].target == target && bindings[i].channel == channel) return int(i);
    Binding b;
    b.target = target;
    b.channel = channel;
    // The rest value is what the transform holds at this moment. Only the member that fits the
    // channel is used later.
    b.rest.vector = channel == Channel::Scale ? target->localScale() : target->localPosition();
    b.rest.rotation = target->localRotation();
    bindings.push_back(b);
    return int(bindings.size() - 1);
}

void Animator::Bind() {
    bindings.clear();
    // Old curves hold indices into the bindings just cleared, so they must go too.
    for (LayerRuntime& layer : layers)
        for (StateRuntime& s : layer.states) s.curves.clear();
    GameObject* self = gameObject();
    if (!self || !active) return;
    for (LayerRuntime& layer : layers)
        for (StateRuntime& s : layer.states) {
            if (!s.clip) continue;
            for (const AnimationTrack& track : s.clip->tracks) {
                GameObject* o = track.path.empty() ? self : self->Find(track.path);
                if (!o) {
                    if (FirstReport(ReportKey(kMissingPath, 0, StringToHash(track.path))))
                        Log::Warning(
                            Format("{0}: the clip '{1}' animates '{2}', which is not there", Who(),
                                   s.clip->assetPath, track.path));
                    // Only this track is dropped; the clip's other tracks still play.
                    continue;
                }
                Transform* t = &o->transform();
                if (!track.position.empty())
                    s.curves.push_back(Curve{BindingFor(t, Channel::Position), &track.position});
                if (!track.rotation.empty())
                    s.curves.push_back(
                        Curve{BindingFor(t, Channel::Rotation), nullptr, &track.rotation});
                if (!track.scale.empty())
                    s.curves.push_back(Curve{BindingFor(t, Channel::Scale), &track.scale});
            }
        }
    // All pose buffers get one slot per binding here, so that evaluating a frame can copy into
    // them without resizing.
    const size_t n = bindings.size();
    pose.assign(n, ChannelValue{});
    fromPose.assign(n, ChannelValue{});
    toPose.assign(n, ChannelValue{});
    snapshotPose.assign(n, ChannelValue{});
    for (LayerRuntime& layer : layers) {
        // A snapshot of the old hierarchy means nothing now; fade from the rest pose instead.
        layer.snapshot.resize(n);
        for (size_t b = 0; b < n; ++b) layer.snapshot[b] = bindings[b].rest;
    }
    bound = true;
}

// Looks up the track paths again, for use after the children have changed. Playheads, fades that
// are running and parameters are kept.
void Animator::Rebind() {
    if (active) Bind();
}

// ---------------------------------------------------------------- control

bool Animator::CheckLayer(int layer) const {
    if (layer >= 0 && layer < int(layers.size())) return true;
    if (layers.empty()) {
        // Uses the same key as Start, so this warning appears once whichever place meets it first.
        if (FirstReport(ReportKey(kNoController, 0, 0)))
            Log::Warning(Who() + " has no controller; it does nothing");
    } else if (FirstReport(ReportKey(kUnknownLayer, layer, 0))) {
        Log::Warning(Format("{0}: there is no layer {1}; ignored", Who(), layer));
    }
    return false;
}

// Expects a layer that passed CheckLayer. A state without a clip counts as not found, and if
// hashes are equal the first state wins.
int Animator::FindState(int layer, int stateHash) const {
    const auto& states = layers[layer].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].hash == stateHash && states[i].clip) return int(i);
    if (FirstReport(ReportKey(kUnknownState, layer, stateHash)))
        Log::Warning(
            Format("{0}: layer {1} has no state with hash {2}; ignored", Who(), layer, stateHash));
    return -1;
}

void Animator::Play(int stateHash, int layer) {
    // The controller member may have been assigned directly; this picks up the change before the
    // state is looked up.
    if (controller != active) Setup();
    if (!CheckLayer(layer)) return;
    int state = FindState(layer, stateHash);
    if (state < 0) return;
    LayerRuntime& L = layers[layer];
    // A new playhead starts the clip from its beginning, also when this state was already playing.
    L.current = Playhead{state};
    L.fade = Fade::None;
    L.fadeProgress = 0;
    // Events already gathered for this layer carry the old serial, so DispatchEvents will drop
    // them.
    ++L.serial;
}

void Animator::CrossFade(int stateHash, float normalizedTransitionDuration, int layer) {
    if (controller != active) Setup();
    if (!CheckLayer(layer)) return;
    int state = FindState(layer, stateHash);
    if (state < 0) return;
    LayerRuntime& L = layers[layer];
    // Also true while fading towards this state, so calling this every frame neither restarts the
    // clip nor the fade.
    if (L.current.state == state) return;
    // Zero, negative and NaN durations cut straight to the state, which also keeps fadeLength
    // above zero for the division in EvaluatePose.
    if (!(normalizedTransitionDuration > 0)) {
        Play(stateHash, layer);
        return;
    }
    if (L.fade != Fade::None && bound) {
        // Interrupted: start from the blended pose as it stands, so nothing jumps.
        EvaluatePose(layer, snapshotPose);
        // The evaluation may still read L.snapshot, so the result goes to a separate buffer and is
        // swapped in afterwards. Both have one slot per binding.
        L.snapshot.swap(snapshotPose);
        L.fade = Fade::FromSnapshot;
    } else {
        // The old playhead is copied, so the outgoing clip keeps moving from where it was during
        // the fade.
        L.from = L.current;
        L.fade = Fade::FromState;
    }
    L.current = Playhead{state};
    L.fadeProgress = 0;
    // A fraction of the new clip's length, not seconds: 0.25 into a 2 second clip fades for 0.5
    // seconds at speed 1.
    L.fadeLength = normalizedTransitionDuration;
    ++L.serial;
}

int Animator::FindParameter(std::string_view name) const {
    const int hash = StringToHash(name);
    // The hash is a quick filter; comparing the name as well keeps two names with the same hash
    // apart.
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].hash == hash && parameters[i].name == name) return int(i);
    if (FirstReport(ReportKey(kUnknownParameter, 0, hash)))
        Log::Warning(Format("{0}: there is no parameter named '{1}'; ignored", Who(), name));
    return -1;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (controller != active) Setup();
    if (int i = FindParameter(name); i >= 0) parameters[i].value = value;
}

float Animator::GetFloat(std::string_view name) const {
    int i = FindParameter(name);
    // An unknown name reads as 0, after one warning.
    return i >= 0 ? parameters[i].value : 0.0f;
}

int Animator::GetCurrentStateHash(int layer) const {
    if (!CheckLayer(layer)) return 0;
    // During a fade this is already the state being faded to.
    return layers[layer].states[layers[layer].current.state].hash;
}

float Animator::normalizedTime(int layer) const {
    if (!CheckLayer(layer)) return 0;
    const LayerRuntime& L = layers[layer];
    const AnimationClip* clip = L.states[L.current.state].clip;
    if (!clip || !(clip->length > 0)) return 0;
    float t = L.current.time / clip->length;
    // The whole part counts finished loops: 0.5 seconds into the third pass of a 2 second clip
    // gives 2.25. A clip that does not loop stops at 1.
    return clip->loop ? float(L.current.loops) + t : t;
}

bool Animator::IsInTransition(int layer) const {
    return CheckLayer(layer) && layers[layer].fade != Fade::None;
}

// ---------------------------------------------------------------- the frame

void Animator::Update() {
    if (controller != active) Setup();
    if (!active) return;
    const float dt = Engine::Current()->deltaTime();
    // With no time passing, nothing moves: no pose is written and no event is sent.
    if (!(dt > 0)) return;
    pending.clear();
    // All layers advance before the pose is written, and events come last, so a called method sees
    // the transforms of this frame.
    for (int li = 0; li < int(layers.size()); ++li) Advance(li, dt);
    if (bound) WritePose();
    DispatchEvents();
}

float Animator::SpeedOf(const LayerRuntime& layer, int state) const {
    const StateRuntime& s = layer.states[state];
    float speed = s.speed;
    if (s.speedParameter >= 0) speed *= parameters[s.speedParameter].value;
    // A negative product becomes 0, so clips stand still rather than play backwards. A state speed
    // of 1.5 with a parameter at 2 gives 3.
    return speed > 0 ? speed : 0.0f;  // NaN too
}

void Animator::Advance(int li, float dt) {
    LayerRuntime& L = layers[li];
    const StateRuntime& s = L.states[L.current.state];
    const float seconds = dt * SpeedOf(L, L.current.state);
    if (L.fade != Fade::None) {
        if (L.fade == Fade::FromState) {
            const StateRuntime& from = L.states[L.from.state];
            // The outgoing state keeps playing while it fades, but -1 stops it from sending
            // events. A fade from a snapshot has no such state to move.
            if (from.clip) Step(L.from, *from.clip, dt * SpeedOf(L, L.from.state), -1);
        }
        const float length = s.clip ? s.clip->length : 0.0f;
        // Progress is in lengths of the new clip: 0.1 seconds of a 2 second clip adds 0.05. Speed
        // 0 holds the fade too, while a state with no clip length completes it at once.
        L.fadeProgress += length > 0 ? seconds / length : L.fadeLength;
        if (L.fadeProgress >= L.fadeLength) L.fade = Fade::None;
    }
    if (s.clip) Step(L.current, *s.clip, seconds, li);
}

void Animator::Step(Playhead& p, const AnimationClip& clip, float seconds, int eventsLayer) {
    const float length = clip.length;
    // Returns before fresh is cleared, so an event at time 0 still waits for the first step that
    // really moves.
    if (!(seconds > 0) || !std::isfinite(seconds) || !(length > 0)) return;
    // Each step covers the times after start up to and including end, so an event on a frame
    // boundary is sent once. Only a fresh playhead includes its start as well.
    bool includeFrom = p.fresh;
    p.fresh = false;
    float start = p.time;
    if (!clip.loop) {
        // Once the end is reached, start equals end and the interval is empty, so the last events
        // do not repeat.
        const float end = std::min(length, start + seconds);
        if (eventsLayer >= 0) Collect(clip, start, end, includeFrom, eventsLayer);
        p.time = end;
        return;
    }
    float end = start + seconds;
    int wraps = 0;
    // Each pass finishes one loop. With length 1, time 0.8 and a step of 1.5, end is 2.3: it
    // collects 0.8 to 1, then 0 to 1, and after the loop 0 to 0.3, with loops up by 2.
    while (end >= length) {
        if (++wraps > kMaxWrapsPerFrame) {
            // Counts the loops being skipped, so normalizedTime stays right although their events
            // are left out.
            p.loops += static_cast<int64_t>(end / length);
            end = std::fmod(end, length);
            break;
        }
        if (eventsLayer >= 0) Collect(clip, start, length, includeFrom, eventsLayer);
        end -= length;
        start = 0;
        // Time 0 of the next loop is a crossing of its own, also when the frame ends on it.
        includeFrom = true;
        ++p.loops;
    }
    if (eventsLayer >= 0) Collect(clip, start, end, includeFrom, eventsLayer);
    p.time = end;
}

void Animator::Collect(const AnimationClip& clip, float from, float to, bool includeFrom,
                       int layer) {
    // Stores a pointer to the clip's event with the layer's present serial. The clip's events are
    // in time order, so each layer's are queued in that order too.
    for (const AnimationEvent& e : clip.events)
        if ((e.time > from || (includeFrom && e.time == from)) && e.time <= to)
            pending.push_back(PendingEvent{layer, layers[layer].serial, &e});
}

void Animator::ApplyState(const LayerRuntime& layer, const Playhead& p,
                          std::vector<ChannelValue>& out) const {
    // Overwrites only the channels this state has curves for; the rest keep what out already holds
    // from lower layers or the rest pose.
    for (const Curve& c : layer.states[p.state].curves) {
        ChannelValue& v = out[c.binding];
        if (c.rotationKeys)
            v.rotation = AnimationClip::Sample(*c.rotationKeys, p.time, v.rotation);
        else
            v.vector = AnimationClip::Sample(*c.vectorKeys, p.time, v.vector);
    }
}

void Animator::EvaluatePose(int lastLayer, std::vector<ChannelValue>& out) {
    const size_t n = bindings.size();
    // Starting from rest each time means a channel returns to its rest value when no playing state
    // animates it.
    for (size_t b = 0; b < n; ++b) out[b] = bindings[b].rest;
    for (int li = 0; li <= lastLayer; ++li) {
        const LayerRuntime& L = layers[li];
        if (L.fade == Fade::None) {
            ApplyState(L, L.current, out);
            continue;
        }
        if (L.fade == Fade::FromState) {
            // Both sides of the fade start from the result of the layers below. A channel only one
            // of the two states animates therefore blends with that value instead of jumping.
            std::copy(out.begin(), out.end(), fromPose.begin());
            ApplyState(L, L.from, fromPose);
        } else {
            // The snapshot already contains the lower layers as they were when it was taken, so it
            // replaces the whole starting side.
            std::copy(L.snapshot.begin(), L.snapshot.end(), fromPose.begin());
        }
        std::copy(out.begin(), out.end(), toPose.begin());
        ApplyState(L, L.current, toPose);
        const float w = std::clamp(L.fadeProgress / L.fadeLength, 0.0f, 1.0f);
        // fromPose and toPose are working buffers shared by all layers, so out must be neither of
        // them; the callers pass pose or snapshotPose.
        for (size_t b = 0; b < n; ++b) {
            if (bindings[b].channel == Channel::Rotation)
                out[b].rotation = glm::slerp(fromPose[b].rotation, toPose[b].rotation, w);
            else
                out[b].vector = glm::mix(fromPose[b].vector, toPose[b].vector, w);
        }
    }
}

void Animator::WritePose() {
    EvaluatePose(int(layers.size()) - 1, pose);
    for (size_t b = 0; b < bindings.size(); ++b) {
        Binding& bd = bindings[b];
        Transform* t = bd.target;
        const ChannelValue& v = pose[b];
        switch (bd.channel) {
            case Channel::Position:
                // Writes only on a difference, so a curve that holds still does not touch the
                // transform every frame.
                if (t->localPosition() != v.vector) t->SetLocalPosition(v.vector);
                break;
            case Channel::Scale:
                if (t->localScale() != v.vector) t->SetLocalScale(v.vector);
                break;
            case Channel::Rotation:
                // The transform may give back a slightly different rotation than it was given, so
                // both are remembered. The write is skipped only if the wanted value is the same
                // and nobody has turned the object since.
                if (bd.rotationSet && v.rotation == bd.setRotation &&
                    t->localRotation() == bd.storedRotation)
                    break;
                t->SetLocalRotation(v.rotation);
                bd.setRotation = v.rotation;
                bd.storedRotation = t->localRotation();
                bd.rotationSet = true;
                break;
        }
    }
}

void Animator::DispatchEvents() {
    const uint32_t serial = setupSerial;
    for (size_t i = 0; i < pending.size(); ++i) {
        const PendingEvent e = pending[i];
        // A Play or CrossFade from an earlier event changes the serial, so the rest of that
        // layer's events are dropped while other layers still send theirs. The index stays valid
        // because the loop ends as soon as setupSerial changes.
        if (layers[e.layer].serial != e.serial) continue;
        const std::string& function = e.event->function;
        if (AnimationEvents::Send(*gameObject(), function) == 0 &&
            FirstReport(ReportKey(kNoReceiver, 0, StringToHash(function))))
            Log::Warning(Format("{0}: no behaviour of the object receives the event '{1}'", Who(),
                                function));
        // A method may have replaced the controller or stopped the animator.
        if (setupSerial != serial || !isActiveAndEnabled()) break;
    }
    pending.clear();
}

// ---------------------------------------------------------------- reports

bool Animator::FirstReport(uint64_t key) const {
    // Setup does not clear this list, so a problem is reported once per animator, even after the
    // controller is replaced.
    if (std::find(reported.begin(), reported.end(), key) != reported.end()) return false;
    reported.push_back(key);
    return true;
}

std::string Animator::Who() const {
    GameObject* o = gameObject();
    return "Animator on '" + (o ? o->Path() : std::string("?")) + "'";
}

}  // namespace platform
