#include "platform/storage/PreferenceStore.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/storage/PrintableText.h"

namespace platform {

using Json = nlohmann::ordered_json;

PreferenceStore::PreferenceStore(FileStore files) : files(std::move(files)) {
    Load();
}

PreferenceStore::Entry* PreferenceStore::Find(std::string_view key) {
    auto it = index.find(key);
    return it == index.end() ? nullptr : &entries[it->second];
}

const PreferenceStore::Entry* PreferenceStore::Find(std::string_view key) const {
    return const_cast<PreferenceStore*>(this)->Find(key);
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    const Entry* e = Find(key);
    return e ? e->value : defaultValue;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    if (Entry* e = Find(key)) {
        if (e->value == value && !fileStale) return;
        e->value = value;
    } else {
        // JSON keys must be UTF-8; a key the file could not hold is refused here rather than
        // silently renamed on the next start.
        try {
            (void)Json(std::string(key)).dump();
        } catch (const Json::exception&) {
            Log::Warning(
                Format("Preferences: refused key \"{0}\" (not UTF-8 text)", PrintableText(key)));
            return;
        }
        Add(std::string(key), value);
    }
    Save();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    const Entry* e = Find(key);
    if (!e) return;
    entries.erase(entries.begin() + (e - entries.data()));
    Reindex();
    Save();
}

void PreferenceStore::DeleteAll() {
    if (entries.empty() && !fileStale) return;
    entries.clear();
    index.clear();
    Save();
}

void PreferenceStore::Add(std::string key, int32_t value) {
    index.emplace(key, entries.size());
    entries.push_back(Entry{std::move(key), value});
}

void PreferenceStore::Reindex() {
    index.clear();
    for (size_t i = 0; i < entries.size(); ++i) index.emplace(entries[i].key, i);
}

std::vector<std::string> PreferenceStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries.size());
    for (const auto& e : entries) keys.push_back(e.key);
    return keys;
}

void PreferenceStore::Load() {
    auto text = files->Read(kFileName);
    if (!text) return;
    Json doc = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning(Format("Preferences: {0} is {1}; using defaults", kFileName,
                            doc.is_discarded() ? "not valid JSON" : "not a JSON object"));
        fileStale = true;
        return;
    }
    int bad = 0;
    std::string firstBad;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const Json& v = it.value();
        bool ok = false;
        if (v.is_number_unsigned())
            ok = v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
        else if (v.is_number_integer())
            ok = v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                 v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
        if (!ok) {
            if (bad++ == 0) firstBad = it.key();
            continue;
        }
        Add(it.key(), static_cast<int32_t>(v.get<int64_t>()));
    }
    if (bad > 0) {
        Log::Warning(
            Format("Preferences: ignored {0} value(s) that are not 32-bit integers, "
                   "first \"{1}\"",
                   bad, PrintableText(firstBad, 60)));
        fileStale = true;
    }
}

void PreferenceStore::Save() {
    if (!files) return;
    Json doc = Json::object();
    for (const auto& e : entries) doc[e.key] = e.value;
    // A failed write keeps the file stale, so the next change tries the whole file again.
    fileStale = !files->Write(kFileName, doc.dump(2) + "\n");
}

}  // namespace platform
