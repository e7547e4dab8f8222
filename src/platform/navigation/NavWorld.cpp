/*
 * Ties a navigation mesh to a Detour query and crowd, and turns calls made by agent id into crowd
 * operations. A build makes a mesh or reads it from a cache file, then AdoptMesh swaps it in with
 * a new query and crowd and puts the live agents back. What was asked of an agent lives in its
 * slot in the shared NavWorldState, and crowdIndex links that slot to the crowd, negative meaning
 * it is not in there. Setters change the slot first and then push the result out through
 * ApplyParams, Halt or RequestPath. Update steps the crowd, copies positions and path states back
 * into the slots and decides arrivals. Agents can be added only after a build has succeeded.
 */
#include "platform/navigation/NavWorld.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/navigation/recast/NavMeshCache.h"
#include "platform/navigation/recast/NavWorldState.h"

namespace platform {

namespace {

using recast::NavAgentSlot;
using recast::NavWorldState;

// Node pool of the path search. A search that runs out of nodes ends with the best path found so
// far, which FindPath reports as partial.
constexpr int kMaxQueryNodes = 8192;
// Sizes the polygon buffer that FindPath and Raycast share, so it also caps how many polygons a
// path may cross.
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxStraightCorners = 4096;
constexpr float kMinStoppingDistance = 0.1f;  // m
constexpr float kSnapAcross = 0.01f;          // m
constexpr int kMaxAgentsLimit = (1 << 16) - 1;
// Ranges over which neighbours are seen and the path is shortcut, in agent radii. An agent at
// rest wants no speed, so separation and avoidance give it none: it needs only the neighbours
// that may touch it, to be pushed out of their way, so it looks its own radius plus the widest
// agent's around it, a far smaller patch of the crowd's grid (standing and parked units are
// most of a level's agents).
constexpr float kCollisionQueryRadii = 8.0f;
// For a radius of 0.5 m this gives 15 m.
constexpr float kPathOptimizationRadii = 30.0f;
// Side of the crowd's neighbour grid cells: about the neighbour range of a soldier-sized agent
// (0.5 m), so a neighbour search looks at a few sparse cells. Wider agents search more cells.
constexpr float kCrowdCell = 4.0f;

glm::vec3 ToVec(const float* p) {
    return {p[0], p[1], p[2]};
}

// Works in double so the printed value stays short: 1.23456 becomes 123 after rounding and prints
// as 1.23.
double Centimetres(float v) {
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

std::string Point(const glm::vec3& p) {
    return Format("({0}, {1}, {2})", Centimetres(p.x), Centimetres(p.y), Centimetres(p.z));
}

// Both ends are included. The isfinite test also turns away NaN and infinities, so callers need no
// separate check for them.
bool InRange(float v, float lo, float hi) {
    return std::isfinite(v) && v >= lo && v <= hi;
}

// Returns an empty string when the parameters are acceptable, otherwise the reason for the first
// value that fails. AddAgent and SetParams call it before they change anything, so refused
// parameters leave no trace in a slot.
std::string CheckParams(const NavAgentParams& p, float maxRadius) {
    struct Range {
        const char* name;
        float value, lo, hi;
        // Marks a range whose low end is itself refused: a radius of 0 fails, while a
        // stoppingDistance of 0 passes.
        bool openLow;
    };
    const Range ranges[] = {
        {"radius", p.radius, 0.0f, maxRadius, true},
        {"height", p.height, 0.0f, 100.0f, true},
        {"maxSpeed", p.maxSpeed, 0.0f, 1000.0f, false},
        {"maxAcceleration", p.maxAcceleration, 0.0f, 10000.0f, true},
        {"stoppingDistance", p.stoppingDistance, 0.0f, 10000.0f, false},
        {"separationWeight", p.separationWeight, 0.0f, 100.0f, false},
    };
    for (const auto& r : ranges)
        if (!InRange(r.value, r.lo, r.hi) || (r.openLow && r.value <= r.lo))
            return Format("{0} {1} is outside {2}{3}, {4}]", r.name, FormatValue(r.value),
                          r.openLow ? "(" : "[", FormatValue(r.lo), FormatValue(r.hi));
    if (p.avoidance < NavAvoidance::None || p.avoidance > NavAvoidance::High)
        return "avoidance is not a known level";
    return {};
}

bool Snap(const NavWorldState& s, const glm::vec3& pos, const glm::vec3& halfExtents,
          dtPolyRef* ref, glm::vec3* out) {
    // There is no query until the first successful build, so every snap before that fails here.
    if (!s.query) return false;
    *ref = 0;
    float nearest[3];
    // Detour reads and writes points as three consecutive floats, which is how glm::vec3 stores
    // them, hence the addresses of x.
    const dtStatus status =
        s.query->findNearestPoly(&pos.x, &halfExtents.x, &s.filter, ref, nearest);
    // A search box with no polygon in it is still a successful call that leaves the ref at 0, so
    // both results have to be tested. *out is written only on success.
    if (dtStatusFailed(status) || *ref == 0) return false;
    *out = ToVec(nearest);
    return true;
}

bool Snap(const NavWorldState& s, const glm::vec3& pos, dtPolyRef* ref, glm::vec3* out) {
    return Snap(s, pos, s.settings.searchHalfExtents, ref, out);
}

// An agent put somewhere its body could not be (on an obstacle, past an edge, deep in the
// ground) says so once, naming both points; a pivot a little above the floor does not count.
void LogIfMoved(const char* what, const glm::vec3& requested, const glm::vec3& placed,
                float height) {
    // Distance across ignores y. With a height of 2 m, a point 1.5 m above the mesh and 0.005 m to
    // the side passes silently, while one 0.05 m to the side is logged.
    const float across = glm::length(glm::vec2(requested.x - placed.x, requested.z - placed.z));
    if (across <= kSnapAcross && std::abs(requested.y - placed.y) <= height) return;
    Log::Warning(Format("Navigation: agent {0} off the navmesh at {1}; snapped to {2}", what,
                        Point(requested), Point(placed)));
}

// Whether `slot`, an element of s.slots, holds an agent.
bool Live(const NavWorldState& s, const NavAgentSlot& slot) {
    // The index comes from the address of the slot, so passing a copy would give a meaningless
    // one. A handle of 0 marks a free slot.
    return s.handles.HandleOf(static_cast<uint32_t>(&slot - s.slots.data())) != 0;
}

// Rebuilds the agent's whole set of crowd parameters from its slot. Call it after changing params,
// hasDestination, stopped or arrived, because speed, neighbour range and avoidance all follow from
// them. An agent outside the crowd is skipped; EnterCrowd applies its parameters when it goes in.
void ApplyParams(NavWorldState& s, const NavAgentSlot& slot) {
    if (slot.crowdIndex < 0) return;
    const NavAgentParams& p = slot.params;
    const bool moving = slot.hasDestination && !slot.stopped && !slot.arrived;
    dtCrowdAgentParams cp;
    std::memset(&cp, 0, sizeof cp);
    cp.radius = p.radius;
    cp.height = p.height;
    cp.maxAcceleration = p.maxAcceleration;
    // A halted agent keeps its path but wants no speed, so it brakes and stays put. Velocity
    // sampling is left off then: it divides by the wanted speed.
    cp.maxSpeed = moving ? p.maxSpeed : 0.0f;
    // With a radius of 0.5 m a walking agent looks 4 m around. At rest, with a widest agent of 1.5
    // m, it looks min(4, 0.5 + 1.5) = 2 m.
    const float walking = p.radius * kCollisionQueryRadii;
    cp.collisionQueryRange = moving ? walking : std::min(walking, p.radius + s.widestAgent);
    cp.pathOptimizationRange = p.radius * kPathOptimizationRadii;
    cp.separationWeight = p.separationWeight;
    cp.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (p.separationWeight > 0.0f) cp.updateFlags |= DT_CROWD_SEPARATION;
    if (moving && p.avoidance != NavAvoidance::None) {
        cp.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // None sets no flag and needs no entry, so the levels after it are shifted down by one to
        // index the entries filled by SetAvoidanceLevels.
        cp.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(p.avoidance) - 1);
    }
    // Filter 0 is the one AdoptMesh sets up for walkable polygons.
    cp.queryFilterType = 0;
    cp.userData = nullptr;
    s.crowd->updateAgentParameters(slot.crowdIndex, &cp);
}

// Fills the first three avoidance entries of a crowd. A new crowd starts with Detour's defaults,
// so this has to run for each one that is made.
void SetAvoidanceLevels(dtCrowd& crowd) {
    struct Level {
        unsigned char divs, rings, depth;
    };
    // Low, Medium, High: more divisions, rings and refinement depth cost more samples.
    const Level levels[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}};
    // Takes a copy of the defaults, so overwriting entry 0 in the loop does not disturb the base
    // for the entries after it.
    dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
    params.velBias = 0.5f;
    for (int i = 0; i < 3; ++i) {
        params.adaptiveDivs = levels[i].divs;
        params.adaptiveRings = levels[i].rings;
        params.adaptiveDepth = levels[i].depth;
        crowd.setObstacleAvoidanceParams(i, &params);
    }
}

// How near the end of its path an agent counts as arrived.
float Reach(const NavAgentSlot& slot) {
    // The floor matters for a stoppingDistance of 0: an agent that brakes a few centimetres short
    // would otherwise not count as arrived. A distance of 0.05 gives 0.1, and 2 stays 2.
    return std::max(slot.params.stoppingDistance, kMinStoppingDistance);
}

// Length of the agent's straight path to the end of its corridor.
float PathLength(NavWorldState& s, const dtCrowdAgent& ag) {
    const glm::vec3 from = ToVec(ag.npos);
    // The crowd keeps only the next few corners of each agent. When the last of them is flagged as
    // the end of the path they cover the whole way, and adding them up saves a query: from (0, 0,
    // 0) by (3, 0, 0) to (3, 0, 4) is 3 + 4 = 7.
    if (ag.ncorners > 0 && (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END)) {
        float length = 0.0f;
        glm::vec3 at = from;
        for (int i = 0; i < ag.ncorners; ++i) {
            const glm::vec3 c = ToVec(&ag.cornerVerts[i * 3]);
            length += glm::distance(at, c);
            at = c;
        }
        return length;
    }
    // The end lies beyond the cached corners, so the whole corridor is straightened into the
    // shared scratch buffers. This overwrites whatever FindPath left there, which is harmless
    // since FindPath copies its corners out before returning.
    int n = 0;
    const dtStatus status = s.query->findStraightPath(
        ag.npos, ag.corridor.getTarget(), ag.corridor.getPath(), ag.corridor.getPathCount(),
        s.straight.data(), s.straightFlags.data(), s.straightRefs.data(), &n, kMaxStraightCorners,
        0);
    // Falls back to the straight-line distance, which is a lower bound of the path's length.
    if (dtStatusFailed(status) || n == 0)
        return glm::distance(from, ToVec(ag.corridor.getTarget()));
    float length = 0.0f;
    // The first point is the agent's own position, so the segments start at index 1, and a single
    // point gives a length of 0.
    for (int i = 1; i < n; ++i)
        length += glm::distance(ToVec(&s.straight[(i - 1) * 3]), ToVec(&s.straight[i * 3]));
    return length;
}

// Plans the agent's way from where it stands to `dest`, snapped onto poly `ref`.
void RequestPath(NavWorldState& s, NavAgentSlot& slot, dtPolyRef ref, const glm::vec3& dest) {
    // pathEnd is provisional here: Update replaces it with the corridor's real end once the crowd
    // has a path, which for a partial path is another point. Clearing planned makes
    // RemainingDistance use the straight line until then.
    slot.destination = dest;
    slot.pathEnd = dest;
    slot.planned = false;
    slot.recheckArrival = false;
    // An agent outside the crowd keeps the destination but reports Failed. EnterCrowd requests the
    // path again if the agent is put back later.
    slot.status = slot.crowdIndex >= 0 && s.crowd->requestMoveTarget(slot.crowdIndex, ref, &dest.x)
                      ? NavPathStatus::Pending
                      : NavPathStatus::Failed;
}

// Heads a slot's agent for the point last asked for, snapped anew (onto a rebuilt mesh, say).
void RequestPath(NavWorldState& s, NavAgentSlot& slot) {
    // Starts from the point the caller gave, not from slot.destination, since that one was snapped
    // to the mesh in place at the time. If the snap fails, hasDestination stays set, so a later
    // rebuild or teleport tries again.
    dtPolyRef ref = 0;
    glm::vec3 dest;
    if (Snap(s, slot.requested, &ref, &dest)) {
        RequestPath(s, slot, ref, dest);
    } else {
        slot.planned = false;
        slot.status = NavPathStatus::Failed;
    }
}

// Makes room in every resting agent's neighbour range for an agent of `radius`.
void Widen(NavWorldState& s, float radius) {
    // widestAgent only grows here, and a smaller radius returns early, so the pass over all slots
    // happens only when a new maximum appears. Without that pass, agents already at rest would
    // look too short a way to notice the wider one.
    if (radius <= s.widestAgent) return;
    s.widestAgent = radius;
    for (const NavAgentSlot& slot : s.slots)
        if (Live(s, slot)) ApplyParams(s, slot);
}

// Puts a live slot's agent into the crowd at `placed` and sends it on to its destination.
void EnterCrowd(NavWorldState& s, NavAgentSlot& slot, const glm::vec3& placed) {
    // Radius and height are enough for entering; ApplyParams fills in the rest below.
    dtCrowdAgentParams cp;
    std::memset(&cp, 0, sizeof cp);
    cp.radius = slot.params.radius;
    cp.height = slot.params.height;
    slot.crowdIndex = s.crowd->addAgent(&placed.x, &cp);
    slot.position = placed;
    // The crowd had no room. The caller reads the negative index and reports the failure.
    if (slot.crowdIndex < 0) return;
    // An arrived agent gets no new path, so it stays where it was placed and remains arrived.
    if (slot.hasDestination && !slot.arrived) RequestPath(s, slot);
    ApplyParams(s, slot);
}

// Returns null for an id that is no longer live, which is how the public methods refuse stale ids.
// The pointer stays good while other agents are added, since the constructor reserves room for
// maxAgents slots.
NavAgentSlot* Resolve(NavWorldState& s, NavAgentId id) {
    if (!s.handles.IsLive(id.value)) return nullptr;
    return &s.slots[HandleAllocator::Slot(id.value)];
}

// Replaces the crowd's move target with a wanted velocity of zero, so the target is gone and
// walking on takes a new RequestPath. Stop does not call this for that reason: it must keep the
// path for Resume.
void Halt(NavWorldState& s, const NavAgentSlot& slot) {
    if (slot.crowdIndex < 0) return;
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    s.crowd->requestMoveVelocity(slot.crowdIndex, zero);
}

// Puts a mesh in place of the world's current one, keeping its agents (see NavWorld::Build).
bool AdoptMesh(NavWorldState& s, recast::NavMeshPtr mesh, const NavBuildSettings& settings,
               const NavBuildStats& stats, std::string* error) {
    // The new query and crowd are set up in locals, and s is left alone until both are ready.
    // Returning early therefore leaves the old mesh, crowd and agents working.
    std::unique_ptr<dtNavMeshQuery, recast::NavQueryDeleter> query(dtAllocNavMeshQuery());
    std::unique_ptr<dtCrowd, recast::CrowdDeleter> crowd(dtAllocCrowd());
    if (!query || dtStatusFailed(query->init(mesh.get(), kMaxQueryNodes)) || !crowd ||
        // The crowd sizes its grid cells as three of these radii; agent radii are checked here.
        !crowd->init(s.settings.maxAgents, kCrowdCell / 3.0f, mesh.get())) {
        if (error) *error = "Navigation build: Detour could not set up queries or the crowd";
        return false;
    }
    SetAvoidanceLevels(*crowd);
    // Matches the flags the constructor gives s.filter. If the two differed, a point could snap to
    // a polygon that the crowd refuses to walk on.
    crowd->getEditableFilter(0)->setIncludeFlags(recast::kWalkFlag);
    crowd->getEditableFilter(0)->setExcludeFlags(0);

    // The old crowd's positions have to be read before it is replaced below. They become the
    // points snapped onto the new mesh.
    for (auto& slot : s.slots)
        if (Live(s, slot) && slot.crowdIndex >= 0)
            slot.position = ToVec(s.crowd->getAgent(slot.crowdIndex)->npos);
    // The old crowd and query point into the old mesh: replace them before it.
    s.crowd = std::move(crowd);
    s.query = std::move(query);
    s.mesh = std::move(mesh);
    s.built = settings;
    s.stats = stats;

    for (auto& slot : s.slots) {
        if (!Live(s, slot)) continue;
        // The old index belongs to the crowd just destroyed. An agent that finds no mesh keeps -1,
        // so Update, Halt and ApplyParams pass over it, and its stored position is tried again at
        // the next build.
        slot.crowdIndex = -1;
        dtPolyRef ref = 0;
        glm::vec3 placed;
        if (!Snap(s, slot.position, &ref, &placed)) {
            Log::Warning(
                Format("Navigation: agent at {0} has no navmesh near it after the "
                       "rebuild; it stands still until teleported",
                       Point(slot.position)));
            if (slot.hasDestination) slot.status = NavPathStatus::Failed;
            continue;
        }
        LogIfMoved("kept", slot.position, placed, slot.params.height);
        EnterCrowd(s, slot, placed);
    }
    return true;
}

}  // namespace

