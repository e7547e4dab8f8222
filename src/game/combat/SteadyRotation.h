#pragma once

#include "platform/core/Math.h"

namespace platform {
class Transform;
}

namespace game {

// Sets a transform's world rotation, unless the write would store exactly what the transform
// holds: the same rotation asked for, under the same parent rotation, onto the local rotation
// the last write left there (compared bit for bit). A turn that has come to rest (a turret or
// a bot facing a target that stands still) then leaves the transform alone, and its pose does
// not count as moved for whoever watches its version (physics pushes moved bodies again).
// Anything else that turns the transform in between makes the next write go through.
class SteadyRotation {
public:
    void Set(platform::Transform& t, const platform::Quaternion& rotation);
    // Forgets the last write: the next one goes through.
    void Reset() { valid = false; }

private:
    const platform::Transform* transform = nullptr;
    platform::Quaternion asked{1, 0, 0, 0};
    platform::Quaternion parent{1, 0, 0, 0};
    platform::Quaternion stored{1, 0, 0, 0};
    bool valid = false;
};

}  // namespace game
