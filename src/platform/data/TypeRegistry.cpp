/*
 * Looks up component types, asset types and file loaders, and builds components from what it
 * finds. The Find methods return a pointer into the registry's own tables, or nullptr when nothing
 * matches. CreateComponent goes through FindComponent, so it knows the same names.
 */
#include "platform/data/TypeRegistry.h"

#include "platform/data/PoolSet.h"

namespace platform {

TypeRegistry::TypeRegistry() {
    RegisterAsset<PoolSet>("PoolSet");
}

TypeRegistry& TypeRegistry::Global() {
    // Built on first use, so code that runs during static initialisation can already register
    // types.
    static TypeRegistry registry;
    return registry;
}

const TypeRegistry::ComponentType* TypeRegistry::FindComponent(std::string_view name) const {
    auto it = componentIndex.find(name);
    return it == componentIndex.end() ? nullptr : it->second;
}

const TypeRegistry::AssetType* TypeRegistry::FindAsset(std::string_view name) const {
    auto it = assets.find(name);
    return it == assets.end() ? nullptr : &it->second;
}

const TypeRegistry::FileLoader* TypeRegistry::FindFileAsset(std::string_view path) const {
    const size_t dot = path.rfind('.');
    // A dot counts only in the last path part: "models.v2/ship" has a slash after its last dot, so
    // no extension. "ship.gltf" is looked up as ".gltf", dot included.
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return nullptr;
    auto it = fileAssets.find(path.substr(dot));
    return it == fileAssets.end() ? nullptr : &it->second;
}

std::vector<FieldLimits> TypeRegistry::AllLimits() const {
    std::vector<FieldLimits> out;
    for (const auto& [name, t] : components)
        out.insert(out.end(), t.limits.begin(), t.limits.end());
    for (const auto& [name, t] : assets) out.insert(out.end(), t.limits.begin(), t.limits.end());
    return out;
}

std::unique_ptr<Component> TypeRegistry::CreateComponent(std::string_view name) const {
    const ComponentType* t = FindComponent(name);
    if (!t) return nullptr;
    std::unique_ptr<Component> c = t->create();
    c->typeName = t->name;
    return c;
}

}  // namespace platform
