#include "platform/render/TrailRenderer.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace platform {

namespace {
// Enough for a half-second trail at 60 frames per second without growing in play.
constexpr size_t kReservedPoints = 64;
}  // namespace

void TrailRenderer::Clear() {
    points.clear();
}

float TrailRenderer::AgeShare(const Point& p, double now) const {
    if (time <= 0) return 1;
    return Clamp01(static_cast<float>((now - p.born) / time));
}

Vector4 TrailRenderer::ColorAt(float ageShare) const {
    return glm::mix(startColor, endColor, Clamp01(ageShare));
}

void TrailRenderer::OnPoolObjectMade() {
    points.reserve(kReservedPoints);
}

void TrailRenderer::OnEnable() {
    if (points.capacity() < kReservedPoints) points.reserve(kReservedPoints);
    // The point where the object is switched on starts the ribbon at once, so a shell fired
    // this frame shows a trail from its muzzle.
    Record();
}

void TrailRenderer::LateUpdate() {
    Record();
}

void TrailRenderer::Record() {
    Engine* e = Engine::Current();
    if (!e || !gameObject()) return;
    const double now = e->time();
    // Points are in birth order, so the expired ones are a prefix.
    auto firstLive = std::find_if(points.begin(), points.end(), [&](const Point& p) {
        return now - p.born < static_cast<double>(time);
    });
    points.erase(points.begin(), firstLive);

    const Vector3 here = transform()->position();
    // Slow movement still leaves points: the distance is measured from the last kept point,
    // and the ribbon is drawn on to the object itself between points.
    if (!points.empty() && Distance(points.back().position, here) < minVertexDistance) return;
    points.push_back(Point{here, now});
}

}  // namespace platform
