#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/FileStore.h"

namespace platform {

// Small integer settings under text keys (volume, unlocked levels, tutorial flags). Stored as
// one JSON object in prefs.json, keys in the order they were first set, and written through on
// every change so a crash loses nothing. A damaged file never stops the game: what cannot be
// read counts as missing and the defaults apply.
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
    const Entry* Find(std::string_view key) const;
    void Load();
    void Save();

    // Few keys: a linear scan beats hashing and keeps the file order for free.
    std::vector<Entry> entries;
    std::optional<FileStore> files;
    // The file on disk holds something other than `entries` (it was damaged), so the next
    // change rewrites it even if that change alone would not.
    bool fileStale = false;
};

}  // namespace platform
