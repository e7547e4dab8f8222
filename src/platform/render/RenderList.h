#pragma once

#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace platform {

class LineRenderer;
class MeshRenderer;
class ParticleSystem;
class TrailRenderer;

// What one frame of the world shows: every running renderer of the loaded scenes in hierarchy
// order (active scene first), and the view to draw it through. The lists are kept from frame
// to frame so gathering allocates nothing once they have grown.
class RenderList {
public:
    std::vector<const MeshRenderer*> meshes;
    std::vector<const LineRenderer*> lines;
    std::vector<const TrailRenderer*> trails;
    std::vector<const ParticleSystem*> particles;

    void Gather(Engine& engine);

    // Camera::main()'s view, or the default view when no camera runs.
    CameraView ChooseView() const;
    Vector4 SkyColor() const;
    // From (0, 30, -25) at the origin: the scenes place their cameras, this only keeps a scene
    // without one from being drawn from nowhere.
    static CameraView DefaultView();

private:
    void Visit(const GameObject& object);
};

}  // namespace platform
