/*
 * Turns surfaces and obstacles into a navigation mesh and walks agents over it. Adding or removing
 * a surface or obstacle only marks the mesh dirty, so many changes in one frame cost one build,
 * made in Rebuild. An update then keeps a fixed order: agents join, moved objects and changed
 * settings go into the world, the world steps, and positions come back to the transforms. The
 * lists hold raw pointers, so whatever is added must be removed before it dies.
 */
#include "platform/navigation/NavigationSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform {

NavigationSystem::NavigationSystem(NavBuildSettings settings, NavWorldSettings world)
    : nav(world), buildSettings(settings) {}

NavigationSystem* NavigationSystem::Current() {
    Engine* e = Engine::Current();
    return e ? e->Service<NavigationSystem>() : nullptr;
}

NavAgentParams NavigationSystem::ParamsOf(const NavMeshAgent& a) {
    NavAgentParams p;
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxSpeed = std::max(a.speed, 0.0f);
    p.maxAcceleration = std::max(a.acceleration, 0.01f);
    p.stoppingDistance = std::max(a.stoppingDistance, 0.0f);
    p.avoidance = a.avoidance;
    return p;
}

bool NavigationSystem::Rebuild() {
    if (!meshDirty) return nav.IsBuilt();
    // Cleared before the build, so a failed one is not repeated each frame; the next change to the
    // surfaces or obstacles tries again.
    meshDirty = false;
    // Taken even when there is nothing to build or the build fails, so no later build inherits the
    // path.
    const std::filesystem::path keepIn = std::exchange(cacheFile, {});
    if (surfaces.empty()) return false;
    NavBuildInput input;
    input.settings = buildSettings;
    for (NavMeshSurface* s : surfaces) {
        Vector3 c = s->transform()->position();
        float hx = s->size.x * 0.5f, hz = s->size.y * 0.5f;
        // Where this surface's four corners start: the second surface has base 4, and its first
        // triangle is 4, 6, 5.
        uint32_t base = static_cast<uint32_t>(input.walkable.vertices.size());
        input.walkable.vertices.push_back({c.x - hx, c.y, c.z - hz});
        input.walkable.vertices.push_back({c.x + hx, c.y, c.z - hz});
        input.walkable.vertices.push_back({c.x + hx, c.y, c.z + hz});
        input.walkable.vertices.push_back({c.x - hx, c.y, c.z + hz});
        // Counter-clockwise seen from above.
        for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) input.walkable.indices.push_back(base + i);
    }
    for (NavMeshObstacle* o : obstacles) {
        const Transform& t = *o->transform();
        NavBoxObstacle box;
        box.centre = t.TransformPoint(o->center);
        // The abs keeps a mirrored scale usable: size 2 at scale -3 gives a half extent of 3.
        box.halfExtents = glm::abs(o->size * t.lossyScale()) * 0.5f;
        // Our yaw turns +Z towards +X; the navigation box's yaw turns +X towards -Z: the same
        // rotation about +Y.
        box.yawDegrees = t.eulerAngles().y;
        input.obstacleBoxes.push_back(box);
    }
    std::string error;
    ++meshBuilds;
    if (!(keepIn.empty() ? nav.Build(input, &error) : nav.Build(input, &error, keepIn))) {
        Log::Error("Navigation mesh not built: " + error);
        return false;
    }
    return true;
}

void NavigationSystem::Join(NavMeshAgent* a) {
    Vector3 at = a->transform()->position();
    // One that could not join (off the mesh, the crowd full) tries again only once it moved or
    // the mesh changed, so it logs once, not every frame.
    if (a->joinFailed && a->joinFailedMesh == meshBuilds && at == a->joinFailedAt) return;
    a->id = nav.AddAgent(at, ParamsOf(*a));
    a->joinFailed = a->id.IsNone();
    if (a->joinFailed) {
        a->joinFailedAt = at;
        a->joinFailedMesh = meshBuilds;
        return;
    }
    // Push sends only what differs from these. A new agent counts as running, so one with
    // isStopped set is stopped by its first Push.
    a->pushed = ParamsOf(*a);
    a->pushedStopped = false;
    a->placedAt = a->transform()->position();
    a->destDirty = a->hasDest;
}

