/*
 * Resolves layer names to their list positions and switches off collision for each ignored pair in
 * the physics system.
 */
#include "platform/physics/PhysicsLayers.h"

#include "platform/physics/PhysicsSystem.h"
#include "platform/storage/PrintableText.h"

namespace platform {

int PhysicsLayers::Layer(const std::string& name) const {
    // A duplicate name gives its first index; names from index 32 on are never found, as layers
    // run 0..31.
    for (size_t i = 0; i < names.size() && i < 32; ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

bool PhysicsLayers::ApplyTo(PhysicsSystem& physics, std::string* error) const {
    for (size_t i = 0; i < ignore.size(); ++i) {
        const Pair& p = ignore[i];
        int a = Layer(p.a), b = Layer(p.b);
        if (a < 0 || b < 0) {
            // Named like a load error, so the bad entry can be found in the file.
            if (error)
                *error =
                    LoadError(assetPath, "/ignore/" + std::to_string(i) + (a < 0 ? "/a" : "/b"),
                              "no physics layer named '" + PrintableText(a < 0 ? p.a : p.b) + "'")
                        .what();
            // Pairs before this one stay applied.
            return false;
        }
        // Only switches pairs off, so applying again does not restore a pair since removed from
        // the list.
        physics.SetLayersCollide(a, b, false);
    }
    return true;
}

}  // namespace platform
