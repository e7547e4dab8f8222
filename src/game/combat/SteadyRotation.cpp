#include "game/combat/SteadyRotation.h"

#include <cstring>

#include "platform/core/Transform.h"

namespace game {

namespace {
// A rotation that only compares equal (a zero of the other sign) is another input.
bool SameBits(const platform::Quaternion& a, const platform::Quaternion& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

void SteadyRotation::Set(platform::Transform& t, const platform::Quaternion& rotation) {
    const platform::Quaternion above =
        t.parent() ? t.parent()->rotation() : platform::Quaternion(1, 0, 0, 0);
    if (valid && transform == &t && SameBits(rotation, asked) && SameBits(above, parent) &&
        SameBits(t.localRotation(), stored))
        return;
    t.SetRotation(rotation);
    transform = &t;
    asked = rotation;
    parent = above;
    stored = t.localRotation();
    valid = true;
}

}  // namespace game
