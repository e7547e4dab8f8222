#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/HandleAllocator.h"
#include "platform/core/Math.h"
#include "platform/tween/Ease.h"

namespace platform {

class CanvasGroup;
class Image;
class Transform;
class Tweens;
struct TweenSequenceData;

// What a tween changes. Each one starts from the value the property has when the tween's turn
// comes (not when it was appended), so a sequence that follows a killed one starts where the
// killed one left its object.
enum class TweenProperty : uint8_t { LocalPosition, LocalScale, Color, Alpha };

// One step of a sequence: a tween towards `to` over `duration` seconds, an interval, or a
// callback (which takes no time).
struct TweenStep {
    enum class Kind : uint8_t { Tween, Interval, Callback };
    Kind kind = Kind::Interval;
    TweenProperty property = TweenProperty::LocalScale;
    Transform* transform = nullptr;  // LocalPosition, LocalScale
    Image* image = nullptr;          // Color (rgba of the tint)
    CanvasGroup* group = nullptr;    // Alpha (only .x of `to` is read)
    Vector4 to{0, 0, 0, 0};
    Vector4 from{0, 0, 0, 0};
    // Which of x, y, z (and w) the tween moves; the others keep their value. Bit i is axis i.
    uint8_t axes = 0xF;
    float duration = 0;
    Ease ease = Ease::Linear;
    float overshoot = 1.70158f;
    std::function<void()> callback;
};

// Names one sequence of the tween service. Copies name the same sequence; once the sequence
// completes or is killed the handle names nothing, and its slot may hold a newer sequence
// that a stale handle never reaches. A handle reaches its sequence only while its service is
// the current engine's (so killing one after the service went is harmless).
class Sequence {
public:
    Sequence() = default;

    bool IsActive() const;
    // Stops the sequence where it stands: the objects keep their current values and the
    // completion callback is not called. Nothing happens for an inactive handle.
    void Kill();

    // Building. Steps run one after another in the order appended.
    Sequence& Append(const TweenStep& step);
    Sequence& AppendScale(Transform* t, Vector3 to, float duration, Ease ease = Ease::Linear);
    Sequence& AppendPosition(Transform* t, Vector3 to, float duration, Ease ease = Ease::Linear);
    Sequence& AppendColor(Image* image, Vector4 to, float duration, Ease ease = Ease::Linear);
    Sequence& AppendAlpha(CanvasGroup* group, float to, float duration, Ease ease = Ease::Linear);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    // An interval before every step appended so far and later (the first step of each loop).
    Sequence& PrependInterval(float seconds);
    // How many times the whole sequence plays; -1 plays it without end. Each loop restarts
    // from its first step, every tween taking its start value afresh.
    Sequence& SetLoops(int loops);
    // Called once, after the last step of the last loop; never for a killed sequence.
    Sequence& OnComplete(std::function<void()> callback);
    // Real time runs on while the game's clock is scaled (pause menus); game time by default.
    Sequence& SetRealTime(bool realTime);

private:
    friend class Tweens;
    Sequence(Tweens* owner, uint32_t handle) : owner(owner), handle(handle) {}
    TweenSequenceData* Resolve() const;

    Tweens* owner = nullptr;
    uint32_t handle = 0;  // from the service's HandleAllocator
};

// The tween service: runs every live sequence each frame, after the Update moment. Sequence
// slots are kept and reused, so steady play allocates nothing once they have grown (callbacks
// that capture more than a small buffer aside). A sequence refers to its objects by pointer:
// whoever starts one kills it before its objects go (the UI animations do in OnDestroy).
class Tweens : public EngineSystem {
public:
    Tweens();
    ~Tweens() override;

    // A new empty sequence; it starts playing in the next update.
    Sequence CreateSequence();
    int ActiveCount() const { return active; }
    // Kills every sequence (a scene change).
    void KillAll();

    void OnUpdate(float dt) override;

    // The engine's tween service, or nullptr.
    static Tweens* Current();

private:
    friend class Sequence;
    void Advance(uint32_t slot, float dt);
    void Finish(uint32_t slot);

    // A sequence's data by its handle's slot; a slot is live while its handle is.
    std::vector<std::unique_ptr<TweenSequenceData>> slots;
    HandleAllocator handles;
    int active = 0;
};

}  // namespace platform
