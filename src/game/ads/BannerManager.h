#pragma once

#include "platform/core/Singleton.h"

namespace game {

// Shows the banner once per run, as soon as the ad service and a network are there. Survives
// scene loads.
class BannerManager : public platform::Singleton<BannerManager> {
public:
    void Awake() override;
    void Start() override;

    template <class F>
    static void Reflect(F&) {}

private:
    platform::Routine ShowWhenReady();
};

}  // namespace game
