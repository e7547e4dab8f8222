#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"

namespace platform {

// A value between minValue and maxValue (a fill bar or a draggable slider).
class Slider : public Behaviour {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Event<float> onValueChanged;

    float value() const { return current; }
    // Clamps to [minValue, maxValue] (rounded when wholeNumbers); notifies when it changed.
    void SetValue(float v);
    // 0..1 position of the value between the ends.
    float normalizedValue() const;

    template <class F>
    static void Reflect(F& f) {
        f.Field("minValue", &Slider::minValue);
        f.Field("maxValue", &Slider::maxValue);
        f.Field("wholeNumbers", &Slider::wholeNumbers);
        f.Field("interactable", &Slider::interactable);
        f.Field("value", &Slider::current);
    }

private:
    float current = 0;
};

}  // namespace platform
