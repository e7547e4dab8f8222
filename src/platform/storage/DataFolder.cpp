#include "platform/storage/DataFolder.h"

#include <SDL.h>

#include <system_error>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/storage/PrintableText.h"
#include "platform/storage/TextFile.h"

namespace platform {

namespace {

constexpr const char* kOrganisation = "TankStudio";
constexpr const char* kApplication = "TankGame";

std::optional<std::filesystem::path> PrefPath() {
    char* raw = SDL_GetPrefPath(kOrganisation, kApplication);
    if (!raw) {
        Log::Error(Format("Data folder: no per-user folder ({0})", SDL_GetError()));
        return std::nullopt;
    }
    std::string text(raw);
    // SDL allocated the string, so SDL must free it, after the copy above is made.
    SDL_free(raw);
    // SDL ends the path with a separator; without it Path() compares equal to a given folder.
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return std::filesystem::path(text);
}

}  // namespace

std::optional<DataFolder> DataFolder::Open(const std::filesystem::path& dir) {
    // The player's files are written from here on: a file-size limit fails a write, not the game.
    TreatFileSizeLimitAsWriteError();
    if (dir.empty()) {
        auto pref = PrefPath();
        if (!pref) return std::nullopt;
        return DataFolder(*pref);
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        Log::Error(Format("Data folder: cannot use {0} ({1})", dir.string(),
                          ec ? ec.message() : std::string("not a directory")));
        return std::nullopt;
    }
    return DataFolder(dir);
}

bool DataFolder::IsPlainFileName(std::string_view name) {
    if (name.empty()) return false;
    // The explicit length 3 keeps the NUL in the set; built from the bare literal, the view would
    // end after the backslash.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos) return false;
    // Any "..", not only the whole name: such names are never ours and some tools treat them
    // as steps up.
    if (name.find("..") != std::string_view::npos) return false;
    return name != ".";
}

std::optional<std::filesystem::path> DataFolder::Resolve(std::string_view fileName) const {
    if (!IsPlainFileName(fileName)) {
        Log::Warning(Format("Data folder: refused file name \"{0}\"", PrintableText(fileName)));
        return std::nullopt;
    }
    // Joining an absolute path would replace the folder altogether, so the name check has to come
    // first.
    return path / std::filesystem::path(std::string(fileName));
}

}  // namespace platform
