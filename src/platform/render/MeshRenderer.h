#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Model.h"
#include "platform/render/PrimitiveMesh.h"

namespace platform {

// Draws a model, or one built-in shape, at its object's transform while enabled.
//
// With a `model`, the model's own colours are drawn, tinted by `material` (or by `color`
// without one) and with the material's emission added: a white material shows the model as
// made, a hit flash or a wreck is a material swap. `node` names one node of the model: then
// only that node's own mesh is drawn, at this object, so a turret, a barrel or a rotor that
// the game turns is an object of its own drawing its node. Without `node` the whole model is
// drawn with its node tree. Without a model the built-in `mesh` is drawn in `color` (or the
// material's colour).
class MeshRenderer : public Behaviour {
public:
    PrimitiveMesh mesh = PrimitiveMesh::Cube;
    const Model* model = nullptr;
    std::string node;
    const Material* material = nullptr;
    Vector4 color{1, 1, 1, 1};
    bool castShadows = true;
    // Draws the model at its true size whatever this object's own scale (which then sizes only
    // its collider, as on a ragdoll's limbs). Scales of the parents still apply.
    bool ignoreScale = false;

    Vector4 BaseColor() const { return material ? material->color : color; }
    Vector3 Emission() const { return material ? material->emission : Vector3(0, 0, 0); }
    bool Unlit() const { return material && material->unlit; }

    // The parts of `model` this renderer draws (empty when the node is not in the model).
    const std::vector<Model::Part>& ModelParts() const {
        if (resolvedFor != model || resolvedNode != node) {
            resolvedFor = model;
            resolvedNode = node;
            nodeIndex = model && !node.empty() ? model->FindNode(node) : -1;
        }
        return node.empty() ? model->WholeParts() : model->NodeParts(nodeIndex);
    }

    template <class F>
    static void Reflect(F& f) {
        f.Field("mesh", &MeshRenderer::mesh);
        f.Field("model", &MeshRenderer::model);
        f.Field("node", &MeshRenderer::node);
        f.Field("material", &MeshRenderer::material);
        f.Field("color", &MeshRenderer::color);
        f.Field("castShadows", &MeshRenderer::castShadows);
        f.Field("ignoreScale", &MeshRenderer::ignoreScale);
    }

private:
    mutable const Model* resolvedFor = nullptr;
    mutable std::string resolvedNode;
    mutable int nodeIndex = -1;
};

}  // namespace platform
