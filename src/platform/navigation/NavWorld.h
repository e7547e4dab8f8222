#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/navigation/NavTypes.h"

namespace platform {

namespace recast {
struct NavWorldState;
}

// A walkable mesh and the crowd of agents walking on it. Lengths are metres, time seconds, +Y up.
//
// Agents move only in Update, all together, and avoid each other there; the obstacles the mesh
// was built with are holes in it, so paths and steering go round them. Heights on the mesh (of
// agents, snapped points and path corners) are voxel tops: up to one cellHeight above the
// ground the mesh was built from.
//
// Every call taking an agent id refuses an id that was removed or never issued: setters return
// false, getters return zero (or None) and nothing else happens.
//
// Not thread-safe: queries share scratch buffers with Update.
class NavWorld {
public:
    explicit NavWorld(const NavWorldSettings& settings = {});
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;
    NavWorld(NavWorld&&) noexcept;
    NavWorld& operator=(NavWorld&&) noexcept;

    // Builds the mesh, replacing the one there was. Agents alive stay alive under the same ids:
    // each is put back at the nearest point of the new mesh (logged when it had to move) and
    // heads for its destination again, re-snapped. An agent with no mesh within the search box
    // stays alive but stands still (a destination it had reports Failed) until teleported.
    // On failure the old mesh and agents are kept untouched and *error says why.
    bool Build(const NavBuildInput& input, std::string* error);
    // The same, but the mesh is kept in `cacheFile`: a file holding the mesh of this very input
    // is read instead of building (LastBuildStats().fromCache says so); otherwise the mesh is
    // built and the file replaced. A stale, damaged or unwritable file is logged, never trusted,
    // and never fails the build.
    bool Build(const NavBuildInput& input, std::string* error,
               const std::filesystem::path& cacheFile);
    bool IsBuilt() const;
    const NavBuildStats& LastBuildStats() const;
    const NavWorldSettings& Settings() const;

    // Queries. Points are snapped first to the nearest mesh point within the search box
    // (NavWorldSettings::searchHalfExtents around the point); a point over walkable ground and
    // within the mesh's climb height of it snaps straight down.

    // The nearest mesh point to `pos` within the search box, or within `halfExtents` of it.
    bool NearestPoint(const glm::vec3& pos, glm::vec3* out) const;
    bool NearestPoint(const glm::vec3& pos, const glm::vec3& halfExtents, glm::vec3* out) const;

    // The corners of the shortest path found from `from` to `to`, both snapped, start and end
    // included. The vector is cleared and refilled, keeping its capacity. When `to` cannot be
    // reached the path leads to the nearest point that can and *partial is set. False (and
    // empty corners) when either end has no mesh near it.
    bool FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                  bool* partial = nullptr) const;

    // Walks a straight line over the mesh from `from` (snapped) towards `to`, seen from above;
    // true when an edge of the mesh (a wall, an obstacle, a drop) stops it first. *hit (when
    // given) says where it stopped, or holds `to` on the mesh and fraction 1 when clear.
    bool Raycast(const glm::vec3& from, const glm::vec3& to, NavRaycastHit* hit) const;

    // Adds an agent at the nearest mesh point to `pos`. It is logged when that point is more
    // than 1 cm away across, or further up or down than the agent's height. Returns the none
    // id (and logs why) when the world is not built, is full, the parameters are out of range
    // or there is no mesh within the search box.
    NavAgentId AddAgent(const glm::vec3& pos, const NavAgentParams& params);
    bool RemoveAgent(NavAgentId id);
    bool IsAlive(NavAgentId id) const;
    int AgentCount() const;

    // Heads for the nearest mesh point to `pos`; false when there is none within the search
    // box (the old destination then stands). Clears arrival. A stopped agent plans but waits.
    // Asking again for exactly the point asked for last (as callers steering every frame do)
    // keeps the path: nothing is snapped or planned anew, and an arrived agent stays arrived
    // unless it has been pushed out of its stopping distance by the next Update, when it heads
    // back as after a fresh call. A destination that Failed is always tried afresh.
    bool SetDestination(NavAgentId id, const glm::vec3& pos);
    // Forgets the destination; the agent brakes to a halt.
    bool ResetPath(NavAgentId id);
    // A stopped agent keeps its destination and path but brakes to a halt (at its
    // maxAcceleration) and stays there, though others may still push it aside. Resume walks on.
    bool Stop(NavAgentId id);
    bool Resume(NavAgentId id);
    bool IsStopped(NavAgentId id) const;
    // Moves the agent to the nearest mesh point to `pos` at once, standing still; logged like
    // AddAgent. It keeps its destination and plans anew from there.
    bool Teleport(NavAgentId id, const glm::vec3& pos);

    // Changes take effect at the next Update. Out-of-range values (see NavAgentParams) are
    // refused and logged.
    bool SetParams(NavAgentId id, const NavAgentParams& params);
    bool SetMaxSpeed(NavAgentId id, float metresPerSecond);
    bool SetRadius(NavAgentId id, float metres);
    bool SetStoppingDistance(NavAgentId id, float metres);
    NavAgentParams Params(NavAgentId id) const;

    glm::vec3 Position(NavAgentId id) const;
    glm::vec3 Velocity(NavAgentId id) const;
    // The snapped destination, or zero without one.
    glm::vec3 Destination(NavAgentId id) const;
    bool HasDestination(NavAgentId id) const;
    NavPathStatus PathStatus(NavAgentId id) const;
    // Length along the path from the agent to where it ends: the destination, or for a partial
    // path the nearest reachable point. While the path is pending it is the straight-line
    // distance to the destination; zero without a destination.
    float RemainingDistance(NavAgentId id) const;
    // True once the remaining distance fell within the stopping distance; cleared by
    // SetDestination, ResetPath and Teleport. An arrived agent brakes and stands.
    bool HasArrived(NavAgentId id) const;

    // Advances every agent by dt seconds: plans pending paths, steers, avoids, moves, then marks
    // arrivals. Call it once per frame with the frame time; steps over 0.1 s make avoidance
    // coarse. Does nothing for dt <= 0 or before the first Build. Allocates nothing.
    void Update(float dt);

private:
    std::unique_ptr<recast::NavWorldState> state;
};

}  // namespace platform
