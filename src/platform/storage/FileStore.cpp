/*
 * Reads, replaces and removes whole files in one data folder; the folder first has to resolve each
 * name to a path. ReadText marks a file that exists but cannot be used in the `unreadable` set,
 * and Write consults that set before it touches anything. A write goes to a hidden temporary file
 * beside the target, is flushed and synced, and is then renamed over the target, after which the
 * folder is synced. Temporaries stranded between those steps are recognised by their names and
 * cleared by RemoveStaleTemporaries once the process named in them is gone.
 */
#include "platform/storage/FileStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// Shared by the whole process, so two stores writing the same name still get different temporary
// names.
std::atomic<unsigned> tempCounter{0};

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Opens a fresh temporary file beside the target. The process id and a counter make the name
// unique among running games; exclusive creation skips a leftover from a crashed run.
std::FILE* OpenTemp(const std::filesystem::path& target, std::filesystem::path& tempPath,
                    int& error) {
    // RemoveStaleTemporaries parses this pattern, so the two must change together. For prefs.json
    // in process 812 the first name tried is .prefs.json.tmp-812-1.
    const std::string stem = "." + target.filename().string() + ".tmp-";
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = target.parent_path() /
                   (stem + std::to_string(::getpid()) + "-" + std::to_string(++tempCounter));
        // The x flag makes fopen fail with EEXIST instead of truncating an existing file. Only
        // that error is worth another number; a full disk or a missing permission would fail
        // again.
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
    // Saved before close, which may overwrite errno.
    if (!ok) error = errno;
    ::close(fd);
    return ok;
}

}  // namespace

TextFileStatus FileStore::ReadText(std::string_view name, std::string& text,
                                   std::string* why) const {
    text.clear();
    auto path = folder.Resolve(name);
    if (!path) {
        if (why) *why = "not a plain file name";
        return TextFileStatus::Unreadable;
    }
    std::string reason;
    const TextFileStatus status = ReadTextFile(*path, kMaxPlayerFileBytes, text, reason);
    if (status == TextFileStatus::Unreadable) {
        if (why)
            *why = reason;
        else
            Log::Warning(
                Format("Files: cannot read {0} ({1}); it will not be replaced", name, reason));
        // Stored as the caller spelled it; Write looks the name up in the same form.
        unreadable.emplace(name);
    } else {
        // Read or Missing lifts the mark: the file is usable again or gone, so a later Write may
        // go ahead.
        if (auto it = unreadable.find(name); it != unreadable.end()) unreadable.erase(it);
    }
    return status;
}

std::optional<std::string> FileStore::Read(std::string_view name) const {
    std::string text;
    if (ReadText(name, text) != TextFileStatus::Read) return std::nullopt;
    return text;
}

bool FileStore::Write(std::string_view name, std::string_view text) {
    auto path = folder.Resolve(name);
    if (!path) return false;
    // The mark comes from an earlier ReadText and stays until a later read finds the file readable
    // or gone.
    if (unreadable.find(name) != unreadable.end()) {
        Log::Error(Format("Files: not replacing {0}: it could not be read", name));
        return false;
    }

    std::filesystem::path tempPath;
    int error = 0;
    std::FILE* f = OpenTemp(*path, tempPath, error);
    if (!f) {
        Log::Error(Format("Files: cannot write {0} ({1})", name, ErrorText(error)));
        return false;
    }

    const char* step = nullptr;
    // fwrite fills the stdio buffer, fflush hands it to the kernel and fsync waits for the disk.
    // An fsync before the flush would miss bytes still buffered. Empty text skips fwrite and gives
    // an empty file.
    if (!text.empty() && std::fwrite(text.data(), 1, text.size(), f) != text.size())
        step = "write";
    else if (std::fflush(f) != 0)
        step = "write";
    else if (::fsync(::fileno(f)) != 0)
        step = "sync";
    // Taken before fclose, which may change errno.
    if (step) error = errno;
    // fclose reports delayed write errors too, so it counts even after a good fsync.
    if (std::fclose(f) != 0 && !step) step = "close", error = errno;
    // The rename runs only after the bytes are synced; otherwise a crash could leave the target's
    // name on a partly written file.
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

// Signal 0 delivers nothing and only asks whether a process exists. Only ESRCH counts as ended, so
// a process of another user, which gives EPERM, keeps its file.
int FileStore::RemoveStaleTemporaries() {
    std::error_code ec;
    int removed = 0;
    for (std::filesystem::directory_iterator it(folder.Path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        // ".NAME.tmp-PID-N", as OpenTemp makes them.
        const std::string file = it->path().filename().string();
        // Searching from the right finds the mark OpenTemp added even when the target's own name
        // contains the same text.
        const size_t mark = file.rfind(".tmp-");
        if (file.size() < 2 || file[0] != '.' || mark == std::string::npos || mark == 0) continue;
        // 5 is the length of the mark. In .prefs.json.tmp-812-3 the number read is 812, and
        // endOfPid then stands on the dash before the 3.
        const char* digits = file.c_str() + mark + 5;
        char* endOfPid = nullptr;
        errno = 0;
        const long pid = std::strtol(digits, &endOfPid, 10);
        // Overflow shows up as ERANGE in errno. The number must be positive also because kill
        // takes 0 and negative values as process groups.
        if (endOfPid == digits || *endOfPid != '-' || errno != 0 || pid <= 0) continue;
        // A live process (ours or another game's) may be writing it right now.
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        std::error_code removeError;
        // symlink_status looks at the entry itself, so a symbolic link with a matching name stays.
        if (!std::filesystem::is_regular_file(it->symlink_status(removeError))) continue;
        if (std::filesystem::remove(it->path(), removeError)) ++removed;
    }
    if (removed > 0)
        Log::Debug(Format("Files: removed {0} temporary file(s) left by ended runs", removed));
    return removed;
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
    // std::filesystem::remove would also delete an empty folder, so folders are turned away first.
    // A link to a folder is not followed and passes; only the link is then removed.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(*path, ec))) {
        Log::Error(Format("Files: {0} is a folder, not removed", name));
        return false;
    }
    // A file that was not there gives false with ec clear, so it is not logged.
    const bool removed = std::filesystem::remove(*path, ec);
    if (ec) Log::Error(Format("Files: cannot remove {0} ({1})", name, ec.message()));
    return removed;
}

}  // namespace platform
