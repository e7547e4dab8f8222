#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace platform {

// A text label.
class Text : public Behaviour {
public:
    std::string text;
    float fontSize = 36;  // pixels at the reference screen height of 1280
    Vector4 color{1, 1, 1, 1};

    template <class F>
    static void Reflect(F& f) {
        f.Field("text", &Text::text);
        f.Field("fontSize", &Text::fontSize);
        f.Field("color", &Text::color);
    }
};

}  // namespace platform
