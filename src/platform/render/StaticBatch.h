#pragma once

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/render/Model.h"

namespace platform {

class MeshRenderer;

// Merges the model renderers under this object into meshes of its own when it wakes, so that
// a level's props cost one draw per kind of surface (opaque or see-through, casting shadows or
// not) however many props of however many kinds stand there. The merged meshes are drawn by
// renderers this adds to its own object; the props' renderers are switched off and their
// objects stay (their colliders keep working). Each vertex keeps the colour, tint and glow it
// was drawn with. Only for what never moves: nothing under it is followed after it woke, and
// unlit materials or renderers that ignore their scale are left to draw themselves.
class StaticBatch : public Behaviour {
public:
    // Props merged, and the renderers drawing them (null until woken or with nothing merged).
    int MergedCount() const { return mergedCount; }
    const MeshRenderer* Casting() const { return casting; }
    const MeshRenderer* NonCasting() const { return nonCasting; }

    void Awake() override;

    template <class F>
    static void Reflect(F&) {}

private:
    std::unique_ptr<Model> castingModel, nonCastingModel;
    MeshRenderer* casting = nullptr;
    MeshRenderer* nonCasting = nullptr;
    int mergedCount = 0;
};

}  // namespace platform
