/*
 * Turns scene and prefab JSON into trees of game objects. A scene is built in a fixed order: its
 * objects, then the references between them, then the check for required fields, then its pools.
 * Each prefab met on the way is read as a file of its own and has its references bound before the
 * outer file changes the copy. Problems travel as LoadError up to the public entry points, which
 * turn them into false or nullptr with a message. The stack of prefabs in progress is shared by
 * all nested builds and stops cycles and runaway nesting. LoadSceneList has to succeed before
 * BuildScene can accept an index.
 */
#include "platform/data/SceneLoader.h"

#include "platform/core/Log.h"
#include "platform/data/PoolSet.h"
#include "platform/storage/PrintableText.h"

namespace platform {

namespace {
// Compared with the number of prefab files in progress, so a chain of 16 files builds and a 17th
// inside it fails.
constexpr int kMaxPrefabDepth = 16;  // prefabs inside prefabs

const char* const kObjectMembers[] = {"name",  "active",     "layer",    "position", "rotation",
                                      "scale", "components", "children", "prefab",   "overrides"};

// The match is exact, so a misspelled or differently cased member fails the file instead of being
// ignored. "overrides" passes here on a plain object too and is refused later, in
// ApplyObjectMembers.
bool IsObjectMember(const std::string& key) {
    for (const char* m : kObjectMembers)
        if (key == m) return true;
    return false;
}

// Objects, children, components and pools in one list: far above any real scene, low enough
// that a damaged file fails at once instead of building for minutes.
void CheckArray(const Json& j, const ReadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array");
    // Exactly 10000 entries still pass; 10001 fail.
    if (j.size() > SceneLoader::kMaxSceneArrayLength)
        ctx.Fail("more than " + std::to_string(SceneLoader::kMaxSceneArrayLength) + " entries");
}

// Follows a relative path one step at a time. "../C" goes to the parent, then looks for C below
// it; "./A/B" stays, then finds A, then B. The result is null as soon as a step finds nothing or
// climbs above a root.
GameObject* Walk(GameObject* from, std::string_view path) {
    GameObject* cur = from;
    while (cur && !path.empty()) {
        size_t slash = path.find('/');
        // Without a slash, npos makes this the whole rest of the path, and the loop ends after
        // that last step.
        std::string_view part = path.substr(0, slash);
        if (part == "..")
            cur = cur->Parent();
        else if (part != ".")
            cur = cur->Find(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return cur;
}
}  // namespace

// State for reading one file. A nested prefab gets its own, so its references are bound inside its
// own tree and its errors name its own file. The context is given a pointer to the list beside it,
// so a copy of this struct would still point at the original's list.
struct SceneLoader::FileContext {
    ReadContext ctx;
    std::vector<ReferenceFixup> fixups;
};

// Only a reference is kept, so the database must outlive the loader.
SceneLoader::SceneLoader(AssetDatabase& assets) : db(assets) {}

bool SceneLoader::LoadSceneList(std::string* error) {
    try {
        const Json& j = db.ReadJson("scenes/scenes.json");
        ReadContext ctx;
        ctx.file = "scenes/scenes.json";
        if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
            ctx.Fail("expected {\"scenes\": [paths...]}");
        // Collected in a local first: if an entry is bad, the list loaded earlier stays as it was.
        std::vector<std::string> paths;
        PointerScope scope(ctx, "scenes");
        if (j["scenes"].size() > kMaxSceneArrayLength)
            ctx.Fail("more than " + std::to_string(kMaxSceneArrayLength) + " scenes");
        for (size_t i = 0; i < j["scenes"].size(); ++i) {
            PointerScope item(ctx, std::to_string(i));
            if (!j["scenes"][i].is_string()) ctx.Fail("expected a scene path");
            paths.push_back(j["scenes"][i].get<std::string>());
        }
        scenePaths = std::move(paths);
        return true;
    } catch (const LoadError& e) {
        if (error) *error = e.what();
        return false;
    }
}

// Valid indices are 0 to SceneCount() - 1. Before a scene list is loaded the count is 0 and every
// index fails here.
std::unique_ptr<Scene> SceneLoader::BuildScene(int buildIndex, std::string& error) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        error = "no scene with build index " + std::to_string(buildIndex);
        return nullptr;
    }
    std::unique_ptr<Scene> scene = BuildSceneFile(scenePaths[buildIndex], buildIndex, error);
    // The scene list chose the file, so a wrong file (a prefab, a missing one) is found there.
    if (!scene)
        error += " (listed in scenes/scenes.json at /scenes/" + std::to_string(buildIndex) + ")";
    return scene;
}

std::unique_ptr<Scene> SceneLoader::BuildSceneFile(const std::string& path, int buildIndex,
                                                   std::string& error) {
    try {
        // This reference is used to the end of the build, while nested prefabs read further files
        // through the same database. It relies on ReadJson keeping earlier results in place.
        const Json& j = db.ReadJson(path);
        FileContext file;
        file.ctx.file = path;
        file.ctx.assets = &db;
        file.ctx.fixups = &file.fixups;
        if (!j.is_object()) file.ctx.Fail("expected an object");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "name" && it.key() != "objects" && it.key() != "pools" &&
                it.key() != "poolSets") {
                PointerScope scope(file.ctx, it.key());
                file.ctx.Fail("unknown member");
            }
        // A scene without a "name" is called by its file path.
        std::string name = path;
        if (j.contains("name")) {
            PointerScope scope(file.ctx, "name");
            FieldCodec<std::string>::Read(j["name"], name, file.ctx);
        }
        // Owned locally until the return, so a LoadError at any later step destroys the partly
        // built scene.
        auto scene = std::make_unique<Scene>(name, buildIndex);
        if (j.contains("objects")) {
            PointerScope scope(file.ctx, "objects");
            const Json& objects = j["objects"];
            CheckArray(objects, file.ctx);
            for (size_t i = 0; i < objects.size(); ++i) {
                PointerScope item(file.ctx, std::to_string(i));
                scene->AddRoot(BuildObject(objects[i], file, 0));
            }
        }
        // Waits until all roots are in the scene, because an object may refer to one that comes
        // later in the file.
        Resolve(file, scene.get(), nullptr);
        // Has to follow Resolve: a required reference stays unset until its fixup is assigned.
        for (const auto& root : scene->Roots()) CheckRequired(path, *root);
        // The sets come first but are shown the scene's own "pools", so a name declared in both is
        // skipped there and declared once, below.
        if (j.contains("poolSets")) {
            PointerScope scope(file.ctx, "poolSets");
            DeclarePoolSets(j["poolSets"], j.contains("pools") ? &j["pools"] : nullptr, file.ctx,
                            *scene);
        }
        if (j.contains("pools")) {
            PointerScope scope(file.ctx, "pools");
            const Json& pools = j["pools"];
            CheckArray(pools, file.ctx);
            for (size_t i = 0; i < pools.size(); ++i) {
                PointerScope item(file.ctx, std::to_string(i));
                const Json& p = pools[i];
                if (!p.is_object() || !p.contains("name") || !p.contains("prefab"))
                    file.ctx.Fail("a pool has a name and a prefab");
                std::string poolName, prefab;
                // A pool without "size" is declared with 0.
                int size = 0;
                {
                    PointerScope member(file.ctx, "name");
                    FieldCodec<std::string>::Read(p["name"], poolName, file.ctx);
                }
                {
                    PointerScope member(file.ctx, "prefab");
                    FieldCodec<std::string>::Read(p["prefab"], prefab, file.ctx);
                    // Tested while the path still points at "prefab", so the message leads to this
                    // entry and not to the missing file.
                    if (!db.Exists(prefab))
                        file.ctx.Fail("no prefab at '" + PrintableText(prefab) + "'");
                }
                if (p.contains("size")) {
                    PointerScope member(file.ctx, "size");
                    FieldCodec<int>::Read(p["size"], size, file.ctx);
                    if (size < 0 || size > kMaxPoolSize)
                        file.ctx.Fail("a pool holds 0 to " + std::to_string(kMaxPoolSize) +
                                      " objects");
                }
                // Build one now so a bad prefab fails the scene, not the first shot.
                std::unique_ptr<GameObject> probe = BuildPrefabTree(prefab, 0);
                probe.reset();
                // The function holds its own copy of the path, since the local ends with this
                // pass, and a bare pointer to the loader, which must therefore still exist
                // whenever the pool calls it. Called without an error string, a failure is logged
                // and gives nullptr.
                scene->pools().Declare(
                    poolName, [this, prefab] { return InstantiatePrefab(prefab); }, size);
            }
        }
        return scene;
    } catch (const LoadError& e) {
        error = e.what();
        return nullptr;
    }
}

