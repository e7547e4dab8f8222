#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavWorld.h"

namespace platform {

// The scene's navigation: the mesh built from the enabled surfaces and obstacles (again
// whenever they change), and the crowd of enabled agents, moved once per frame after Update.
class NavigationSystem : public EngineSystem {
public:
    explicit NavigationSystem(NavBuildSettings settings = {}, NavWorldSettings world = {});

    // The navigation of the current engine (nullptr when the app set none).
    static NavigationSystem* Current();

    NavWorld& world() { return nav; }
    // Builds now if anything changed since the last build. False (logged) when the build fails.
    bool Rebuild();
    // The next build keeps its mesh in `file` and reads it from there while the surfaces and
    // obstacles stay the same (see NavWorld::Build); later builds, made as things change during
    // play, do not. An empty path keeps nothing.
    void KeepNextMeshIn(std::filesystem::path file) { cacheFile = std::move(file); }
    bool IsBuilt() const { return nav.IsBuilt(); }

    void OnUpdate(float dt) override;

    void AddAgent(NavMeshAgent* agent);
    void RemoveAgent(NavMeshAgent* agent);
    void AddSurface(NavMeshSurface* s);
    void RemoveSurface(NavMeshSurface* s);
    void AddObstacle(NavMeshObstacle* o);
    void RemoveObstacle(NavMeshObstacle* o);
    size_t AgentCount() const { return agents.size(); }

private:
    void Join(NavMeshAgent* a);
    void Push(NavMeshAgent* a);
    static NavAgentParams ParamsOf(const NavMeshAgent& a);

    NavWorld nav;
    NavBuildSettings buildSettings;
    std::vector<NavMeshAgent*> agents;
    std::vector<NavMeshSurface*> surfaces;
    std::vector<NavMeshObstacle*> obstacles;
    std::filesystem::path cacheFile;
    bool meshDirty = false;
    uint64_t meshBuilds = 0;
};

}  // namespace platform
