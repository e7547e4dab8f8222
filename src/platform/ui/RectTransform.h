#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace platform {

// Where a widget sits on the screen, relative to its parent's rectangle, in reference pixels
// of a 720 x 1280 portrait screen (scaled to the real screen by height). Anchors are 0..1
// shares of the parent rectangle; the widget's own rectangle is the anchored area grown by
// sizeDelta and moved by anchoredPosition, measured from its pivot. +Y is up.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    template <class F>
    static void Reflect(F& f) {
        f.Field("anchorMin", &RectTransform::anchorMin);
        f.Field("anchorMax", &RectTransform::anchorMax);
        f.Field("pivot", &RectTransform::pivot);
        f.Field("anchoredPosition", &RectTransform::anchoredPosition);
        f.Field("sizeDelta", &RectTransform::sizeDelta);
    }
};

}  // namespace platform