// Declares the pools of each listed set, leaving out those the scene replaces. Errors in the list
// itself are reported against the scene file, errors in a set's entries against the set's file.
void SceneLoader::DeclarePoolSets(const Json& list, const Json* ownPools, ReadContext& ctx,
                                  Scene& scene) {
    if (!list.is_array()) ctx.Fail("expected an array of pool set paths");
    // A pool the scene declares itself replaces the set's pool of that name.
    auto declaredByScene = [ownPools](const std::string& name) {
        if (!ownPools || !ownPools->is_array()) return false;
        for (const Json& p : *ownPools)
            if (p.is_object() && p.contains("name") && p["name"] == name) return true;
        return false;
    };
    std::vector<std::pair<std::string, std::string>> fromSets;  // pool name, set file
    for (size_t i = 0; i < list.size(); ++i) {
        PointerScope item(ctx, std::to_string(i));
        if (!list[i].is_string()) ctx.Fail("expected a pool set path");
        // The cast gives null for an asset of another type, which the next line reports.
        const auto* set = dynamic_cast<const PoolSet*>(LoadAssetForField(ctx, list[i]));
        if (!set) ctx.Fail("the asset is not a PoolSet");
        ReadContext setCtx;
        setCtx.file = set->assetPath;
        PointerScope pools(setCtx, "pools");
        for (size_t k = 0; k < set->pools.size(); ++k) {
            PointerScope entry(setCtx, std::to_string(k));
            const PoolEntry& pool = set->pools[k];
            if (pool.name.empty() || pool.prefab.empty())
                setCtx.Fail("a pool has a name and a prefab");
            if (pool.size < 0 || pool.size > kMaxPoolSize)
                setCtx.Fail("a pool holds 0 to " + std::to_string(kMaxPoolSize) + " objects");
            // Also catches a name used twice within one set, or a set with pools that is listed
            // twice.
            for (const auto& [name, file] : fromSets)
                if (name == pool.name)
                    setCtx.Fail("the pool '" + name + "' is already declared by " + file);
            // Recorded before the skip below, so two sets that share a name fail even when the
            // scene replaces that pool.
            fromSets.emplace_back(pool.name, set->assetPath);
            if (declaredByScene(pool.name)) continue;
            // Build one now so a bad prefab fails the scene, not the first shot.
            BuildPrefabTree(pool.prefab.path, 0).reset();
            // Copied so that the function does not depend on the set asset staying loaded.
            std::string prefab = pool.prefab.path;
            scene.pools().Declare(
                pool.name, [this, prefab] { return InstantiatePrefab(prefab); }, pool.size);
        }
    }
}

