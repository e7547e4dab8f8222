/*
 * Turns world points into pixels and pixels into rays for a pinhole eye, and tracks which cameras
 * are running. The maths lives in CameraView; Camera builds a fresh one from its transform and
 * fields on each call and adds the renderer's screen size. Enabling a camera joins it to a shared
 * list and disabling takes it out, and main() searches that list.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/RunningSet.h"
#include "platform/render/Renderer.h"

namespace platform {

namespace {
// Running cameras in the order they started running (scene order at a scene load).
using RunningCameras = RunningSet<Camera>;
constexpr float kMinDepth = 1e-6f;
}  // namespace

CameraView CameraView::LookingAt(const Vector3& eye, const Vector3& target) {
    CameraView v;
    v.position = eye;
    v.rotation = LookRotation(target - eye, kUp);
    return v;
}

glm::mat4 CameraView::ViewMatrix() const {
    // The conjugate inverts only a unit quaternion, hence the normalize. The product moves the eye
    // to the origin first and turns the world after; swapped, the offset would not be turned with
    // the view.
    glm::mat4 r = glm::mat4_cast(glm::conjugate(glm::normalize(rotation)));
    glm::mat4 t(1.0f);
    t[3] = glm::vec4(-position, 1);
    return r * t;
}

glm::mat4 CameraView::ProjectionMatrix(float aspect) const {
    const float f = 1.0f / std::tan(glm::radians(fieldOfView) * 0.5f);
    const float n = nearClip, fa = farClip;
    glm::mat4 m(0.0f);
    m[0][0] = f / aspect;
    m[1][1] = f;
    // w = depth ahead: view space already points +Z into the screen, as clip space does.
    m[2][2] = (fa + n) / (fa - n);
    m[2][3] = 1;
    // At depth n this gives z = -n with w = n, so -1 after the divide; at depth fa it gives +1.
    // The planes must differ.
    m[3][2] = -2 * fa * n / (fa - n);
    return m;
}

Vector3 CameraView::WorldToScreenPoint(const Vector3& world, Vector2 screen) const {
    const Vector3 v = glm::conjugate(glm::normalize(rotation)) * (world - position);
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float aspect = screen.x / screen.y;
    float depth = v.z;
    // A point level with the eye would divide by zero, so the divisor keeps a minimum size and its
    // sign. The returned z is still the unclamped depth.
    if (std::abs(depth) < kMinDepth) depth = depth < 0 ? -kMinDepth : kMinDepth;
    const float ndcX = v.x / (depth * tanHalf * aspect);
    const float ndcY = v.y / (depth * tanHalf);
    return {(ndcX + 1) * 0.5f * screen.x, (ndcY + 1) * 0.5f * screen.y, v.z};
}

Ray CameraView::ScreenPointToRay(const Vector3& p, Vector2 screen) const {
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    const float aspect = screen.x / screen.y;
    const float ndcX = p.x / screen.x * 2 - 1;
    const float ndcY = p.y / screen.y * 2 - 1;
    // Undoes WorldToScreenPoint at depth 1: pixel (360, 640) of 720 x 1280 gives (0, 0, 1),
    // straight ahead.
    const Vector3 local{ndcX * tanHalf * aspect, ndcY * tanHalf, 1};
    return Ray{position, glm::normalize(glm::normalize(rotation) * local)};
}

CameraView Camera::View() const {
    CameraView v;
    if (const Transform* t = transform()) {
        v.position = t->position();
        v.rotation = t->rotation();
    }
    v.fieldOfView = fieldOfView;
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    return v;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return View().WorldToScreenPoint(world, ScreenSize());
}

Ray Camera::ScreenPointToRay(const Vector3& screenPoint) const {
    return View().ScreenPointToRay(screenPoint, ScreenSize());
}

Camera* Camera::main() {
    const auto& cameras = RunningCameras::List();
    for (Camera* c : cameras)
        if (c->mainCamera) return c;
    return cameras.empty() ? nullptr : cameras.front();
}

Vector2 Camera::ScreenSize() {
    return Renderer::CurrentScreenSize();
}

void Camera::OnEnable() {
    RunningCameras::Join(this);
}

void Camera::OnDisable() {
    RunningCameras::Leave(this);
}

}  // namespace platform
