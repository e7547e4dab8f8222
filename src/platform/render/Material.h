#pragma once

#include "platform/core/Math.h"
#include "platform/data/Reflection.h"

namespace platform {

// How a surface looks: a base colour lit by the scene's light, light of its own added on top,
// or (unlit) the base colour as it is. Loaded by path and shared: game code swaps which
// material a renderer points at and never edits one.
class Material : public DataAsset {
public:
    Vector4 color{1, 1, 1, 1};  // RGBA 0..1; alpha below 1 draws see-through
    Vector3 emission{0, 0, 0};  // RGB 0..1 added after lighting
    bool unlit = false;

    template <class F>
    static void Reflect(F& f) {
        f.Field("color", &Material::color);
        f.Field("emission", &Material::emission);
        f.Field("unlit", &Material::unlit);
    }
};

}  // namespace platform