NavWorld::NavWorld(const NavWorldSettings& settings) : state(std::make_unique<NavWorldState>()) {
    NavWorldSettings s = settings;
    // Corrects the settings in a local copy before they are stored, since the slot table, the
    // handles and each later crowd are sized from maxAgents. A value of 70000 becomes 65535, and 0
    // becomes 1.
    if (s.maxAgents < 1 || s.maxAgents > kMaxAgentsLimit) {
        Log::Warning(Format("Navigation: maxAgents {0} is outside [1, {1}]; clamped", s.maxAgents,
                            kMaxAgentsLimit));
        s.maxAgents = std::clamp(s.maxAgents, 1, kMaxAgentsLimit);
    }
    if (!InRange(s.maxAgentRadius, 0.01f, 50.0f)) {
        Log::Warning(Format("Navigation: maxAgentRadius {0} is outside (0, 50]; 3 used instead",
                            FormatValue(s.maxAgentRadius)));
        s.maxAgentRadius = 3.0f;
    }
    // One bad component replaces the whole box, so the loop stops after the first.
    for (int i = 0; i < 3; ++i) {
        if (!InRange(s.searchHalfExtents[i], 0.001f, 1e6f)) {
            Log::Warning("Navigation: search half extents must be > 0; 8 m used instead");
            s.searchHalfExtents = glm::vec3(8.0f);
            break;
        }
    }
    state->settings = s;
    // Reserving up front keeps the slots at fixed addresses and spares AddAgent a reallocation.
    state->slots.reserve(s.maxAgents);
    state->handles.Reserve(s.maxAgents);
    state->filter.setIncludeFlags(recast::kWalkFlag);
    state->filter.setExcludeFlags(0);
    state->polys.resize(kMaxPathPolys);
    // Three floats per corner, as Detour writes them.
    state->straight.resize(kMaxStraightCorners * 3);
    state->straightFlags.resize(kMaxStraightCorners);
    state->straightRefs.resize(kMaxStraightCorners);
}