void NavigationSystem::Push(NavMeshAgent* a) {
    NavAgentParams p = ParamsOf(*a);
    // Compared after clamping, so a radius changed from -1 to 0 sends nothing: both become 0.01.
    if (p.radius != a->pushed.radius || p.height != a->pushed.height ||
        p.maxSpeed != a->pushed.maxSpeed || p.maxAcceleration != a->pushed.maxAcceleration ||
        p.stoppingDistance != a->pushed.stoppingDistance || p.avoidance != a->pushed.avoidance) {
        nav.SetParams(a->id, p);
        a->pushed = p;
    }
    if (a->destDirty) {
        nav.SetDestination(a->id, a->dest);
        a->destDirty = false;
    }
    if (a->isStopped != a->pushedStopped) {
        if (a->isStopped)
            nav.Stop(a->id);
        else
            nav.Resume(a->id);
        a->pushedStopped = a->isStopped;
    }
}

void NavigationSystem::OnUpdate(float dt) {
    if (meshDirty) Rebuild();
    if (!nav.IsBuilt() || dt <= 0) return;
    for (NavMeshAgent* a : agents) {
        if (a->id.IsNone()) Join(a);
        if (a->id.IsNone()) continue;
        // An object moved by game code since we last placed it takes its agent along.
        Vector3 at = a->transform()->position();
        // Height is left out, since it is not taken from the mesh either: lifting an object does
        // not teleport its agent.
        if (std::abs(at.x - a->placedAt.x) > 1e-4f || std::abs(at.z - a->placedAt.z) > 1e-4f)
            nav.Teleport(a->id, at);
        Push(a);
    }
    nav.Update(dt);
    for (NavMeshAgent* a : agents) {
        if (a->id.IsNone()) continue;
        Transform& t = *a->transform();
        Vector3 p = nav.Position(a->id);
        Vector3 old = t.position();
        // The mesh lies up to a cell above the ground; the object keeps its own height.
        t.SetPosition({p.x, old.y, p.z});
        // Read back instead of using p, so rounding inside the transform is not taken for a move
        // next frame.
        a->placedAt = t.position();
        if (a->updateRotation) {
            Vector3 v = nav.Velocity(a->id);
            v.y = 0;
            // A squared length, so 0.01 means a speed of 0.1; slower agents keep their facing.
            if (glm::dot(v, v) > 0.01f) {
                Quaternion goal = LookRotation(v);
                t.SetRotation(RotateTowards(t.rotation(), goal, a->angularSpeed * dt));
            }
        }
    }
}

void NavigationSystem::AddAgent(NavMeshAgent* a) {
    a->slot = agents.size();
    agents.push_back(a);
    // With a dirty mesh the join waits for OnUpdate, which rebuilds first.
    if (nav.IsBuilt() && !meshDirty) Join(a);
}

void NavigationSystem::RemoveAgent(NavMeshAgent* a) {
    if (!a->id.IsNone()) nav.RemoveAgent(a->id);
    a->id = {};
    size_t i = a->slot;
    // The last agent fills the gap, so removal needs no search: taking slot 1 of four moves slot 3
    // there. The check makes a second removal leave the list alone.
    if (i < agents.size() && agents[i] == a) {
        agents[i] = agents.back();
        agents[i]->slot = i;
        agents.pop_back();
    }
}

void NavigationSystem::AddSurface(NavMeshSurface* s) {
    surfaces.push_back(s);
    meshDirty = true;
}
void NavigationSystem::RemoveSurface(NavMeshSurface* s) {
    std::erase(surfaces, s);
    meshDirty = true;
}
void NavigationSystem::AddObstacle(NavMeshObstacle* o) {
    obstacles.push_back(o);
    meshDirty = true;
}
void NavigationSystem::RemoveObstacle(NavMeshObstacle* o) {
    std::erase(obstacles, o);
    meshDirty = true;
}

}  // namespace platform
