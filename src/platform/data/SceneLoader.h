#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/data/AssetDatabase.h"

namespace platform {

// Builds scenes and prefab instances from JSON under assets/.
//
// Scene file:  {"name": "...", "objects": [object...], "poolSets": ["data/pools/x.json"...],
//               "pools": [{"name", "prefab", "size"}]}
//               The pools of every listed PoolSet are declared, then the scene's own "pools"; a
//               pool of the scene's own replaces the set's pool of that name, and two sets may
//               not both declare one name.
// Object:      {"name", "active", "layer", "position", "rotation" (Euler degrees), "scale",
//               "components": [{"type": "TypeName", field: value...}], "children": [object...]}
// Instance:    {"prefab": "prefabs/x.json", any object member above (replacing the prefab's),
//               "overrides": {"Child/Path": {"TypeName": {field: value...}}}}
//               ("" in overrides names the instance's root; extra components and children
//               are added to the root. "layer" in place of a type name moves that one object
//               to another layer: "Child/Path": {"layer": "Name"}.)
// Variant:     a prefab file that is itself an instance: it names its base under "prefab" and
//               changes it with the members and overrides above. The base's references are
//               resolved inside the copy before the variant's own; the variant's name them by
//               the variant's root name.
// Layer:       a name from the "names" of kLayerNamesFile, or its number (0..31).
// Reference:   a field that points at an object or component holds a path: "." is the object
//               holding the field, "./A/B" and "../C" go down and up from it, and anything else
//               starts at a root of the file (a scene root; in a prefab, the prefab's root by
//               its name). null is no reference.
// Limits:      a field may declare a range ("cooldown" 0 to 60 s): a number outside it fails at
//               its JSON path. A field may be required: a scene, or a prefab built on its own,
//               whose object leaves one unset fails once built, naming the object's path.
// The scene list: assets/scenes/scenes.json {"scenes": ["scenes/boot.json", ...]} by build index.
//
// Nothing half-loads: a file with an unknown type, field or reference fails as a whole with a
// message naming the file and the JSON path.
class SceneLoader {
public:
    // Limits on what a scene file may ask for; a file over them fails with its path.
    static constexpr int kMaxPoolSize = 1024;
    static constexpr size_t kMaxSceneArrayLength = 10000;
    // Where object layers are named, index = layer number.
    static constexpr const char* kLayerNamesFile = "data/physics/layers.json";

    explicit SceneLoader(AssetDatabase& assets);

    // Reads the scene list. False with the reason when it cannot be read.
    bool LoadSceneList(std::string* error);
    int SceneCount() const { return static_cast<int>(scenePaths.size()); }
    const std::vector<std::string>& ScenePaths() const { return scenePaths; }

    // A scene by build index, not yet live. nullptr with `error` filled when it cannot be built.
    std::unique_ptr<Scene> BuildScene(int buildIndex, std::string& error);
    std::unique_ptr<Scene> BuildSceneFile(const std::string& path, int buildIndex,
                                          std::string& error);
    // A new, not yet live tree from a prefab file; nullptr (logged) when it cannot be built.
    std::unique_ptr<GameObject> InstantiatePrefab(const std::string& path,
                                                  std::string* error = nullptr);

    AssetDatabase& assets() { return db; }

private:
    struct FileContext;
    std::unique_ptr<GameObject> BuildObject(const Json& node, FileContext& file, int depth);
    std::unique_ptr<GameObject> BuildPrefabTree(const std::string& path, int depth);
    void ApplyObjectMembers(GameObject& o, const Json& node, FileContext& file, bool isInstance,
                            int depth);
    void AddComponents(GameObject& o, const Json& list, FileContext& file);
    void Resolve(FileContext& file, Scene* scene, GameObject* root);
    // Fails, naming `file` and the object path, at the first component under `root` that leaves
    // a required field unset.
    void CheckRequired(const std::string& file, GameObject& root) const;
    int LayerByName(const std::string& name, const ReadContext& ctx);
    void DeclarePoolSets(const Json& list, const Json* ownPools, ReadContext& ctx, Scene& scene);

    AssetDatabase& db;
    std::vector<std::string> scenePaths;
    // The prefabs being built right now, outermost first.
    std::vector<std::string> prefabsInProgress;
};

}  // namespace platform
