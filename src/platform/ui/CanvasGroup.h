#pragma once

#include "platform/core/Behaviour.h"

namespace platform {

// Opacity and touch handling of a widget subtree. Groups nest: a subtree is interactable and
// catches touches only while every group above it (up to one that ignores its parents) does.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1;             // 0 transparent .. 1 opaque
    bool interactable = true;    // widgets below take clicks
    bool blocksRaycasts = true;  // widgets below catch touches at all
    bool ignoreParentGroups = false;

    // Whether widgets on `object` take clicks / how opaque they are, from every group above.
    static bool AllowsClicks(const GameObject& object);
    static float EffectiveAlpha(const GameObject& object);

    template <class F>
    static void Reflect(F& f) {
        f.Field("alpha", &CanvasGroup::alpha);
        f.Field("interactable", &CanvasGroup::interactable);
        f.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
        f.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }
};

}  // namespace platform
