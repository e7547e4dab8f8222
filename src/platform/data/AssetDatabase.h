#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/data/Reflection.h"
#include "platform/data/TypeRegistry.h"

namespace platform {

// Reads JSON files under the assets folder: data assets (cached by path, shared read-only),
// prefabs and scenes (parsed once and kept).
class AssetDatabase {
public:
    explicit AssetDatabase(std::filesystem::path root,
                           const TypeRegistry& types = TypeRegistry::Global());

    const std::filesystem::path& root() const { return assetRoot; }
    const TypeRegistry& types() const { return registry; }

    // The parsed JSON of a file under the root (a regular file of at most kMaxAssetFileBytes,
    // nested no deeper than kMaxJsonDepth). Throws LoadError naming the file.
    const Json& ReadJson(const std::string& path);
    // A regular file under the root by a path that stays inside it. A path read or loaded
    // before counts as there without a new look at the disk.
    bool Exists(const std::string& path) const;

    // A data asset by path ({"type": "...", fields...}). Throws LoadError, naming the files of
    // the cycle when assets refer to each other in a ring.
    const DataAsset* LoadAsset(const std::string& path);
    // The asset at `path` if it is loaded already, else null; never reads a file.
    const DataAsset* FindLoaded(const std::string& path) const;
    template <class T>
    const T* Load(const std::string& path, std::string* error = nullptr) {
        try {
            return dynamic_cast<const T*>(LoadAsset(path));
        } catch (const LoadError& e) {
            if (error) *error = e.what();
            return nullptr;
        }
    }

private:
    std::filesystem::path assetRoot;
    const TypeRegistry& registry;
    std::map<std::string, Json> files;
    std::map<std::string, std::unique_ptr<DataAsset>> loaded;
    // The assets being read right now, outermost first.
    std::vector<std::string> inProgress;
};

}  // namespace platform
