/*
 * Works out click permission and opacity by walking from the object itself up through its parents,
 * passing over disabled groups.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace platform {

bool CanvasGroup::AllowsClicks(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->Parent()) {
        auto* g = o->GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        if (!g->interactable || !g->blocksRaycasts) return false;
        // This group's own flags have already counted; only the groups above it are cut off.
        if (g->ignoreParentGroups) break;
    }
    return true;
}

float CanvasGroup::EffectiveAlpha(const GameObject& object) {
    float a = 1;
    for (const GameObject* o = &object; o; o = o->Parent()) {
        auto* g = o->GetComponent<CanvasGroup>();
        if (!g || !g->enabled()) continue;
        // Nested groups multiply: 0.5 under 0.5 gives 0.25.
        a *= g->alpha;
        if (g->ignoreParentGroups) break;
    }
    return a;
}

}  // namespace platform