// Defined here because the unique_ptr needs the complete NavWorldState, which the header only
// declares. A world that was moved from holds no state, so it may only be destroyed or assigned
// to.
NavWorld::~NavWorld() = default;
NavWorld::NavWorld(NavWorld&&) noexcept = default;
NavWorld& NavWorld::operator=(NavWorld&&) noexcept = default;

bool NavWorld::Build(const NavBuildInput& input, std::string* error) {
    NavBuildStats stats;
    recast::NavMeshPtr mesh = recast::NavMeshBuilder::Build(input, error, &stats);
    // The builder was handed error, so nothing is added to it here. The current mesh and agents
    // have not been touched at this point.
    if (!mesh) return false;
    return AdoptMesh(*state, std::move(mesh), input.settings, stats, error);
}

bool NavWorld::Build(const NavBuildInput& input, std::string* error,
                     const std::filesystem::path& cacheFile) {
    const auto started = std::chrono::steady_clock::now();
    // Checked before the file is looked at, so invalid input fails the same way whether or not a
    // cached mesh exists.
    if (auto e = recast::NavMeshBuilder::Validate(input); !e.empty()) {
        if (error) *error = "Navigation build: " + e;
        return false;
    }
    const uint64_t checksum = recast::NavMeshCache::InputChecksum(input);
    NavBuildStats stats;
    std::string why;
    if (recast::NavMeshPtr cached = recast::NavMeshCache::Read(cacheFile, checksum, &stats, &why)) {
        stats.fromCache = true;
        stats.kept = true;
        // Covers validation, the checksum and reading the file, but not the adoption that follows.
        stats.milliseconds =
            std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
        return AdoptMesh(*state, std::move(cached), input.settings, stats, error);
    }
    // An empty reason means there is nothing worth logging, and the build goes ahead quietly.
    if (!why.empty())
        Log::Info(Format("Navigation: the mesh kept in {0} is not used ({1}); building it",
                         cacheFile.string(), why));
    recast::NavMeshPtr mesh = recast::NavMeshBuilder::Build(input, error, &stats);
    if (!mesh) return false;
    // Has to come before AdoptMesh, which takes the mesh over. A failed write only clears
    // stats.kept and logs a warning.
    stats.kept = recast::NavMeshCache::Write(cacheFile, checksum, *mesh, stats, &why);
    if (!stats.kept) Log::Warning("Navigation: the mesh is not kept for next time: " + why);
    return AdoptMesh(*state, std::move(mesh), input.settings, stats, error);
}

