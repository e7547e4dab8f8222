/*
 * Collects what a frame draws by walking the object trees and sorting running behaviours into one
 * list per renderer type. Gather rebuilds the lists from scratch, with Visit doing the recursion.
 * The view and sky colour come from the main camera instead and do not depend on the lists.
 */
#include "platform/render/RenderList.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"

namespace platform {

namespace {
const Vector3 kOverviewEye{0, 30, -25};
const Vector4 kDefaultSky{0.53f, 0.72f, 0.90f, 1};
}  // namespace

// The lists hold borrowed pointers, so gather again after objects are destroyed and before reading
// them.
void RenderList::Gather(Engine& engine) {
    meshes.clear();
    lines.clear();
    trails.clear();
    particles.clear();
    if (Scene* s = engine.GetActiveScene())
        for (const auto& root : s->Roots()) Visit(*root);
    for (const auto& root : engine.persistentScene().Roots()) Visit(*root);
}

void RenderList::Visit(const GameObject& o) {
    // Returning here skips the children too, so a switched-off parent hides its whole subtree.
    if (!o.activeInHierarchy() || !o.IsLive()) return;
    for (const auto& c : o.Components()) {
        auto* b = dynamic_cast<const Behaviour*>(c.get());
        if (!b || !b->isActiveAndEnabled()) continue;
        if (auto* m = dynamic_cast<const MeshRenderer*>(b))
            meshes.push_back(m);
        else if (auto* l = dynamic_cast<const LineRenderer*>(b))
            lines.push_back(l);
        else if (auto* t = dynamic_cast<const TrailRenderer*>(b))
            trails.push_back(t);
        else if (auto* p = dynamic_cast<const ParticleSystem*>(b))
            particles.push_back(p);
    }
    // Children come after the object's own components, which gives parent-before-child order.
    for (const Transform* child : o.transform().Children()) Visit(*child->gameObject());
}

CameraView RenderList::ChooseView() const {
    if (Camera* c = Camera::main()) return c->View();
    return DefaultView();
}

Vector4 RenderList::SkyColor() const {
    if (Camera* c = Camera::main()) return c->backgroundColor;
    return kDefaultSky;
}

CameraView RenderList::DefaultView() {
    return CameraView::LookingAt(kOverviewEye, {0, 0, 0});
}

}  // namespace platform
