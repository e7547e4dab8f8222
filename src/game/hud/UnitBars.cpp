/*
 * Lends a fixed set of bars to units as they are hit. Awake collects and hides the bars, Report
 * finds or claims one and refreshes it, and Update returns it when its time is up or its unit has
 * gone. A null `unit` marks a bar as free, and Release is what clears it.
 */
#include "game/hud/UnitBars.h"

#include <algorithm>

#include "game/combat/BaseEntity.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace game {

void UnitBars::Awake() {
    Singleton::Awake();
    for (platform::Transform* child : transform()->Children()) {
        Bar bar;
        bar.object = child->gameObject();
        bar.slider = bar.object->GetComponent<platform::Slider>();
        bar.anchor = bar.object->GetComponent<platform::WorldAnchor>();
        if (!bar.slider || !bar.anchor) continue;
        bar.object->SetActive(false);
        bars.push_back(bar);
    }
}

void UnitBars::Release(Bar& bar) {
    bar.unit = nullptr;
    bar.anchor->target = nullptr;
    bar.object->SetActive(false);
}

void UnitBars::Report(const BaseEntity* unit, float current, float full) {
    if (!unit) return;
    Bar* chosen = nullptr;
    // The address alone is not enough: once a unit is deleted, a new one could get the same
    // address. The anchor's target must still exist for the match to count.
    for (Bar& b : bars)
        if (b.unit == unit && b.anchor->target.Get()) chosen = &b;
    if (!chosen)
        for (Bar& b : bars)
            if (!b.unit) {
                chosen = &b;
                break;
            }
    if (!chosen) return;
    // A killing hit frees the unit's bar at once. A unit felled by its first reported hit had no
    // bar, so nothing appears.
    if (current <= 0) {
        if (chosen->unit) Release(*chosen);
        return;
    }
    chosen->unit = unit;
    chosen->anchor->target = unit->gameObject();
    chosen->slider->minValue = 0;
    // The range is set before the value because the slider holds its value within it. A full
    // health below 1 still gives a range of 0 to 1, never an empty one.
    chosen->slider->maxValue = std::max(full, 1.0f);
    chosen->slider->SetValue(current);
    chosen->shownAt = platform::Engine::Current()->time();
    chosen->object->SetActive(true);
}

int UnitBars::Showing() const {
    return static_cast<int>(
        std::count_if(bars.begin(), bars.end(), [](const Bar& b) { return b.unit != nullptr; }));
}

void UnitBars::Update() {
    const double now = platform::Engine::Current()->time();
    for (Bar& b : bars) {
        if (!b.unit) continue;
        // The unit is read only while the anchor says its object is still there.
        const platform::GameObject* o = b.anchor->target.Get();
        if (now - b.shownAt >= showSeconds || !o || !o->IsLive() || !o->activeInHierarchy() ||
            !b.unit->isActiveAndEnabled())
            Release(b);
    }
}

}  // namespace game
