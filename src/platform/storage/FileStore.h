#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/DataFolder.h"

namespace platform {

// Whole-file text storage in the data folder. A write replaces the file atomically: after a
// crash or a failed write the file holds either the old text or the new, never a mix.
class FileStore {
public:
    explicit FileStore(DataFolder folder) : folder(std::move(folder)) {}

    // The file's whole text ("" for an existing empty file); nullopt when it is missing, cannot
    // be read or the name is refused.
    std::optional<std::string> Read(std::string_view name) const;

    // False, with one log line and the old file untouched, when the text could not be stored.
    bool Write(std::string_view name, std::string_view text);

    // True for a regular file of that name.
    bool Exists(std::string_view name) const;

    // True when a file was removed; false when there was none or it could not be removed.
    bool Remove(std::string_view name);

    const DataFolder& Folder() const { return folder; }

private:
    DataFolder folder;
};

}  // namespace platform
