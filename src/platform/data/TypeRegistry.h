#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/data/Reflection.h"

namespace platform {

// The component and data asset types that data files may name, each with its field list.
class TypeRegistry {
public:
    struct ComponentType {
        std::string name;
        std::function<std::unique_ptr<Component>()> create;
        std::function<void(Component&, const Json&, ReadContext&)> read;
        // The first required reference left unset, or nullptr (checked once the tree is built).
        std::function<const char*(const Component&)> firstUnsetRequired;
        std::vector<FieldLimits> limits;  // what its fields declare
    };
    struct AssetType {
        std::string name;
        std::function<std::unique_ptr<DataAsset>()> create;
        std::function<void(DataAsset&, const Json&, ReadContext&)> read;
        std::function<const char*(const DataAsset&)> firstUnsetRequired;
        std::vector<FieldLimits> limits;
    };

    // Knows the loader's own data types (PoolSet) from the start.
    TypeRegistry();
    // Its look-up index points into its own tables: a copy would point into the original's.
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    static TypeRegistry& Global();

    template <class T>
    void RegisterComponent(std::string name) {
        static_assert(std::is_base_of_v<Component, T>);
        ComponentType t;
        t.name = name;
        t.create = [] { return std::make_unique<T>(); };
        t.read = [](Component& c, const Json& j, ReadContext& ctx) {
            if constexpr (Reflected<T>)
                ReadFields(static_cast<T&>(c), j, ctx);
            else
                for (auto it = j.begin(); it != j.end(); ++it)
                    if (it.key() != "type") {
                        PointerScope scope(ctx, it.key());
                        ctx.Fail("unknown field");
                    }
        };
        t.firstUnsetRequired = [](const Component& c) {
            return FirstUnsetRequired(static_cast<const T&>(c));
        };
        t.limits = DeclaredLimits<T>();
        auto& slot = components[name];
        slot = std::move(t);
        // Keyed by a view of the map's own key, which stays where it is.
        componentIndex[components.find(name)->first] = &slot;
    }

    template <class T>
    void RegisterAsset(std::string name) {
        static_assert(std::is_base_of_v<DataAsset, T>);
        AssetType t;
        t.name = name;
        t.create = [] { return std::make_unique<T>(); };
        t.read = [](DataAsset& a, const Json& j, ReadContext& ctx) {
            ReadFields(static_cast<T&>(a), j, ctx);
        };
        t.firstUnsetRequired = [](const DataAsset& a) {
            return FirstUnsetRequired(static_cast<const T&>(a));
        };
        t.limits = DeclaredLimits<T>();
        assets[name] = std::move(t);
    }

    // A data asset kept in a file format of its own (a glTF model), chosen by the path's
    // extension. The loader gets the file on disk and the asset path for messages, and throws
    // LoadError naming the file and the place inside it.
    using FileLoader = std::function<std::unique_ptr<DataAsset>(const std::filesystem::path& file,
                                                                const std::string& assetPath)>;
    void RegisterFileAsset(std::string extension, FileLoader load) {
        fileAssets[std::move(extension)] = std::move(load);
    }
    // The loader for `path`'s extension (".gltf"), or nullptr.
    const FileLoader* FindFileAsset(std::string_view path) const;

    // Every range a registered type's fields declare (for tools that probe the loader).
    std::vector<FieldLimits> AllLimits() const;

    const ComponentType* FindComponent(std::string_view name) const;
    const AssetType* FindAsset(std::string_view name) const;
    // A new component of a registered type, with its type name set; nullptr when unknown.
    std::unique_ptr<Component> CreateComponent(std::string_view name) const;

private:
    // In name order (what AllLimits lists), and hashed for the loader's look-ups by name: a
    // level asks for tens of thousands.
    std::map<std::string, ComponentType, std::less<>> components;
    std::unordered_map<std::string_view, const ComponentType*> componentIndex;
    std::map<std::string, AssetType, std::less<>> assets;
    std::map<std::string, FileLoader, std::less<>> fileAssets;
};

}  // namespace platform
