#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

// The records a navigation world is built from and talks in. Lengths are metres, speeds metres per
// second, angles degrees, +Y is up; every position is in world space.
namespace platform {

// Indexed triangles, three indices per triangle. A floor faces up when its corners run
// counter-clockwise seen from above (the usual OpenGL front face); a floor facing down counts as
// a ceiling and is never walkable.
struct NavTriangles {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;
};

// A solid box. Nothing under, inside or on top of it is walkable, and the walkable ground keeps
// the build's agent radius away from its sides.
struct NavBoxObstacle {
    glm::vec3 centre{0.0f};
    glm::vec3 halfExtents{0.5f};  // each > 0
    // Turn about +Y, applied as glm::angleAxis(glm::radians(yawDegrees), {0, 1, 0}) to the box's
    // own axes: positive yaw turns the box's +X towards world -Z.
    float yawDegrees = 0.0f;
};

struct NavBuildSettings {
    // Size of one voxel across (x and z). Edges around obstacles are this coarse; build time
    // grows with 1 / cellSize². [0.05, 5]
    float cellSize = 0.5f;
    // Size of one voxel upwards; heights, climbs and clearances round to it. [0.01, 5]
    float cellHeight = 0.2f;
    // Walkable ground keeps this far from walls and obstacles (and up to a cell further from
    // drops), so an agent centre on the mesh never puts a body of this radius into them. Agents
    // wider than this can scrape. [0, 20]
    float agentRadius = 0.5f;
    // Least free height above walkable ground. (0, 100]
    float agentHeight = 2.0f;
    // Highest step walked up or down without a ramp. [0, 20]
    float maxClimb = 0.4f;
    // Steepest walkable triangle. [0, 90)
    float maxSlope = 45.0f;
    // Added on every side of the walkable geometry's bounds. [0, 100]
    float boundsPadding = 1.0f;
    // Side of one square tile. 0 builds a single tile when the walkable area is at most
    // 512 x 512 cells (256 m at the default cell size) and tiles of 256 cells beyond that.
    // Smaller tiles make longer polygon paths; one agent's path holds at most 256 polygons.
    // 0 or [8 cells, 4096 cells] in metres.
    float tileSize = 0.0f;
    // Walkable patches smaller than this with no link to the rest are dropped. [0, 10000] m²
    float minIslandArea = 4.0f;
};

// What a navigation world is built from. Obstacles are never walkable: what they cover, their
// tops and the ground right under them are cut out of the walkable area (ground under a part
// that floats higher than the agent height stays walkable).
struct NavBuildInput {
    NavTriangles walkable;
    std::vector<NavBoxObstacle> obstacleBoxes;
    std::vector<NavTriangles> obstacleMeshes;
    NavBuildSettings settings;
};

struct NavBuildStats {
    int tiles = 0;
    int polygons = 0;
    float milliseconds = 0.0f;  // wall-clock time of the whole build (or of reading it)
    bool fromCache = false;     // read from a kept mesh instead of built
    bool kept = false;          // in its kept file now: read from it, or built and written to it
    glm::vec3 boundsMin{0.0f};  // the voxel grid's bounds, padding included
    glm::vec3 boundsMax{0.0f};
};

// Names one agent of a navigation world. A removed agent's id stays refused: its slot gets a new
// generation each time it is reused (slots come back oldest first, and a slot's generation wraps
// only after 4095 reuses). The default id names nothing.
struct NavAgentId {
    uint32_t value = 0;

    bool IsNone() const { return value == 0; }
    bool operator==(const NavAgentId&) const = default;
};

// How hard an agent samples velocities to steer round the others and the mesh walls. None keeps
// only the separation and the push-apart between overlapping agents: two such agents meeting
// dead level (head on) push against each other for good.
enum class NavAvoidance { None, Low, Medium, High };

struct NavAgentParams {
    // Body radius used between agents. (0, NavWorldSettings::maxAgentRadius]
    float radius = 0.5f;
    // Agents whose heights do not overlap ignore each other. (0, 100]
    float height = 2.0f;
    // [0, 1000] m/s
    float maxSpeed = 3.5f;
    // Speeds up and brakes at most this hard. (0, 10000] m/s²
    float maxAcceleration = 8.0f;
    // An agent whose remaining path is this short arrives: it brakes (so it comes to rest up to
    // speed² / (2 maxAcceleration) nearer) and reports arrival. Values under 0.1 m count as
    // 0.1 m, since agents slow down smoothly and would only creep closer. Agents sharing a
    // destination crowd round it: give them at least the sum of their radii, or only the first
    // arrives. [0, 10000]
    float stoppingDistance = 0.0f;
    // How strongly neighbours within 8 radii are pushed away while walking; 0 turns it off.
    // An agent at rest looks only as far as a neighbour could touch it. [0, 100]
    float separationWeight = 2.0f;
    NavAvoidance avoidance = NavAvoidance::Medium;
};

// Where an agent stands with its destination.
enum class NavPathStatus {
    None,      // no destination
    Pending,   // a path is being searched; the agent may already be heading the right way
    Complete,  // the path reaches the destination
    Partial,   // the destination cannot be reached; the path ends at the closest point that can
    Failed,    // no path: the agent is not on the mesh, or the search broke down
};

struct NavWorldSettings {
    // Agents alive at once. [1, 65535]
    int maxAgents = 2048;
    // Widest agent radius allowed. (0, 50]
    float maxAgentRadius = 3.0f;
    // Box around a point, half size per axis, searched for the nearest mesh point by
    // NearestPoint, AddAgent, SetDestination, Teleport and the path queries; when the box holds
    // no mesh the call fails. Each > 0.
    glm::vec3 searchHalfExtents{8.0f, 8.0f, 8.0f};
};

struct NavRaycastHit {
    glm::vec3 position{0.0f};  // on the mesh, where the ray stopped
    glm::vec3 normal{0.0f};    // horizontal, out of the edge that stopped it; zero when clear
    float fraction = 1.0f;     // of the way from the start to the end, [0, 1]
};

}  // namespace platform
