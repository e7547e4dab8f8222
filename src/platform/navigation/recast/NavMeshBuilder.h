#pragma once

#include <memory>
#include <string>

#include <DetourNavMesh.h>

#include "platform/navigation/NavTypes.h"

namespace platform::recast {

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// Polygon flag every walkable polygon carries; query filters include it.
inline constexpr unsigned short kWalkFlag = 0x01;

// Voxelises walkable triangles and obstacles and turns the result into a Detour mesh.
class NavMeshBuilder {
public:
    // Null on bad input or a failed step, with the reason in *error (when given).
    static NavMeshPtr Build(const NavBuildInput& input, std::string* error, NavBuildStats* stats);

    // The first problem with the input, or empty when it can be built.
    static std::string Validate(const NavBuildInput& input);
};

}  // namespace platform::recast
