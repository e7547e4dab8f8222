#pragma once

#include "platform/core/Singleton.h"

namespace game {

// Where the camera handler takes its camera for the upgrade view; only its position counts.
class CameraPosition : public platform::Singleton<CameraPosition> {
public:
    template <class F>
    static void Reflect(F&) {}
};

}  // namespace game
