#pragma once

#include <cstdint>

namespace platform {

// The shapes a tween's progress can follow. Saved as their numbers: keep the order.
enum class Ease : int32_t {
    Linear = 0,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InBounce,
    OutBounce,
    Count
};

// The eased share of progress for a time share t (clamped to 0..1). Every curve gives 0 at 0
// and 1 at 1; back and elastic curves leave 0..1 in between. `overshoot` shapes the back
// curves (1.70158 is the classic reach of about 10 %).
float Evaluate(Ease ease, float t, float overshoot = 1.70158f);

}  // namespace platform
