#include "platform/physics/PhysicsLayers.h"

#include "platform/physics/PhysicsSystem.h"

namespace platform {

int PhysicsLayers::Layer(const std::string& name) const {
    for (size_t i = 0; i < names.size() && i < 32; ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

bool PhysicsLayers::ApplyTo(PhysicsSystem& physics, std::string* error) const {
    for (const Pair& p : ignore) {
        int a = Layer(p.a), b = Layer(p.b);
        if (a < 0 || b < 0) {
            if (error) *error = "no physics layer named '" + (a < 0 ? p.a : p.b) + "'";
            return false;
        }
        physics.SetLayersCollide(a, b, false);
    }
    return true;
}

}  // namespace platform
