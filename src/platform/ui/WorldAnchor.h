#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/ObjectRef.h"

namespace platform {

// Pins a widget to a point of the world as the main camera sees it: the layout moves the
// widget so that its pivot sits on the screen point of `target`'s position plus `worldOffset`
// (world axes). With `clampToScreen` the pivot is kept inside the screen by `edgeMargins`
// reference pixels (left, bottom, right, top: room for the HUD along the edges), and a point behind
// the camera is pushed to the edge on the side it lies (a pointer at the screen edge); without it a
// point behind the camera hides the widget. Without a target or a camera the widget stays where its
// RectTransform puts it. A target that is deleted counts as none from then on.
// Without `clampToScreen` (a label, a bar) and with `keepWhole`, the widget and its children are
// moved whole inside the screen, kKeepInside reference pixels from its edges, while the point is
// on screen, and left out once the point leaves it. With `yieldToHud` (and without
// `clampToScreen`) it fades as its rectangle, its children's included, comes within kHudFade
// reference pixels of a HudWidget's and is gone once they meet, so a sign never writes over the
// clock or the coins. A clamped pointer with `yieldToHud` is instead kept, children included,
// kHudGap reference pixels below the HUD's top band (down to the lowest bottom edge of the
// HudWidgets in the upper half of the screen), whatever the screen's shape; its top margin is then
// only the floor for a screen without them. Widgets pinned to the world draw under every screen
// widget.
class WorldAnchor : public Behaviour {
public:
    ObjectRef target;
    Vector3 worldOffset{0, 0, 0};
    bool clampToScreen = false;
    Vector4 edgeMargins{60, 60, 60, 60};
    bool keepWhole = true;
    bool yieldToHud = true;

    static constexpr float kKeepInside = 8;  // reference pixels
    static constexpr float kHudFade = 24;    // reference pixels
    static constexpr float kHudGap = 12;     // reference pixels

    template <class F>
    static void Reflect(F& f) {
        f.Field("target", &WorldAnchor::target);
        f.Field("worldOffset", &WorldAnchor::worldOffset);
        f.Field("clampToScreen", &WorldAnchor::clampToScreen);
        f.Field("edgeMargins", &WorldAnchor::edgeMargins);
        f.Field("keepWhole", &WorldAnchor::keepWhole);
        f.Field("yieldToHud", &WorldAnchor::yieldToHud);
    }
};

}  // namespace platform
