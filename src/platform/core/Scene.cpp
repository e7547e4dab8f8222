/*
 * Owns the root objects of a scene and finds objects by a slash-separated path. Adding a root
 * takes ownership, sets its scene and active state and, if the scene is already loaded, sets it
 * live. TakeRoot hands ownership back to the caller.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace platform {

namespace {
uint32_t nextSceneHandle = 0;
}

Scene::Scene(std::string name, int buildIndex)
    : sceneName(std::move(name)),
      index(buildIndex),
      sceneHandle(++nextSceneHandle),
      scenePools(this) {}

Scene::~Scene() = default;

GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (const auto& r : roots) {
        if (r->name != rootName) continue;
        if (slash == std::string_view::npos) return r.get();
        // A miss moves on to the next root, as several roots may share a name.
        if (GameObject* found = r->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> object) {
    GameObject* o = object.get();
    roots.push_back(std::move(object));
    o->SetSceneRecursive(this);
    o->RefreshActive(true);
    if (loaded && !o->IsLive()) o->SetLive(this);
    return o;
}

std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* object) {
    auto it = std::find_if(roots.begin(), roots.end(),
                           [object](const auto& u) { return u.get() == object; });
    if (it == roots.end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy the object.
    std::unique_ptr<GameObject> self = std::move(*it);
    roots.erase(it);
    return self;
}

}  // namespace platform
