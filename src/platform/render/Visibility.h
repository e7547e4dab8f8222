#pragma once

#include <array>

#include <glm/mat4x4.hpp>

#include "platform/core/Math.h"
#include "platform/render/Model.h"

namespace platform {

// The volume a projection sees, as six planes facing inwards (left, right, bottom, top, near,
// far), read from a view-projection matrix of OpenGL's clip space. Works for perspective and
// orthographic projections alike (the eye's view, the sun's shadow box).
class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const glm::mat4& viewProj);

    // Whether any of the sphere may be inside. A sphere wholly outside one plane is out;
    // one that straddles two planes near a corner may be let in (it is drawn for nothing).
    bool Sees(const Vector3& center, float radius) const {
        for (const Vector4& p : planes)
            if (p.x * center.x + p.y * center.y + p.z * center.z + p.w < -radius) return false;
        return true;
    }

private:
    // Unit normals (xyz) and distances (w): a point q is inside where dot(xyz, q) + w >= 0.
    std::array<Vector4, 6> planes{};
};

// Which level of detail the eye draws. A coarser mesh stands in for a finer one while its
// error (how far its surface may stand from the finest mesh's, in metres) covers fewer than
// kErrorPixels pixels on the screen, so the switch is hardly seen: a coarse wheel's missing hub
// goes when it is three pixels across, a soldier becomes boxes when he is a few dozen tall.
//
// Shadows take twice the error: their edges are soft, and the eye judges them less.
class DetailChoice {
public:
    static constexpr float kErrorPixels = 3;
    static constexpr float kShadowErrorPixels = 2 * kErrorPixels;

    DetailChoice() = default;
    // `fieldOfView` in degrees (vertical), `screenHeight` in pixels.
    DetailChoice(const Vector3& eye, float fieldOfView, float screenHeight);

    // Whether an error of `error` metres at `at` covers fewer than `most` pixels.
    bool Hides(const Vector3& at, float error, float most = kErrorPixels) const {
        // error * pixels per metre at one metre < most * distance, squared
        const Vector3 d = at - eye;
        const float pixels = error * pixelsAtOneMetre;
        return pixels * pixels < most * most * glm::dot(d, d);
    }

private:
    Vector3 eye{0, 0, 0};
    float pixelsAtOneMetre = 0;
};

// The largest factor by which `m` stretches a length (the longest of its three axes).
float LargestScale(const glm::mat4& m);

// Whether a mesh is a closed solid wound outwards: every edge, with corners at the same place
// counted as one, is met by exactly one triangle each way round, and the enclosed volume is
// positive (triangles counter-clockwise seen from outside). From outside such a mesh the
// nearest surface along any ray faces the viewer, so its back faces can be skipped (culled)
// without changing a pixel, in the eye's view and in the sun's shadow map alike. Open shapes
// (a plane, a ring, a flag) and meshes wound either way are not.
bool IsClosedSolid(const Model::Mesh& mesh);

}  // namespace platform
