#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace platform {

// A fading ribbon behind a moving object (a shell, a fast tank). While enabled it records its
// object's world position after every frame's updates; each point lives `time` seconds of
// game time, its colour running from startColor (newest) to endColor (oldest). A pooled
// object calls Clear when it is placed again, or the ribbon would join the old spot to the new.
class TrailRenderer : public Behaviour {
public:
    struct Point {
        Vector3 position;
        double born;  // game time
    };

    float time = 0.5f;               // seconds a point lasts
    float width = 0.2f;              // metres, at the newest point; tapers to 0 at the oldest
    float minVertexDistance = 0.1f;  // metres moved before a new point is kept
    Vector4 startColor{1, 1, 1, 1};
    Vector4 endColor{1, 1, 1, 0};

    void Clear();
    // Oldest first, without the object's own position (drawn as the newest end). Points older
    // than `time` are dropped at the next recording.
    const std::vector<Point>& Points() const { return points; }
    // 0 for a point born now, 1 for one about to expire.
    float AgeShare(const Point& p, double now) const;
    Vector4 ColorAt(float ageShare) const;

    void OnEnable() override;
    void OnPoolObjectMade() override;
    void LateUpdate() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("time", &TrailRenderer::time);
        f.Field("width", &TrailRenderer::width);
        f.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
        f.Field("startColor", &TrailRenderer::startColor);
        f.Field("endColor", &TrailRenderer::endColor);
    }

private:
    void Record();
    std::vector<Point> points;
};

}  // namespace platform
