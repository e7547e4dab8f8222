/*
 * Turns shapes into their data-file names and back through one table indexed by the enum's value.
 */
#include "platform/render/PrimitiveMesh.h"

namespace platform {

namespace {
// Must keep the enum's order: Plane has value 4, so its name stands fifth.
constexpr std::string_view kNames[kPrimitiveMeshCount] = {"Cube",     "Sphere", "Capsule",
                                                          "Cylinder", "Plane",  "Cone"};
}

std::string_view PrimitiveMeshName(PrimitiveMesh mesh) {
    return kNames[static_cast<int>(mesh)];
}

// `*out` is written only on a match.
bool PrimitiveMeshFromName(std::string_view name, PrimitiveMesh* out) {
    for (int i = 0; i < kPrimitiveMeshCount; ++i)
        if (kNames[i] == name) {
            *out = static_cast<PrimitiveMesh>(i);
            return true;
        }
    return false;
}

}  // namespace platform
