#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace platform {

// Sunlight: parallel rays along the object's forward. The current engine's first running light
// lights the scene; with none, the renderer uses DefaultDirection from above and behind.
class Light : public Behaviour {
public:
    Vector3 color{1, 0.96f, 0.9f};  // RGB 0..1
    float intensity = 1;

    // The way the rays travel (unit length).
    Vector3 Direction() const;

    static Light* main();
    static Vector3 DefaultDirection();

    void OnEnable() override;
    void OnDisable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("color", &Light::color);
        f.Field("intensity", &Light::intensity);
    }
};

}  // namespace platform
