#pragma once

#include <vector>

#include "platform/core/Behaviour.h"

namespace platform {
class GameObject;
}

namespace game {

class CameraTarget;

// Once per installation, when its level starts, flies the view over the buildings in order
// (no look time at the first, `lookTime` seconds at each after it) and back to the tank; the
// preference "ShowBuildings" = 1 records that it ended. A tour cut short runs again.
// Listens for its life (from Start), the camera anchor's TargetReached.
class BuildingViewer : public platform::Behaviour {
public:
    static constexpr const char* kShownKey = "ShowBuildings";

    std::vector<platform::GameObject*> cameraTargets;
    int currentTarget = 0;
    float speed = 1;
    float lookTime = 1;
    CameraTarget* cameraTarget = nullptr;

    void Start() override;
    void OnDisable() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("cameraTargets", &BuildingViewer::cameraTargets);
        f.Field("speed", &BuildingViewer::speed);
        f.Field("lookTime", &BuildingViewer::lookTime);
    }

private:
    void NextTarget();
};

}  // namespace game
