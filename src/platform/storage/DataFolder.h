#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace platform {

// The folder that holds the player's files (saves, preferences, analytics). Only plain file
// names directly inside it can be resolved, so no game text can reach a file elsewhere.
class DataFolder {
public:
    // SDL's per-user folder for this game when `dir` is empty, otherwise `dir` (the --data-dir
    // flag), created if missing. nullopt, with one log line, when the folder cannot be had.
    static std::optional<DataFolder> Open(const std::filesystem::path& dir = {});

    const std::filesystem::path& Path() const { return path; }

    // The full path of a file directly in the folder; nullopt, with one log line, for a name
    // that could point elsewhere or is not a file name at all.
    std::optional<std::filesystem::path> Resolve(std::string_view fileName) const;

    static bool IsPlainFileName(std::string_view fileName);

private:
    explicit DataFolder(std::filesystem::path path) : path(std::move(path)) {}

    std::filesystem::path path;
};

}  // namespace platform
