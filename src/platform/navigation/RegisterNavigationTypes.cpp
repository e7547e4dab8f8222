/*
 * Makes the agent, surface and obstacle components known to the type registry, each under its own
 * class name.
 */
#include "platform/navigation/RegisterNavigationTypes.h"

#include "platform/navigation/NavMeshAgent.h"

namespace platform {

void RegisterNavigationTypes(platform::TypeRegistry& r) {
    r.RegisterComponent<NavMeshAgent>("NavMeshAgent");
    r.RegisterComponent<NavMeshSurface>("NavMeshSurface");
    r.RegisterComponent<NavMeshObstacle>("NavMeshObstacle");
}

}  // namespace platform
