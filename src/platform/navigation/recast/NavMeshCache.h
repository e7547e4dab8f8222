#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/navigation/NavTypes.h"
#include "platform/navigation/recast/NavMeshBuilder.h"

namespace platform::recast {

// A built mesh kept in a file, so a level whose surfaces and obstacles have not changed skips
// the build. The file names the checksum of the input it was built from and ends with a
// checksum of its own bytes: a file from other input, another format or Detour version, or one
// cut short or damaged is refused, never used.
class NavMeshCache {
public:
    // Of everything the build reads: settings, walkable triangles, obstacle boxes and meshes.
    static uint64_t InputChecksum(const NavBuildInput& input);

    // The mesh in `file` when it was built from input with this checksum; otherwise null and
    // *why says what was wrong with it (empty when there is no file).
    static NavMeshPtr Read(const std::filesystem::path& file, uint64_t input, NavBuildStats* stats,
                           std::string* why);

    // Writes the mesh for input with this checksum, replacing the file whole (a temporary file
    // renamed over it, so a reader sees the old file or the new one). False with *why on error.
    static bool Write(const std::filesystem::path& file, uint64_t input, const dtNavMesh& mesh,
                      const NavBuildStats& stats, std::string* why);
};

}  // namespace platform::recast