bool NavWorld::IsBuilt() const {
    return state->mesh != nullptr;
}
const NavBuildStats& NavWorld::LastBuildStats() const {
    return state->stats;
}
const NavWorldSettings& NavWorld::Settings() const {
    return state->settings;
}

bool NavWorld::NearestPoint(const glm::vec3& pos, glm::vec3* out) const {
    return NearestPoint(pos, state->settings.searchHalfExtents, out);
}

bool NavWorld::NearestPoint(const glm::vec3& pos, const glm::vec3& halfExtents,
                            glm::vec3* out) const {
    dtPolyRef ref = 0;
    glm::vec3 p;
    if (!Snap(*state, pos, halfExtents, &ref, &p)) return false;
    if (out) *out = p;
    return true;
}

bool NavWorld::FindPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners,
                        bool* partial) const {
    corners.clear();
    if (partial) *partial = false;
    // Although the method is const, it writes to the query and scratch buffers behind the pointer.
    // Two calls on the same world must not overlap.
    NavWorldState& s = *state;
    dtPolyRef startRef = 0, endRef = 0;
    glm::vec3 start, end;
    if (!Snap(s, from, &startRef, &start) || !Snap(s, to, &endRef, &end)) return false;
    int n = 0;
    const dtStatus status = s.query->findPath(startRef, endRef, &start.x, &end.x, &s.filter,
                                              s.polys.data(), &n, kMaxPathPolys);
    if (dtStatusFailed(status) || n == 0) return false;
    // When the end cannot be reached, the search still succeeds and returns the way to the closest
    // polygon it found. The last polygon then differs from endRef, and the end point is moved onto
    // it so that the corners stop inside the path.
    const bool reached = s.polys[n - 1] == endRef;
    if (!reached) s.query->closestPointOnPoly(s.polys[n - 1], &end.x, &end.x, nullptr);
    // The status flag adds the cases where Detour itself calls the result partial.
    if (partial) *partial = !reached || (status & DT_PARTIAL_RESULT) != 0;
    int count = 0;
    if (dtStatusFailed(s.query->findStraightPath(
            &start.x, &end.x, s.polys.data(), n, s.straight.data(), s.straightFlags.data(),
            s.straightRefs.data(), &count, kMaxStraightCorners, 0)))
        return false;
    for (int i = 0; i < count; ++i) corners.push_back(ToVec(&s.straight[i * 3]));
    return count > 0;
}

