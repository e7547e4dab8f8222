#pragma once

#include "platform/core/Behaviour.h"

namespace platform {

// The ears of the scene: positional sounds are heard from its object's position, turned with its
// object's forward and up. The main camera or the player's tank carries one. With several
// running, the one that started running last is heard; with none, the ears sit at the world's
// origin facing +Z.
class AudioListener : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
