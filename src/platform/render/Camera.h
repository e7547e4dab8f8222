#pragma once

#include <glm/mat4x4.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Ray.h"

namespace platform {

// A pinhole view of the world: where the eye is, where it looks and how wide. The Camera
// component makes one from its transform; the renderer makes one when a scene has none.
// View space is the world's handedness turned with the eye: +X right, +Y up, +Z ahead.
struct CameraView {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    float fieldOfView = 60;  // degrees, vertical
    float nearClip = 0.3f;   // metres
    float farClip = 1000;    // metres

    // An eye at `eye` looking at `target`, world up kept up.
    static CameraView LookingAt(const Vector3& eye, const Vector3& target);

    glm::mat4 ViewMatrix() const;
    // Clip space of OpenGL (depth -1 at the near plane, +1 at the far plane).
    glm::mat4 ProjectionMatrix(float aspect) const;

    // Pixels on a screen of `screen` pixels, origin bottom-left; z is the depth ahead of the
    // eye in metres (negative behind it, where x and y come out mirrored).
    Vector3 WorldToScreenPoint(const Vector3& world, Vector2 screen) const;
    // The ray from the eye through a pixel (z of the point is ignored).
    Ray ScreenPointToRay(const Vector3& screenPoint, Vector2 screen) const;
};

// The eye the world is drawn through. Camera::main() is the current engine's first running
// camera marked mainCamera, else its first running camera.
class Camera : public Behaviour {
public:
    float fieldOfView = 60;  // degrees, vertical
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool mainCamera = false;  // tagged as the main camera
    Vector4 backgroundColor{0.53f, 0.72f, 0.90f, 1};

    CameraView View() const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Ray ScreenPointToRay(const Vector3& screenPoint) const;

    static Camera* main();
    // Pixels of the screen the cameras draw to (the renderer's; 720 x 1280 headless).
    static Vector2 ScreenSize();

    void OnEnable() override;
    void OnDisable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("fieldOfView", &Camera::fieldOfView);
        f.Field("nearClipPlane", &Camera::nearClipPlane);
        f.Field("farClipPlane", &Camera::farClipPlane);
        f.Field("mainCamera", &Camera::mainCamera);
        f.Field("backgroundColor", &Camera::backgroundColor);
    }
};

}  // namespace platform