bool NavWorld::Raycast(const glm::vec3& from, const glm::vec3& to, NavRaycastHit* hit) const {
    NavWorldState& s = *state;
    NavRaycastHit result;
    // These values stand when `from` has no mesh near it or the query fails: the ray counts as
    // blocked at its very start.
    result.position = from;
    result.fraction = 0.0f;
    dtPolyRef startRef = 0;
    glm::vec3 start;
    bool blocked = true;
    if (Snap(s, from, &startRef, &start)) {
        dtRaycastHit rh;
        std::memset(&rh, 0, sizeof rh);
        // Giving the ray a path buffer lets it record the polygons it crosses; the last one is
        // needed below for the height.
        rh.path = s.polys.data();
        rh.maxPath = kMaxPathPolys;
        const dtStatus status = s.query->raycast(startRef, &start.x, &to.x, &s.filter, 0, &rh, 0);
        if (!dtStatusFailed(status)) {
            // Detour sets t to FLT_MAX when the ray reaches its end without meeting an edge.
            // Otherwise t is the fraction travelled: from x = 0 towards x = 10, a t of 0.4 stops
            // at x = 4.
            blocked = rh.t != FLT_MAX;
            result.fraction = blocked ? std::clamp(rh.t, 0.0f, 1.0f) : 1.0f;
            result.position = start + (to - start) * result.fraction;
            result.normal = blocked ? ToVec(rh.hitNormal) : glm::vec3(0.0f);
            // The ray is traced in plan view, so the interpolated y may float above or cut below
            // the surface. The height of the last polygon crossed replaces it when there is one.
            float height = 0.0f;
            if (rh.pathCount > 0 && dtStatusSucceed(s.query->getPolyHeight(
                                        rh.path[rh.pathCount - 1], &result.position.x, &height)))
                result.position.y = height;
        }
    }
    if (hit) *hit = result;
    return blocked;
}

