/*
 * Plays sequences of tweens, intervals and callbacks one step after another, frame by frame. The
 * building calls go through a handle that is checked on each use and fill a record kept per slot.
 * OnUpdate hands each live slot its frame time, and Advance spends that time on the lead-in, the
 * steps and the loops, carrying any remainder forward. Kill, KillAll and the last loop all end a
 * sequence through Finish, which keeps the slot for reuse. Callbacks run in the middle of Advance,
 * so the slot may belong to another sequence when they return.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace platform {

// Slots are reused, so a field added here also needs its reset in CreateSequence.
struct TweenSequenceData {
    bool realTime = false;
    int loops = 1;  // -1: without end
    int loopsDone = 0;
    float leadIn = 0;   // the prepended interval, before the first step of every loop
    size_t step = 0;    // the step playing; steps.size() once a loop is through
    float elapsed = 0;  // seconds into the lead-in (step 0 only) or the current step
    bool inLeadIn = true;
    // While this is false, the current tween has not taken its `from` yet.
    bool stepStarted = false;
    std::vector<TweenStep> steps;
    std::function<void()> onComplete;
};

namespace {

// Widens the current value to four components, the unused ones 0, so that Write can treat the
// properties alike. The target must not be null; Advance asks HasTarget first.
Vector4 Read(const TweenStep& s) {
    switch (s.property) {
        case TweenProperty::LocalPosition:
            return Vector4(s.transform->localPosition(), 0);
        case TweenProperty::LocalScale:
            return Vector4(s.transform->localScale(), 0);
        case TweenProperty::Color:
            return s.image->color;
        case TweenProperty::Alpha:
            return Vector4(s.group->alpha, 0, 0, 0);
    }
    return {};
}

// Starts from the current value, so axes outside the mask keep what they hold now, even if other
// code changed them since the last frame. On a masked axis, 2 to 6 at share 0.25 gives 3; a share
// above 1 goes past `to`.
void Write(const TweenStep& s, float share) {
    Vector4 v = Read(s);
    for (int i = 0; i < 4; ++i)
        if (s.axes & (1u << i)) v[i] = s.from[i] + (s.to[i] - s.from[i]) * share;
    switch (s.property) {
        case TweenProperty::LocalPosition:
            s.transform->SetLocalPosition(Vector3(v));
            break;
        case TweenProperty::LocalScale:
            s.transform->SetLocalScale(Vector3(v));
            break;
        case TweenProperty::Color:
            s.image->color = v;
            break;
        case TweenProperty::Alpha:
            s.group->alpha = v.x;
            break;
    }
}

bool HasTarget(const TweenStep& s) {
    switch (s.property) {
        case TweenProperty::LocalPosition:
        case TweenProperty::LocalScale:
            return s.transform != nullptr;
        case TweenProperty::Color:
            return s.image != nullptr;
        case TweenProperty::Alpha:
            return s.group != nullptr;
    }
    return false;
}

}  // namespace

// ---- Sequence ----

TweenSequenceData* Sequence::Resolve() const {
    // Only through the engine's service: a handle kept past its service's end names nothing.
    if (!owner || owner != Tweens::Current() || !owner->handles.IsLive(handle)) return nullptr;
    return owner->slots[HandleAllocator::Slot(handle)].get();
}

bool Sequence::IsActive() const {
    return Resolve() != nullptr;
}

void Sequence::Kill() {
    if (Resolve()) owner->Finish(HandleAllocator::Slot(handle));
}

Sequence& Sequence::Append(const TweenStep& step) {
    // Steps can be added during play: if the last step is a callback that appends more, Advance
    // plays them before it counts the loop as done.
    if (TweenSequenceData* d = Resolve()) d->steps.push_back(step);
    return *this;
}

namespace {
// One tween step of `property` towards `to` over the first `axes` components (a bit each).
TweenStep TweenTo(TweenProperty property, Vector4 to, uint8_t axes, float duration, Ease ease) {
    TweenStep s;
    s.kind = TweenStep::Kind::Tween;
    s.property = property;
    s.to = to;
    s.axes = axes;
    s.duration = duration;
    s.ease = ease;
    return s;
}
}  // namespace

Sequence& Sequence::AppendScale(Transform* t, Vector3 to, float duration, Ease ease) {
    TweenStep s = TweenTo(TweenProperty::LocalScale, Vector4(to, 0), 0x7, duration, ease);
    s.transform = t;
    return Append(s);
}

Sequence& Sequence::AppendPosition(Transform* t, Vector3 to, float duration, Ease ease) {
    TweenStep s = TweenTo(TweenProperty::LocalPosition, Vector4(to, 0), 0x7, duration, ease);
    s.transform = t;
    return Append(s);
}

Sequence& Sequence::AppendColor(Image* image, Vector4 to, float duration, Ease ease) {
    TweenStep s = TweenTo(TweenProperty::Color, to, 0xF, duration, ease);
    s.image = image;
    return Append(s);
}

Sequence& Sequence::AppendAlpha(CanvasGroup* group, float to, float duration, Ease ease) {
    TweenStep s = TweenTo(TweenProperty::Alpha, {to, 0, 0, 0}, 0x1, duration, ease);
    s.group = group;
    return Append(s);
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenStep s;
    s.kind = TweenStep::Kind::Interval;
    s.duration = seconds;
    return Append(s);
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    TweenStep s;
    s.kind = TweenStep::Kind::Callback;
    s.callback = std::move(callback);
    return Append(s);
}

Sequence& Sequence::PrependInterval(float seconds) {
    // Calls add up: 0.5 and then 0.25 give a lead-in of 0.75 s. A negative interval counts as 0.
    if (TweenSequenceData* d = Resolve()) d->leadIn += std::max(seconds, 0.0f);
    return *this;
}

Sequence& Sequence::SetLoops(int loops) {
    // 0 becomes 1 and -5 becomes -1, so Advance only has to tell negative from positive.
    if (TweenSequenceData* d = Resolve()) d->loops = loops < 0 ? -1 : std::max(loops, 1);
    return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> callback) {
    if (TweenSequenceData* d = Resolve()) d->onComplete = std::move(callback);
    return *this;
}

Sequence& Sequence::SetRealTime(bool realTime) {
    if (TweenSequenceData* d = Resolve()) d->realTime = realTime;
    return *this;
}

// ---- Tweens ----

Tweens::Tweens() = default;
// Defined here because destroying `slots` needs the complete TweenSequenceData, which the header
// only declares.
Tweens::~Tweens() = default;

Tweens* Tweens::Current() {
    Engine* e = Engine::Current();
    return e ? e->Service<Tweens>() : nullptr;
}

Sequence Tweens::CreateSequence() {
    const uint32_t handle = handles.Allocate();
    // A million sequences at once: the new one names nothing and plays nothing.
    if (!handle) return Sequence(this, 0);
    const uint32_t slot = HandleAllocator::Slot(handle);
    // Each record has its own heap block, so references to it stay valid in Advance when a
    // callback makes this vector grow.
    if (slot >= slots.size()) slots.push_back(std::make_unique<TweenSequenceData>());
    TweenSequenceData& d = *slots[slot];
    // Finish leaves the old steps and counters in place, so they are reset here. Clearing the
    // vector keeps its capacity.
    d.steps.clear();
    d.onComplete = nullptr;
    d.realTime = false;
    d.loops = 1;
    d.loopsDone = 0;
    d.leadIn = 0;
    d.step = 0;
    d.elapsed = 0;
    d.inLeadIn = true;
    d.stepStarted = false;
    ++active;
    return Sequence(this, handle);
}

void Tweens::Finish(uint32_t slot) {
    // A slot that is already free stops here, so `active` drops once per sequence and KillAll can
    // pass over every slot.
    if (!handles.Free(handles.HandleOf(slot))) return;
    TweenSequenceData& d = *slots[slot];
    for (TweenStep& s : d.steps) s.callback = nullptr;  // let go of what callbacks hold
    d.onComplete = nullptr;
    --active;
}

void Tweens::KillAll() {
    for (uint32_t i = 0; i < slots.size(); ++i) Finish(i);
}

void Tweens::OnUpdate(float) {
    Engine* e = Engine::Current();
    if (!e || active == 0) return;
    // By index: a callback may create sequences (growing `slots`) or kill this one.
    for (uint32_t i = 0; i < slots.size(); ++i) {
        if (!handles.HandleOf(i)) continue;
        const TweenSequenceData& d = *slots[i];
        Advance(i, d.realTime ? e->unscaledDeltaTime() : e->deltaTime());
    }
}

void Tweens::Advance(uint32_t slot, float dt) {
    TweenSequenceData& d = *slots[slot];
    // Taken before any callback runs: if the slot is freed and reused meanwhile, this handle is no
    // longer live, though the slot is.
    const uint32_t handle = handles.HandleOf(slot);
    auto stillMine = [&] { return handles.IsLive(handle); };
    // A loop that passes without using any time would spin for ever: one per frame at most.
    bool loopedWithoutTime = false;
    float timeUsedThisLoop = 0;
    for (;;) {
        if (d.inLeadIn) {
            const float left = d.leadIn - d.elapsed;
            if (dt < left) {
                d.elapsed += dt;
                return;
            }
            dt -= std::max(left, 0.0f);
            timeUsedThisLoop += std::max(left, 0.0f);
            d.inLeadIn = false;
            d.elapsed = 0;
        }
        // An empty sequence gets here as soon as its lead-in is over, and so completes without
        // playing a step.
        if (d.step >= d.steps.size()) {
            ++d.loopsDone;
            if (d.loops >= 0 && d.loopsDone >= d.loops) {
                // Moved out first because Finish clears it. The sequence is finished before the
                // call, so the callback finds it inactive and may reuse its slot.
                std::function<void()> done = std::move(d.onComplete);
                Finish(slot);
                if (done) done();
                return;
            }
            // Loops that use time end by themselves as dt runs out: with endless 0.25 s loops, a
            // dt of 0.6 plays two and goes 0.1 s into the third.
            if (timeUsedThisLoop <= 0) {
                if (loopedWithoutTime) return;
                loopedWithoutTime = true;
            }
            timeUsedThisLoop = 0;
            d.step = 0;
            d.elapsed = 0;
            d.inLeadIn = true;
            d.stepStarted = false;
            continue;
        }
        TweenStep& s = d.steps[d.step];
        if (s.kind == TweenStep::Kind::Callback) {
            // Advanced before the call, because afterwards `d` may hold a different sequence whose
            // position must not move.
            ++d.step;
            d.stepStarted = false;
            if (s.callback) {
                // A copy: the callback may kill this sequence, which clears the step.
                std::function<void()> call = s.callback;
                call();
                if (!stillMine()) return;
            }
            continue;
        }
        // A tween without a target still takes its full duration but writes nothing, so later
        // steps keep their timing.
        const bool tween = s.kind == TweenStep::Kind::Tween && HasTarget(s);
        if (!d.stepStarted) {
            d.stepStarted = true;
            d.elapsed = 0;
            // Read again in each loop: a looped scale from 1 to 2 starts its second pass at 2 and
            // stands still unless something sets it back.
            if (tween) s.from = Read(s);
        }
        const float left = s.duration - d.elapsed;
        // Strictly less, so a step of zero duration always ends below and never reaches the
        // division by its duration.
        if (dt < left) {
            d.elapsed += dt;
            if (tween) Write(s, Evaluate(s.ease, d.elapsed / s.duration, s.overshoot));
            return;
        }
        // The remainder goes to the next step: with dt 0.05 and 0.02 s left, 0.03 s carries over.
        // The clamp keeps a negative duration from adding time.
        dt -= std::max(left, 0.0f);
        timeUsedThisLoop += std::max(left, 0.0f);
        if (tween) Write(s, 1);
        ++d.step;
        d.stepStarted = false;
        d.elapsed = 0;
    }
}

}  // namespace platform
