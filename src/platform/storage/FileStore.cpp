#include "platform/storage/FileStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

std::atomic<unsigned> tempCounter{0};

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Opens a fresh temporary file beside the target. The process id and a counter make the name
// unique among running games; exclusive creation skips a leftover from a crashed run.
std::FILE* OpenTemp(const std::filesystem::path& target, std::filesystem::path& tempPath,
                    int& error) {
    const std::string stem = "." + target.filename().string() + ".tmp-";
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = target.parent_path() /
                   (stem + std::to_string(::getpid()) + "-" + std::to_string(++tempCounter));
        if (std::FILE* f = std::fopen(tempPath.c_str(), "wbx")) return f;
        error = errno;
        if (error != EEXIST) return nullptr;
    }
    return nullptr;
}

// Makes the rename itself durable; without it a power cut can bring the old name back.
bool SyncFolder(const std::filesystem::path& dir, int& error) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return error = errno, false;
    bool ok = ::fsync(fd) == 0;
    if (!ok) error = errno;
    ::close(fd);
    return ok;
}

}  // namespace

std::optional<std::string> FileStore::Read(std::string_view name) const {
    auto path = folder.Resolve(name);
    if (!path) return std::nullopt;
    std::FILE* f = std::fopen(path->c_str(), "rb");
    if (!f) {
        if (errno != ENOENT)
            Log::Warning(Format("Files: cannot open {0} ({1})", name, ErrorText(errno)));
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    const bool failed = std::ferror(f);
    const int error = errno;
    std::fclose(f);
    if (failed) {
        Log::Warning(Format("Files: cannot read {0} ({1})", name, ErrorText(error)));
        return std::nullopt;
    }
    return text;
}

bool FileStore::Write(std::string_view name, std::string_view text) {
    auto path = folder.Resolve(name);
    if (!path) return false;

    std::filesystem::path tempPath;
    int error = 0;
    std::FILE* f = OpenTemp(*path, tempPath, error);
    if (!f) {
        Log::Error(Format("Files: cannot write {0} ({1})", name, ErrorText(error)));
        return false;
    }

    const char* step = nullptr;
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size())
        step = "write";
    else if (std::fflush(f) != 0)
        step = "write";
    else if (::fsync(::fileno(f)) != 0)
        step = "sync";
    if (step) error = errno;
    // fclose reports delayed write errors too, so it counts even after a good fsync.
    if (std::fclose(f) != 0 && !step) step = "close", error = errno;
    if (!step && std::rename(tempPath.c_str(), path->c_str()) != 0) step = "replace", error = errno;
    if (step) {
        std::error_code ignored;
        std::filesystem::remove(tempPath, ignored);
        Log::Error(Format("Files: cannot {0} {1} ({2})", step, name, ErrorText(error)));
        return false;
    }

    // The new text is in place; a folder that will not sync only weakens crash safety.
    if (!SyncFolder(folder.Path(), error))
        Log::Warning(
            Format("Files: wrote {0} but cannot sync the folder ({1})", name, ErrorText(error)));
    return true;
}

bool FileStore::Exists(std::string_view name) const {
    auto path = folder.Resolve(name);
    if (!path) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(*path, ec);
}

bool FileStore::Remove(std::string_view name) {
    auto path = folder.Resolve(name);
    if (!path) return false;
    std::error_code ec;
    if (std::filesystem::is_directory(std::filesystem::symlink_status(*path, ec))) {
        Log::Error(Format("Files: {0} is a folder, not removed", name));
        return false;
    }
    const bool removed = std::filesystem::remove(*path, ec);
    if (ec) Log::Error(Format("Files: cannot remove {0} ({1})", name, ec.message()));
    return removed;
}

}  // namespace platform