NavAgentId NavWorld::AddAgent(const glm::vec3& pos, const NavAgentParams& params) {
    NavWorldState& s = *state;
    // The refusals come before a handle is allocated, so they have nothing to undo.
    if (!s.crowd) {
        Log::Warning(Format("Navigation: no agent added at {0}: no navmesh is built", Point(pos)));
        return {};
    }
    if (auto e = CheckParams(params, s.settings.maxAgentRadius); !e.empty()) {
        Log::Warning(Format("Navigation: no agent added at {0}: {1}", Point(pos), e));
        return {};
    }
    if (s.liveCount >= s.settings.maxAgents) {
        Log::Warning(Format("Navigation: no agent added at {0}: all {1} agents are in use",
                            Point(pos), s.settings.maxAgents));
        return {};
    }
    dtPolyRef ref = 0;
    glm::vec3 placed;
    if (!Snap(s, pos, &ref, &placed)) {
        Log::Warning(Format("Navigation: no agent added at {0}: no navmesh within the search box",
                            Point(pos)));
        return {};
    }
    LogIfMoved("added", pos, placed, params.height);

    // Fewer than maxAgents are live, so the table has a free slot or room for one more.
    const uint32_t handle = s.handles.Allocate();
    const uint32_t index = HandleAllocator::Slot(handle);
    // An index equal to the table's size is a slot not used before; a smaller one is being reused.
    if (index == s.slots.size()) s.slots.emplace_back();
    NavAgentSlot& slot = s.slots[index];
    // Clears what the previous agent in a reused slot left behind, such as its destination or
    // stopped flag.
    slot = NavAgentSlot{};
    slot.params = params;
    // Comes before EnterCrowd so that the new agent's own resting range already counts its radius.
    Widen(s, params.radius);
    EnterCrowd(s, slot, placed);
    // Gives the handle back. liveCount is raised only after this point, so it needs no correction.
    if (slot.crowdIndex < 0) {
        s.handles.Free(handle);
        Log::Warning(Format("Navigation: no agent added at {0}: the crowd is full", Point(pos)));
        return {};
    }
    ++s.liveCount;
    return NavAgentId{handle};
}

bool NavWorld::RemoveAgent(NavAgentId id) {
    NavAgentSlot* slot = Resolve(*state, id);
    if (!slot) return false;
    // An agent that lost its mesh in a rebuild has no place in the crowd to give up, but its
    // handle and count are still released below.
    if (slot->crowdIndex >= 0) state->crowd->removeAgent(slot->crowdIndex);
    slot->crowdIndex = -1;
    state->handles.Free(id.value);
    --state->liveCount;
    return true;
}

