#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "platform/core/HandleAllocator.h"
#include "platform/navigation/NavTypes.h"
#include "platform/navigation/recast/NavMeshBuilder.h"

namespace platform::recast {

struct NavQueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

// One agent as the world sees it; the crowd holds the moving part. Whether a slot is live, and
// its generation, are the world's `handles`.
struct NavAgentSlot {
    int crowdIndex = -1;  // -1: not on the current mesh
    NavAgentParams params;
    glm::vec3 position{0.0f};   // last known, for an agent off the mesh
    glm::vec3 requested{0.0f};  // the point SetDestination was last given, before snapping
    glm::vec3 destination{0.0f};
    glm::vec3 pathEnd{0.0f};  // the destination, or the nearest reachable point
    bool hasDestination = false;
    bool stopped = false;
    bool arrived = false;
    bool planned = false;  // a path came back since the destination was set
    // The destination was asked for again since arrival: Update checks the agent is still there.
    bool recheckArrival = false;
    NavPathStatus status = NavPathStatus::None;
};

// What a NavWorld holds. Members are destroyed in reverse order, so the crowd and the query go
// before the mesh they point into.
struct NavWorldState {
    NavWorldSettings settings;
    NavBuildSettings built;
    NavBuildStats stats;
    NavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, NavQueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    dtQueryFilter filter;

    // By the handles' slot; an agent's id is its handle. The table grows to the most agents
    // live at once, at most settings.maxAgents (reserved up front).
    std::vector<NavAgentSlot> slots;
    HandleAllocator handles;
    int liveCount = 0;
    // The widest radius of any agent added so far: how far an agent at rest looks for the
    // neighbours that may touch it.
    float widestAgent = 0;

    // Scratch for queries, sized once.
    std::vector<dtPolyRef> polys;
    std::vector<float> straight;
    std::vector<unsigned char> straightFlags;
    std::vector<dtPolyRef> straightRefs;
};

}  // namespace platform::recast
