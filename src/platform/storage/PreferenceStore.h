#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/storage/FileStore.h"

namespace platform {

// Small integer settings under text keys (volume, unlocked levels, tutorial flags). Stored as
// one JSON object in prefs.json, keys in the order they were first set, and written through on
// every change so a crash loses nothing. A damaged file never stops the game: what cannot be
// read counts as missing and the defaults apply. A file that is there but cannot be read at all
// (no permission, not a regular file, over the size cap) is never replaced: changes then live
// in memory for the run.
class PreferenceStore {
public:
    static constexpr std::string_view kFileName = "prefs.json";

    // Kept in memory only; nothing is read or written.
    PreferenceStore() = default;
    // Loads prefs.json from the store's folder now.
    explicit PreferenceStore(FileStore files);

    int32_t GetInt(std::string_view key, int32_t defaultValue) const;
    void SetInt(std::string_view key, int32_t value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // The keys in file order.
    std::vector<std::string> Keys() const;

private:
    struct Entry {
        std::string key;
        int32_t value;
    };

    Entry* Find(std::string_view key);
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    const Entry* Find(std::string_view key) const;
    void Add(std::string key, int32_t value);
    void Reindex();
    void Load();
    void Save();

    // In file order; `index` maps each key to its place, so lookups by a string_view neither
    // scan nor allocate.
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> index;
    std::optional<FileStore> files;
    // The file on disk holds something other than `entries` (it was damaged), so the next
    // change rewrites it even if that change alone would not.
    bool fileStale = false;
};

}  // namespace platform