// Returns the position of the name in the layer file, and the first one if it appears twice. The
// result is not limited to 31 here; the callers check the range. A failure lists the known names.
int SceneLoader::LayerByName(const std::string& name, const ReadContext& ctx) {
    std::string allowed;
    try {
        const Json& j = db.ReadJson(kLayerNamesFile);
        if (j.is_object() && j.contains("names") && j["names"].is_array()) {
            const Json& names = j["names"];
            for (size_t i = 0; i < names.size(); ++i) {
                // A skipped entry still uses up its number: in ["A", null, "B"], B is layer 2.
                if (!names[i].is_string()) continue;
                if (names[i] == name) return static_cast<int>(i);
                allowed += (allowed.empty() ? "\"" : ", \"") + names[i].get<std::string>() + '"';
            }
        }
    } catch (const LoadError& e) {
        // Reported again through the caller's context, so the message names the file and the place
        // that asked for the layer.
        ctx.Fail("layer names come from " + std::string(kLayerNamesFile) +
                 ", which cannot be read (" + e.what() + ")");
    }
    // Fail throws, so no return value is needed after it.
    ctx.Fail("'" + name + "' is not one of the layers of " + kLayerNamesFile + ": " + allowed);
}

// Builds a finished copy for use on its own, which is also what the pools call. Required fields
// are checked only here and for whole scenes, not in BuildPrefabTree, so a nested prefab may leave
// one unset for the outer file to fill in.
std::unique_ptr<GameObject> SceneLoader::InstantiatePrefab(const std::string& path,
                                                           std::string* error) {
    try {
        std::unique_ptr<GameObject> root = BuildPrefabTree(path, 0);
        CheckRequired(path, *root);
        return root;
    } catch (const LoadError& e) {
        // With an error string the caller gets the message and nothing is logged.
        if (error)
            *error = e.what();
        else
            Log::Error(e.what());
        return nullptr;
    }
}

