#pragma once

#include <vector>

#include "platform/core/Singleton.h"
#include "platform/ui/Slider.h"
#include "platform/ui/WorldAnchor.h"

namespace game {

class BaseEntity;

// Small health bars over hurt units. The bars are the widgets under this component's object
// (each with a Slider and a WorldAnchor), a fixed set laid out in data: a unit that is hit
// takes a free bar, or the one already over it; when every bar is taken the hit goes
// unshown. A bar lets go after `showSeconds` without a hit, at the unit's death, or when the
// unit's object goes.
class UnitBars : public platform::Singleton<UnitBars> {
public:
    float showSeconds = 3;

    // A hit on `unit`, leaving `current` of `full` health.
    void Report(const BaseEntity* unit, float current, float full);
    int Showing() const;

    void Awake() override;
    void Update() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("showSeconds", &UnitBars::showSeconds);
    }

private:
    struct Bar {
        platform::GameObject* object = nullptr;
        platform::Slider* slider = nullptr;
        platform::WorldAnchor* anchor = nullptr;
        const BaseEntity* unit = nullptr;  // read only while the anchor's target is there
        double shownAt = 0;
    };
    void Release(Bar& bar);

    std::vector<Bar> bars;
};

}  // namespace game
