#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"

namespace platform {

// A value between minValue and maxValue (a fill bar or a draggable slider). Drawn over the
// widget's own image (its background) as a fill from the left edge to the value's share,
// inset by `fillInset` reference pixels, and a round handle at the fill's end unless the
// handle's colour is transparent.
class Slider : public Behaviour {
public:
    Vector4 fillColor{0.35f, 0.85f, 0.35f, 1};
    Vector4 handleColor{1, 1, 1, 0};
    float fillInset = 4;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    Event<float> onValueChanged;  // no listener in the game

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
        f.Field("fillColor", &Slider::fillColor);
        f.Field("handleColor", &Slider::handleColor);
        f.Field("fillInset", &Slider::fillInset);
    }

private:
    float current = 0;
};

}  // namespace platform