// Reads one prefab file into a new tree, with its references bound but required fields unchecked.
// It throws on failure and may be entered again through BuildObject for prefabs inside this one.
std::unique_ptr<GameObject> SceneLoader::BuildPrefabTree(const std::string& path, int depth) {
    // A prefab that is already being built is inside itself.
    for (size_t i = 0; i < prefabsInProgress.size(); ++i)
        if (prefabsInProgress[i] == path) {
            std::string cycle;
            // Starts at the first occurrence, leaving out what led to the cycle. With x, a, b in
            // progress and a requested again, the message reads a -> b -> a.
            for (size_t k = i; k < prefabsInProgress.size(); ++k)
                cycle += prefabsInProgress[k] + " -> ";
            throw LoadError(path, "", "prefabs contain each other in a cycle: " + cycle + path);
        }
    if (prefabsInProgress.size() >= size_t(kMaxPrefabDepth))
        throw LoadError(path, "",
                        "prefabs nest more than " + std::to_string(kMaxPrefabDepth) + " deep");
    prefabsInProgress.push_back(path);
    // Removes the entry on a throw as well as on return. A path left behind would make the next
    // build of that prefab look like a cycle. It also lets one prefab appear several times side by
    // side.
    struct Done {
        std::vector<std::string>& list;
        ~Done() { list.pop_back(); }
    } done{prefabsInProgress};
    const Json& j = db.ReadJson(path);
    FileContext file;
    file.ctx.file = path;
    file.ctx.assets = &db;
    file.ctx.fixups = &file.fixups;
    // A prefab may itself be an instance of another prefab with changes.
    std::unique_ptr<GameObject> root = BuildObject(j, file, depth + 1);
    // Done while the root still has the name its own file gives it, since absolute references
    // start with that name. The outer file may rename the copy afterwards without breaking them.
    Resolve(file, nullptr, root.get());
    return root;
}

// Makes one object from a node: a fresh one, or a complete copy of a prefab. The node's members
// are then applied on top in the context of the current file, so their references are bound with
// this file and not with the prefab.
std::unique_ptr<GameObject> SceneLoader::BuildObject(const Json& node, FileContext& file,
                                                     int depth) {
    ReadContext& ctx = file.ctx;
    if (!node.is_object()) ctx.Fail("expected an object");
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!IsObjectMember(it.key())) {
            PointerScope scope(ctx, it.key());
            ctx.Fail("unknown member of an object");
        }
    std::unique_ptr<GameObject> o;
    bool isInstance = node.contains("prefab");
    if (isInstance) {
        PointerScope scope(ctx, "prefab");
        if (!node["prefab"].is_string()) ctx.Fail("expected a prefab path");
        std::string prefab = node["prefab"].get<std::string>();
        // Checked here so that the error gives the place in this file that names the prefab.
        if (!db.Exists(prefab)) ctx.Fail("no prefab at '" + PrintableText(prefab) + "'");
        o = BuildPrefabTree(prefab, depth + 1);
    } else {
        o = std::make_unique<GameObject>("GameObject");
    }
    ApplyObjectMembers(*o, node, file, isInstance, depth);
    return o;
}

