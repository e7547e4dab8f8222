#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ObjectRef.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Image.h"

namespace platform {
class Camera;
class WorldAnchor;
}  // namespace platform

namespace game {

class BaseEntity;
class CameraManager;

// An arrow of the screen overlay that turns to the compass direction from the tank to its
// target (0 degrees along world +x, 90 along +z) and shows its pictures only while the target
// is outside the screen. When the pointer widget carries a WorldAnchor it is pinned to the
// target, clamped to the screen edge, so the arrow stands at the edge toward the target.
//
// Every frame, in order: turning, the off-screen test, ImageCheck. Without a target (none set,
// switched off or deleted) the pointer neither turns nor tests, and its pictures stay as the
// last test left them.
class WayPointer : public platform::Behaviour {
public:
    platform::GameObject* icon = nullptr;  // turned back so that it stays upright
    platform::Image* iconImage = nullptr;
    platform::Image* pointerImage = nullptr;
    BaseEntity* player = nullptr;         // the tank, taken at start
    platform::ObjectRef target;           // none once deleted
    platform::Camera* mainCam = nullptr;  // taken when created
    bool isOffScreen = false;

    virtual void SetTarget(platform::GameObject* newTarget);
    // The compass angle in degrees (-180..180) from `from` to `to`, heights ignored.
    static float Angle(platform::Vector3 from, platform::Vector3 to);

    void Awake() override;
    void Start() override;
    void Update() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("icon", &WayPointer::icon).Required();
        f.Field("iconImage", &WayPointer::iconImage).Required();
        f.Field("pointerImage", &WayPointer::pointerImage).Required();
    }

protected:
    virtual void ImageCheck();
    void ShowImages(bool shown);

private:
    platform::WorldAnchor* anchor = nullptr;
};

// Points at the nearest enemy group; the enemy handler aims it every 0.2 s.
class EnemyWayPointer : public WayPointer {
public:
    static EnemyWayPointer* Instance() {
        return platform::Engine::CurrentService<EnemyWayPointer>();
    }
    void Awake() override;

private:
    platform::SubsystemSeat<EnemyWayPointer> seat;
};

// The home base, as a marker.
class HomePoint : public platform::Singleton<HomePoint> {
public:
    template <class F>
    static void Reflect(F&) {}
};

// Points home; far from home (50 units or more) with home out of view it also makes the wide
// FOLLOW camera live, and returns to the previous camera otherwise, except while the upgrade
// camera is live.
class HomeWayPointer : public WayPointer {
public:
    static constexpr float kFarFromHome = 50;
    CameraManager* cameraManager = nullptr;

    void Start() override;

protected:
    void ImageCheck() override;
};

// Leads through `positions` in order; advancing past the last place keeps pointing there. A
// place deleted before its turn counts as no target.
class QuestWayPointer : public WayPointer {
public:
    std::vector<platform::ObjectRef> positions;
    int index = 0;

    void ChangeTarget();
    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        WayPointer::Reflect(f);
        f.Field("positions", &QuestWayPointer::positions);
        f.Field("index", &QuestWayPointer::index);
    }
};

}  // namespace game
