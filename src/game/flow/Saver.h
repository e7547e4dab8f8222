#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/Reflection.h"
#include "platform/storage/FileStore.h"

namespace game {

// Whole records as pretty JSON files in the data folder, one per file name, replaced
// atomically on every save.
class Saver {
public:
    template <platform::Reflected T>
    static void Save(const T& saveData, std::string_view fileName) {
        platform::FileStore* files = Files();
        if (!files) {
            platform::Log::Warning("Saver: no data folder; " + std::string(fileName) +
                                   " not saved");
            return;
        }
        files->Write(fileName, platform::RecordToJson(saveData));
    }

    // The file's whole text, or nothing when it does not exist.
    static std::optional<std::string> Load(std::string_view fileName);

    // Fills `record` from the file. False when the file is missing or does not hold a record
    // (logged); the owner then applies its defaults. Members that do not fit their fields are
    // dropped alone, with one log line, and the rest are kept.
    template <platform::Reflected T>
    static bool LoadInto(std::string_view fileName, T& record) {
        std::optional<std::string> text = Load(fileName);
        if (!text) return false;
        std::string why;
        if (!platform::RecordFromJson(*text, record, &why, fileName)) {
            platform::Log::Warning("Saver: " + std::string(fileName) + " is damaged (" + why + ")" +
                                   KeepDamaged(fileName, *text) + "; using defaults");
            return false;
        }
        if (!why.empty())
            platform::Log::Warning("Saver: " + std::string(fileName) + ": " + why +
                                   KeepDamaged(fileName, *text));
        return true;
    }

private:
    friend class SavedTogether;
    static platform::FileStore* Files();
    // Keeps the damaged text beside the file before the next save replaces it; the words for
    // the log line ("; kept as NAME").
    static std::string KeepDamaged(std::string_view fileName, const std::string& text);
};

// Saves and preference changes made while one of these lives are stored together, all or
// none: a purchase pays its coins in prefs.json and records what it bought in save files, and
// a kill between those writes must not keep the coins without the upgrade. Scoped to one call,
// never held across a routine's wait.
class SavedTogether {
public:
    SavedTogether();
    SavedTogether(const SavedTogether&) = delete;
    SavedTogether& operator=(const SavedTogether&) = delete;

private:
    std::optional<platform::FileGroup> group;
};

}  // namespace game