// Applies the members a node has and leaves the rest alone, so an instance keeps the prefab's
// values and a new object its defaults. The order matters: overrides follow components and
// children, so they can also reach what this node has just added.
void SceneLoader::ApplyObjectMembers(GameObject& o, const Json& node, FileContext& file,
                                     bool isInstance, int depth) {
    ReadContext& ctx = file.ctx;
    if (node.contains("name")) {
        PointerScope scope(ctx, "name");
        FieldCodec<std::string>::Read(node["name"], o.name, ctx);
    }
    if (node.contains("layer")) {
        PointerScope scope(ctx, "layer");
        if (node["layer"].is_string())
            o.layer = LayerByName(node["layer"].get<std::string>(), ctx);
        else
            FieldCodec<int>::Read(node["layer"], o.layer, ctx);
        // Covers both forms: a 33rd name in the layer file gives 32 and fails just like the number
        // 32.
        if (o.layer < 0 || o.layer > 31) ctx.Fail("a layer is 0..31");
    }
    if (node.contains("position")) {
        PointerScope scope(ctx, "position");
        Vector3 p;
        FieldCodec<Vector3>::Read(node["position"], p, ctx);
        o.transform().SetLocalPosition(p);
    }
    if (node.contains("rotation")) {
        PointerScope scope(ctx, "rotation");
        Quaternion q;
        FieldCodec<Quaternion>::Read(node["rotation"], q, ctx);
        o.transform().SetLocalRotation(q);
    }
    if (node.contains("scale")) {
        PointerScope scope(ctx, "scale");
        Vector3 s;
        FieldCodec<Vector3>::Read(node["scale"], s, ctx);
        o.transform().SetLocalScale(s);
    }
    if (node.contains("components")) {
        PointerScope scope(ctx, "components");
        AddComponents(o, node["components"], file);
    }
    if (node.contains("children")) {
        PointerScope scope(ctx, "children");
        const Json& children = node["children"];
        CheckArray(children, ctx);
        for (size_t i = 0; i < children.size(); ++i) {
            PointerScope item(ctx, std::to_string(i));
            // Children share this file's context, so their references join the same list and wait
            // for the whole file.
            o.AddChild(BuildObject(children[i], file, depth));
        }
    }
    if (node.contains("overrides")) {
        PointerScope scope(ctx, "overrides");
        if (!isInstance) ctx.Fail("only prefab instances have overrides");
        const Json& ov = node["overrides"];
        if (!ov.is_object()) ctx.Fail("expected an object");
        for (auto it = ov.begin(); it != ov.end(); ++it) {
            PointerScope target(ctx, it.key());
            // Paths are relative to the instance, so the root's own name is not part of them.
            GameObject* t = it.key().empty() ? &o : o.Find(it.key());
            if (!t) ctx.Fail("the prefab has no object at '" + it.key() + "'");
            if (!it.value().is_object()) ctx.Fail("expected {\"TypeName\": {fields}}");
            for (auto c = it.value().begin(); c != it.value().end(); ++c) {
                PointerScope comp(ctx, c.key());
                // Handled before the type lookup, because here "layer" is a setting of the object
                // and not a component type.
                if (c.key() == "layer") {
                    if (c.value().is_string())
                        t->layer = LayerByName(c.value().get<std::string>(), ctx);
                    else
                        FieldCodec<int>::Read(c.value(), t->layer, ctx);
                    if (t->layer < 0 || t->layer > 31) ctx.Fail("a layer is 0..31");
                    continue;
                }
                const auto* type = db.types().FindComponent(c.key());
                if (!type) ctx.Fail("unknown component type '" + c.key() + "'");
                Component* target = nullptr;
                // Takes the first component of the type; with two of one type on the object, the
                // second cannot be reached by an override.
                for (const auto& existing : t->Components())
                    if (existing->TypeName() == c.key()) {
                        target = existing.get();
                        break;
                    }
                if (!target) ctx.Fail("the object has no " + c.key() + " to change");
                // Makes "." in an override mean the object being changed, not the root of the
                // instance.
                ctx.holder = t;
                type->read(*target, c.value(), ctx);
            }
        }
    }
    // The active flag last, so a tree built inactive stays inactive as a whole.
    if (node.contains("active")) {
        PointerScope scope(ctx, "active");
        bool active = true;
        FieldCodec<bool>::Read(node["active"], active, ctx);
        o.SetActive(active);
    }
}

