#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace game {

// How full a pad or an area on the ground is, drawn on the ground: this object (a pad model's
// `Fill` node) grows from the pad's centre as the share its owner sets goes from 0 to 1, and
// is hidden at 0. `Pulse` fills it at once and lets it drain over `pulseSeconds` (an area
// whose use is a moment, such as healing).
class PadFill : public platform::Behaviour {
public:
    float pulseSeconds = 0.9f;  // game time

    // 0..1; values outside are clamped.
    void SetShare(float share);
    void Pulse();
    float Share() const { return share; }

    void Awake() override;
    void Update() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("pulseSeconds", &PadFill::pulseSeconds);
    }

private:
    void Show();

    platform::Vector3 fullScale{1, 1, 1};
    float share = 0;
    float pulse = -1;  // seconds into the pulse; negative when none runs
    bool awoken = false;
};

}  // namespace game