bool NavWorld::IsAlive(NavAgentId id) const {
    return Resolve(*state, id) != nullptr;
}
int NavWorld::AgentCount() const {
    return state->liveCount;
}

bool NavWorld::SetDestination(NavAgentId id, const glm::vec3& pos) {
    NavAgentSlot* slot = Resolve(*state, id);
    if (!slot) return false;
    // Callers steering every frame ask for the same point again and again: the path planned
    // for it stands, and an arrived agent stays arrived while it stays within reach.
    if (slot->hasDestination && slot->crowdIndex >= 0 && pos == slot->requested &&
        slot->status != NavPathStatus::Failed) {
        // The check is left to the next Update, which knows where the crowd has pushed the agent.
        if (slot->arrived) slot->recheckArrival = true;
        return true;
    }
    dtPolyRef ref = 0;
    glm::vec3 dest;
    // Snapping comes before any change to the slot, which is what lets the old destination stand
    // when it fails.
    if (!Snap(*state, pos, &ref, &dest)) return false;
    slot->requested = pos;
    slot->hasDestination = true;
    slot->arrived = false;
    // The flags above must be set first: ApplyParams reads them to decide whether the agent moves.
    // True means the point was accepted; whether a path exists shows in PathStatus.
    RequestPath(*state, *slot, ref, dest);
    ApplyParams(*state, *slot);
    return true;
}

bool NavWorld::ResetPath(NavAgentId id) {
    NavAgentSlot* slot = Resolve(*state, id);
    if (!slot) return false;
    // The stopped flag is left as it is, so a stopped agent given a new destination later still
    // waits for Resume.
    slot->hasDestination = false;
    slot->arrived = false;
    slot->planned = false;
    slot->status = NavPathStatus::None;
    Halt(*state, *slot);
    ApplyParams(*state, *slot);
    return true;
}

bool NavWorld::Stop(NavAgentId id) {
    NavAgentSlot* slot = Resolve(*state, id);
    if (!slot) return false;
    // Only the parameters change: the wanted speed drops to 0 while the crowd keeps the target and
    // corridor, so Resume needs no new search.
    slot->stopped = true;
    ApplyParams(*state, *slot);
    return true;
}

bool NavWorld::Resume(NavAgentId id) {
    NavAgentSlot* slot = Resolve(*state, id);
    if (!slot) return false;
    slot->stopped = false;
    ApplyParams(*state, *slot);
    return true;
}

bool NavWorld::IsStopped(NavAgentId id) const {
    const NavAgentSlot* slot = Resolve(*state, id);
    return slot && slot->stopped;
}

bool NavWorld::Teleport(NavAgentId id, const glm::vec3& pos) {
    NavAgentSlot* slot = Resolve(*state, id);
    if (!slot) return false;
    dtPolyRef ref = 0;
    glm::vec3 placed;
    if (!Snap(*state, pos, &ref, &placed)) {
        Log::Warning(
            Format("Navigation: agent not teleported to {0}: no navmesh within the "
                   "search box",
                   Point(pos)));
        return false;
    }
    LogIfMoved("teleported", pos, placed, slot->params.height);
    // The crowd owns agent positions; taking the agent out and back in is its way to move one.
    if (slot->crowdIndex >= 0) state->crowd->removeAgent(slot->crowdIndex);
    // Cleared before EnterCrowd, which requests a path only for agents that have not arrived. An
    // agent teleported away from its goal thus walks back to it.
    slot->arrived = false;
    EnterCrowd(*state, *slot, placed);
    return slot->crowdIndex >= 0;
}

bool NavWorld::SetParams(NavAgentId id, const NavAgentParams& params) {
    NavAgentSlot* slot = Resolve(*state, id);
    if (!slot) return false;
    if (auto e = CheckParams(params, state->settings.maxAgentRadius); !e.empty()) {
        Log::Warning(Format("Navigation: agent parameters refused: {0}", e));
        return false;
    }
    slot->params = params;
    // Widen reapplies every agent only when this radius is a new maximum, so the agent's own
    // update below is still needed in the other cases.
    Widen(*state, params.radius);
    ApplyParams(*state, *slot);
    return true;
}

bool NavWorld::SetMaxSpeed(NavAgentId id, float metresPerSecond) {
    // A dead id yields default parameters here, and SetParams then refuses the id, so nothing is
    // changed. SetRadius and SetStoppingDistance rely on the same thing.
    NavAgentParams p = Params(id);
    p.maxSpeed = metresPerSecond;
    return SetParams(id, p);
}

bool NavWorld::SetRadius(NavAgentId id, float metres) {
    NavAgentParams p = Params(id);
    p.radius = metres;
    return SetParams(id, p);
}

bool NavWorld::SetStoppingDistance(NavAgentId id, float metres) {
    NavAgentParams p = Params(id);
    p.stoppingDistance = metres;
    return SetParams(id, p);
}