// Adds new components and never changes existing ones, so a type listed on an instance comes in
// addition to the prefab's own.
void SceneLoader::AddComponents(GameObject& o, const Json& list, FileContext& file) {
    ReadContext& ctx = file.ctx;
    CheckArray(list, ctx);
    for (size_t i = 0; i < list.size(); ++i) {
        PointerScope item(ctx, std::to_string(i));
        const Json& c = list[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            ctx.Fail("a component names its type");
        std::string typeName = c["type"].get<std::string>();
        const auto* type = db.types().FindComponent(typeName);
        if (!type) {
            PointerScope scope(ctx, "type");
            ctx.Fail("unknown component type '" + typeName + "'");
        }
        std::unique_ptr<Component> comp = db.types().CreateComponent(typeName);
        // The component is not attached to its object while it is read, so the context has to say
        // which object relative references start from. The plain pointer stays good when the
        // object later joins its parent or scene, since only its unique_ptr moves.
        ctx.holder = &o;
        // The whole entry is passed, including "type", so the reader has to accept that member.
        type->read(*comp, c, ctx);
        o.AddComponent(std::move(comp));
    }
}

// Looks at an object before its children and throws at the first unset field, so one problem is
// reported at a time. The file named is the one being built, even if the object came from a prefab
// nested in it.
void SceneLoader::CheckRequired(const std::string& file, GameObject& root) const {
    for (const auto& c : root.Components()) {
        const auto* type = db.types().FindComponent(c->TypeName());
        const char* unset = type ? type->firstUnsetRequired(*c) : nullptr;
        if (!unset) continue;
        std::string objectPath = root.name;
        // Puts each parent in front: for Handle under Door under House the message says
        // House/Door/Handle.
        for (GameObject* p = root.Parent(); p; p = p->Parent())
            objectPath = p->name + "/" + objectPath;
        // The JSON path is empty because a value that was never written has no place in the file.
        throw LoadError(file, "",
                        "the object '" + objectPath + "' leaves " + std::string(c->TypeName()) +
                            "." + unset + " unset, which it requires");
    }
    for (Transform* child : root.transform().Children()) CheckRequired(file, *child->gameObject());
}

// Binds the references collected while a file was read. Callers pass either the scene or the
// prefab root, and the other as null; that decides where an absolute path starts.
void SceneLoader::Resolve(FileContext& file, Scene* scene, GameObject* root) {
    for (auto& f : file.fixups) {
        GameObject* target = nullptr;
        const std::string& p = f.path;
        // Only whole "." and ".." steps count as relative. A name such as ".door" is looked up as
        // an absolute path.
        if (p == "." || p.starts_with("./") || p.starts_with("../") || p == "..") {
            // A prefab's root has no parent yet at this point, so a path with too many ".." steps
            // finds nothing and fails instead of reaching into the outer file.
            target = Walk(f.holder, p);
        } else if (scene) {
            target = scene->Find(p);
        } else if (root) {
            size_t slash = p.find('/');
            // With a root named Ship, "Ship/Gun/Muzzle" looks for Gun/Muzzle below it and "Ship"
            // is the root itself. Any other first name leaves the target null.
            if (p.substr(0, slash) == root->name)
                target = slash == std::string::npos ? root : root->Find(p.substr(slash + 1));
        }
        // The position in the JSON has moved on since the field was read, so a copy of the context
        // gets the saved one for the messages below.
        ReadContext ctx = file.ctx;
        ctx.pointer = f.jsonPath;
        if (!target) ctx.Fail("no object at '" + p + "'");
        std::string why;
        // The target exists but may still not suit the field; assign then returns false and gives
        // the reason.
        if (!f.assign(target, why)) ctx.Fail(why);
    }
    file.fixups.clear();
}

}  // namespace platform
