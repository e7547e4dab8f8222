#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/storage/DataFolder.h"
#include "platform/storage/TextFile.h"

namespace platform {

// Whole-file text storage in the data folder. A write replaces the file atomically: after a
// crash or a failed write the file holds either the old text or the new, never a mix. Only
// regular files of at most kMaxPlayerFileBytes are read. A file that is there but could not be
// read is never replaced by this store: it may hold the player's progress.
class FileStore {
public:
    explicit FileStore(DataFolder folder) : folder(std::move(folder)) {}

    // The file's whole text ("" for an existing empty file). Unreadable keeps later writes off
    // the file and is logged here, or said in `why` for the caller to log when it is given.
    TextFileStatus ReadText(std::string_view name, std::string& text,
                            std::string* why = nullptr) const;
    // The same as text; nullopt when missing, unreadable or the name is refused.
    std::optional<std::string> Read(std::string_view name) const;

    // False, with one log line and the old file untouched, when the text could not be stored
    // or the file was found unreadable before.
    bool Write(std::string_view name, std::string_view text);

    // Removes temporary files that writers of processes no longer running left behind (a kill
    // between writing and renaming). Returns how many went.
    int RemoveStaleTemporaries();

    // True for a regular file of that name.
    bool Exists(std::string_view name) const;

    // True when a file was removed; false when there was none or it could not be removed.
    bool Remove(std::string_view name);

    const DataFolder& Folder() const { return folder; }

private:
    DataFolder folder;
    // Names read as Unreadable in this run.
    mutable std::set<std::string, std::less<>> unreadable;
};

}  // namespace platform
