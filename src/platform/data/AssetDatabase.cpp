#include "platform/data/AssetDatabase.h"

#include "platform/storage/JsonText.h"
#include "platform/storage/PrintableText.h"
#include "platform/storage/TextFile.h"

namespace platform {

namespace {
// Compares whole path components, so "data/../x.json" is refused while "data/a..b.json" passes.
// Backslashes are refused on every platform, so paths have one separator.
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
    // A file already read or loaded passed the checks below when it was: every later field
    // naming it (a level asks for the same few hundred paths thousands of times) is answered
    // without asking the file system again.
    if (loaded.count(path) || files.count(path)) return true;
    // The error code form: a path the system refuses (too long, a loop of links) is simply not
    // an asset, never an exception out of a loader.
    std::error_code ec;
    return SafeAssetPath(path) && std::filesystem::is_regular_file(assetRoot / path, ec);
}

// The returned reference stays valid as more files are read, because inserting into a std::map
// does not move its elements. Failures are not cached, so a later call reads the file again.
const Json& AssetDatabase::ReadJson(const std::string& path) {
    auto it = files.find(path);
    if (it != files.end()) return it->second;
    if (!SafeAssetPath(path)) throw LoadError(path, "", "not a path inside the assets folder");
    std::string text, why;
    switch (ReadTextFile(assetRoot / path, kMaxAssetFileBytes, text, why)) {
        case TextFileStatus::Missing:
            throw LoadError(path, "", "file not found under " + assetRoot.string());
        case TextFileStatus::Unreadable:
            throw LoadError(path, "", "cannot read the file (" + why + ")");
        case TextFileStatus::Read:
            break;
    }
    Json j;
    if (!ParseJson(text, j, why, /*rejectDuplicateKeys=*/true)) throw LoadError(path, "", why);
    return files.emplace(path, std::move(j)).first->second;
}

const DataAsset* AssetDatabase::FindLoaded(const std::string& path) const {
    auto it = loaded.find(path);
    return it == loaded.end() ? nullptr : it->second.get();
}

const DataAsset* AssetDatabase::LoadAsset(const std::string& path) {
    if (const DataAsset* known = FindLoaded(path)) return known;
    if (const TypeRegistry::FileLoader* load = registry.FindFileAsset(path)) {
        if (!SafeAssetPath(path)) throw LoadError(path, "", "not a path inside the assets folder");
        if (!std::filesystem::is_regular_file(assetRoot / path))
            throw LoadError(path, "", "file not found under " + assetRoot.string());
        std::unique_ptr<DataAsset> asset = (*load)(assetRoot / path, path);
        asset->assetPath = path;
        return loaded.emplace(path, std::move(asset)).first->second.get();
    }
    // An asset is registered only once its fields are read, so one that is still being read
    // and asked for again is part of a cycle.
    for (size_t i = 0; i < inProgress.size(); ++i)
        if (inProgress[i] == path) {
            std::string cycle;
            for (size_t k = i; k < inProgress.size(); ++k) cycle += inProgress[k] + " -> ";
            throw LoadError(path, "",
                            "data assets refer to each other in a cycle: " + cycle + path);
        }
    inProgress.push_back(path);
    struct Done {
        std::vector<std::string>& list;
        ~Done() { list.pop_back(); }
    } done{inProgress};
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
    if (const char* unset = type->firstUnsetRequired(*asset)) {
        PointerScope scope(ctx, unset);
        ctx.Fail("a required reference is missing");
    }
    asset->assetPath = path;
    return loaded.emplace(path, std::move(asset)).first->second.get();
}

std::string OutOfRangeText(double value, const FieldLimits& limits) {
    // Whole numbers as integers: a price limit reads 1000000, not 1e+06.
    auto number = [](double d) {
        if (std::fabs(d) < 1e15 && d == std::floor(d))
            return std::to_string(static_cast<int64_t>(d));
        return Format("{0}", d);
    };
    std::string range;
    if (std::isfinite(limits.min) && std::isfinite(limits.max))
        range = number(limits.min) + " to " + number(limits.max);
    else if (std::isfinite(limits.min))
        range = "at least " + number(limits.min);
    else
        range = "at most " + number(limits.max);
    if (*limits.unit) range += std::string(" ") + limits.unit;
    return number(value) + " is out of range: " + range;
}

// The JSON path is copied because PointerScope shortens ctx.pointer again before the fixup runs.
// The codecs' assign callbacks capture the field by reference, so the object holding it must stay
// at its address until then.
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
    const std::string& path = j.get_ref<const std::string&>();
    // Most fields name an asset loaded already: one lookup then.
    if (const DataAsset* known = ctx.assets->FindLoaded(path)) return known;
    // A path that leads nowhere is the holder's fault, so the message names the holder.
    if (!ctx.assets->Exists(path)) ctx.Fail("no data asset at '" + PrintableText(path) + "'");
    return ctx.assets->LoadAsset(path);
}

// Checks that the file exists but does not load it. Clearing first makes null reset an earlier
// value, and without an asset database the path is accepted unchecked.
void FieldCodec<PrefabRef>::Read(const Json& j, PrefabRef& v, ReadContext& ctx) {
    v.path.clear();
    if (j.is_null()) return;
    if (!j.is_string()) ctx.Fail("expected a prefab path or null");
    v.path = j.get<std::string>();
    if (ctx.assets && !ctx.assets->Exists(v.path))
        ctx.Fail("no prefab at '" + PrintableText(v.path) + "'");
}

}  // namespace platform
