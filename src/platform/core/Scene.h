#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ObjectPools.h"

namespace platform {

class GameObject;

// One loaded scene: its root objects in order and its object pools. The scene owns them.
class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return sceneName; }
    int buildIndex() const { return index; }
    uint32_t handle() const { return sceneHandle; }
    bool isLoaded() const { return loaded; }

    const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots; }
    // A root by name, or a descendant by a '/'-separated path starting at a root's name.
    GameObject* Find(std::string_view path) const;
    // Adds a root object. In a loaded scene the object becomes live at once (its moments run).
    GameObject* AddRoot(std::unique_ptr<GameObject> object);

    ObjectPools& pools() { return scenePools; }

private:
    friend class Engine;
    friend class GameObject;
    std::unique_ptr<GameObject> TakeRoot(GameObject* object);

    std::string sceneName;
    int index;
    uint32_t sceneHandle;
    bool loaded = false;
    std::vector<std::unique_ptr<GameObject>> roots;
    ObjectPools scenePools;
};

}  // namespace platform
