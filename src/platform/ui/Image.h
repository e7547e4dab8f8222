#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace platform {

// A picture on the interface: a sprite by name, a tint and a fill share (for radial or bar
// fills). Disabling the behaviour hides it.
class Image : public Behaviour {
public:
    std::string sprite;
    Vector4 color{1, 1, 1, 1};
    float fillAmount = 1;  // 0..1

    template <class F>
    static void Reflect(F& f) {
        f.Field("sprite", &Image::sprite);
        f.Field("color", &Image::color);
        f.Field("fillAmount", &Image::fillAmount);
    }
};

}  // namespace platform
