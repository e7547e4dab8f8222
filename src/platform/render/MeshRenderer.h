#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/PrimitiveMesh.h"

namespace platform {

// Draws one built-in shape at its object's transform while enabled. Without a material the
// shape is lit `color`. `material` may be swapped at any time (a hit flash, a wreck); the next
// drawn frame shows the new one.
class MeshRenderer : public Behaviour {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    const Material* material = nullptr;
    Vector4 color{1, 1, 1, 1};
    bool castShadows = true;

    Vector4 BaseColor() const { return material ? material->color : color; }
    Vector3 Emission() const { return material ? material->emission : Vector3(0, 0, 0); }
    bool Unlit() const { return material && material->unlit; }

    template <class F>
    static void Reflect(F& f) {
        f.Field("mesh", &MeshRenderer::mesh);
        f.Field("material", &MeshRenderer::material);
        f.Field("color", &MeshRenderer::color);
        f.Field("castShadows", &MeshRenderer::castShadows);
    }
};

}  // namespace platform