NavAgentParams NavWorld::Params(NavAgentId id) const {
    const NavAgentSlot* slot = Resolve(*state, id);
    return slot ? slot->params : NavAgentParams{};
}

glm::vec3 NavWorld::Position(NavAgentId id) const {
    const NavAgentSlot* slot = Resolve(*state, id);
    if (!slot) return glm::vec3(0.0f);
    // Outside the crowd the slot holds the last known position.
    if (slot->crowdIndex < 0) return slot->position;
    return ToVec(state->crowd->getAgent(slot->crowdIndex)->npos);
}

glm::vec3 NavWorld::Velocity(NavAgentId id) const {
    const NavAgentSlot* slot = Resolve(*state, id);
    if (!slot || slot->crowdIndex < 0) return glm::vec3(0.0f);
    return ToVec(state->crowd->getAgent(slot->crowdIndex)->vel);
}

glm::vec3 NavWorld::Destination(NavAgentId id) const {
    const NavAgentSlot* slot = Resolve(*state, id);
    return slot && slot->hasDestination ? slot->destination : glm::vec3(0.0f);
}

bool NavWorld::HasDestination(NavAgentId id) const {
    const NavAgentSlot* slot = Resolve(*state, id);
    return slot && slot->hasDestination;
}

NavPathStatus NavWorld::PathStatus(NavAgentId id) const {
    const NavAgentSlot* slot = Resolve(*state, id);
    return slot ? slot->status : NavPathStatus::None;
}

float NavWorld::RemainingDistance(NavAgentId id) const {
    const NavAgentSlot* slot = Resolve(*state, id);
    if (!slot || !slot->hasDestination) return 0.0f;
    const glm::vec3 at = Position(id);
    if (slot->crowdIndex < 0 || !slot->planned) return glm::distance(at, slot->destination);
    // Halt has taken the target away from the crowd, so the distance is measured straight to the
    // end recorded in the slot.
    if (slot->arrived) return glm::distance(at, slot->pathEnd);
    return PathLength(*state, *state->crowd->getAgent(slot->crowdIndex));
}

bool NavWorld::HasArrived(NavAgentId id) const {
    const NavAgentSlot* slot = Resolve(*state, id);
    return slot && slot->arrived;
}

void NavWorld::Update(float dt) {
    NavWorldState& s = *state;
    // Written as a negated comparison so that a NaN dt is refused too.
    if (!s.crowd || !(dt > 0.0f)) return;
    s.crowd->update(dt, nullptr);

    for (auto& slot : s.slots) {
        if (!Live(s, slot) || slot.crowdIndex < 0) continue;
        const dtCrowdAgent& ag = *s.crowd->getAgent(slot.crowdIndex);
        slot.position = ToVec(ag.npos);
        if (!slot.hasDestination) continue;
        // Arrived agents must not reach the switch below: Halt leaves them in the crowd's velocity
        // state, which would fall to the default case and turn their status into Failed.
        if (slot.arrived) {
            // One pushed out of reach while its caller still asks for the same point walks back,
            // as a fresh request would have sent it.
            if (std::exchange(slot.recheckArrival, false) &&
                glm::distance(slot.position, slot.pathEnd) > Reach(slot)) {
                slot.arrived = false;
                RequestPath(s, slot);
                ApplyParams(s, slot);
            }
            continue;
        }
        switch (ag.targetState) {
            case DT_CROWDAGENT_TARGET_VALID:
                slot.planned = true;
                // The corridor ends on the target polygon only if the search got there; any other
                // last polygon means the path stops short.
                slot.status = ag.corridor.getLastPoly() == ag.targetRef ? NavPathStatus::Complete
                                                                        : NavPathStatus::Partial;
                slot.pathEnd = ToVec(ag.corridor.getTarget());
                break;
            case DT_CROWDAGENT_TARGET_REQUESTING:
            case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
            case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
                // Partial paths are searched again every second or so; the agent walks on
                // meanwhile, so only the first search counts as pending.
                if (!slot.planned) slot.status = NavPathStatus::Pending;
                break;
            // The crowd has no usable target for this agent, for instance after a failed path
            // request.
            default:
                slot.planned = false;
                slot.status = NavPathStatus::Failed;
                break;
        }
        // A stopped agent does not arrive even when it stands within reach; that is decided after
        // Resume.
        if (!slot.planned || slot.stopped) continue;
        const float reach = Reach(slot);
        // The path is never shorter than the straight line, which is cheap to check first.
        if (glm::distance(slot.position, slot.pathEnd) > reach) continue;
        // Tells near from reachable: with a reach of 1 m, a goal 0.6 m away behind a thin wall
        // passes the first test, but its 5 m path fails this one and the agent walks on.
        if (PathLength(s, ag) > reach) continue;
        // Set before ApplyParams, which then gives the agent no speed and the smaller neighbour
        // range.
        slot.arrived = true;
        Halt(s, slot);
        ApplyParams(s, slot);
    }
}

}  // namespace platform
