/*
 * Signs agents, surfaces and obstacles on and off with the scene's NavigationSystem as they are
 * enabled and disabled. An agent's queries go to the navigation world only while it has both a
 * system and an id; otherwise they give neutral answers.
 */
#include "platform/navigation/NavMeshAgent.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavigationSystem.h"

namespace platform {

void NavMeshAgent::OnEnable() {
    system = NavigationSystem::Current();
    if (system)
        system->AddAgent(this);
    else
        Log::Warning("NavMeshAgent on '" + gameObject()->name + "': the scene has no navigation");
}

void NavMeshAgent::OnDisable() {
    // Leaves through the pointer kept by OnEnable, so it is the system it joined that removes it.
    if (system) system->RemoveAgent(this);
    system = nullptr;
}

void NavMeshAgent::SetDestination(const Vector3& target) {
    dest = target;
    hasDest = true;
    // Set even when the target is unchanged.
    destDirty = true;
}

Vector3 NavMeshAgent::velocity() const {
    return system && !id.IsNone() ? system->world().Velocity(id) : Vector3(0);
}

float NavMeshAgent::remainingDistance() const {
    return system && !id.IsNone() ? system->world().RemainingDistance(id) : 0.0f;
}

// False outside the crowd, where remainingDistance gives 0: a distance of 0 alone does not mean
// arrival.
bool NavMeshAgent::HasArrived() const {
    return system && !id.IsNone() && system->world().HasArrived(id);
}

void NavMeshAgent::Warp(const Vector3& position) {
    transform()->SetPosition(position);
    // The crowd writes positions back to objects, so its agent has to move too.
    if (system && !id.IsNone()) system->world().Teleport(id, position);
}

void NavMeshSurface::OnEnable() {
    if (auto* s = NavigationSystem::Current()) s->AddSurface(this);
}
void NavMeshSurface::OnDisable() {
    if (auto* s = NavigationSystem::Current()) s->RemoveSurface(this);
}
void NavMeshObstacle::OnEnable() {
    if (auto* s = NavigationSystem::Current()) s->AddObstacle(this);
}
void NavMeshObstacle::OnDisable() {
    if (auto* s = NavigationSystem::Current()) s->RemoveObstacle(this);
}

}  // namespace platform
