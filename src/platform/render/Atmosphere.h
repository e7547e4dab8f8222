#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace platform {

// How a level's world looks around its objects: the one ground the renderer draws (an endless
// plane at y = 0 in two shades of tiles) and the distance fog that hides where the level ends.
// The current engine's first running one is used; without one the renderer's defaults hold.
class Atmosphere : public Behaviour {
public:
    Vector3 groundColor{0.42f, 0.55f, 0.33f};  // RGB 0..1
    float tileSize = 4;                        // metres per ground tile
    float tileContrast = 0.06f;                // share of brightness between the two shades
    float fogStart = 70;                       // metres from the eye where fog begins
    float fogEnd = 220;                        // metres where only fog is seen
    // Fog colour; alpha 0 takes the camera's background colour.
    Vector4 fogColor{0, 0, 0, 0};

    static Atmosphere* main();

    void OnEnable() override;
    void OnDisable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("groundColor", &Atmosphere::groundColor);
        f.Field("tileSize", &Atmosphere::tileSize);
        f.Field("tileContrast", &Atmosphere::tileContrast);
        f.Field("fogStart", &Atmosphere::fogStart);
        f.Field("fogEnd", &Atmosphere::fogEnd);
        f.Field("fogColor", &Atmosphere::fogColor);
    }
};

}  // namespace platform
