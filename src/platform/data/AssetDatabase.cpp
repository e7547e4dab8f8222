#include "platform/data/AssetDatabase.h"

#include <fstream>
#include <sstream>

namespace platform {

namespace {
bool SafeAssetPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
    std::filesystem::path p(path);
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

AssetDatabase::AssetDatabase(std::filesystem::path root, const TypeRegistry& types)
    : assetRoot(std::move(root)), registry(types) {}

bool AssetDatabase::Exists(const std::string& path) const {
    return SafeAssetPath(path) && std::filesystem::is_regular_file(assetRoot / path);
}

const Json& AssetDatabase::ReadJson(const std::string& path) {
    auto it = files.find(path);
    if (it != files.end()) return it->second;
    if (!SafeAssetPath(path)) throw LoadError(path, "", "not a path inside the assets folder");
    std::ifstream in(assetRoot / path, std::ios::binary);
    if (!in) throw LoadError(path, "", "file not found under " + assetRoot.string());
    std::stringstream ss;
    ss << in.rdbuf();
    Json j;
    try {
        j = Json::parse(ss.str());
    } catch (const Json::parse_error& e) {
        throw LoadError(path, "", std::string("not valid JSON: ") + e.what());
    }
    return files.emplace(path, std::move(j)).first->second;
}

const DataAsset* AssetDatabase::LoadAsset(const std::string& path) {
    auto it = loaded.find(path);
    if (it != loaded.end()) return it->second.get();
    if (const TypeRegistry::FileLoader* load = registry.FindFileAsset(path)) {
        if (!SafeAssetPath(path)) throw LoadError(path, "", "not a path inside the assets folder");
        if (!std::filesystem::is_regular_file(assetRoot / path))
            throw LoadError(path, "", "file not found under " + assetRoot.string());
        std::unique_ptr<DataAsset> asset = (*load)(assetRoot / path, path);
        asset->assetPath = path;
        return loaded.emplace(path, std::move(asset)).first->second.get();
    }
    const Json& j = ReadJson(path);
    ReadContext ctx;
    ctx.file = path;
    ctx.assets = this;
    if (!j.is_object()) ctx.Fail("expected an object");
    auto t = j.find("type");
    if (t == j.end() || !t->is_string()) {
        PointerScope scope(ctx, "type");
        ctx.Fail("a data asset names its type");
    }
    const auto* type = registry.FindAsset(t->get<std::string>());
    if (!type) {
        PointerScope scope(ctx, "type");
        ctx.Fail("unknown data asset type '" + t->get<std::string>() + "'");
    }
    std::unique_ptr<DataAsset> asset = type->create();
    type->read(*asset, j, ctx);
    asset->assetPath = path;
    return loaded.emplace(path, std::move(asset)).first->second.get();
}

void AddReference(ReadContext& ctx, const Json& j,
                  std::function<bool(GameObject*, std::string&)> assign) {
    if (j.is_null()) return;
    if (!j.is_string()) ctx.Fail("expected an object path or null");
    if (!ctx.fixups) ctx.Fail("object references are not allowed here");
    ctx.fixups->push_back(
        ReferenceFixup{j.get<std::string>(), ctx.pointer, ctx.holder, std::move(assign)});
}

const DataAsset* LoadAssetForField(ReadContext& ctx, const Json& j) {
    if (j.is_null()) return nullptr;
    if (!j.is_string()) ctx.Fail("expected a data asset path or null");
    if (!ctx.assets) ctx.Fail("data assets are not available here");
    return ctx.assets->LoadAsset(j.get<std::string>());
}

void FieldCodec<PrefabRef>::Read(const Json& j, PrefabRef& v, ReadContext& ctx) {
    v.path.clear();
    if (j.is_null()) return;
    if (!j.is_string()) ctx.Fail("expected a prefab path or null");
    v.path = j.get<std::string>();
    if (ctx.assets && !ctx.assets->Exists(v.path)) ctx.Fail("no prefab at '" + v.path + "'");
}

}  // namespace platform
