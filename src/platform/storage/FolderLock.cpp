#include "platform/storage/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

std::optional<FolderLock> FolderLock::Acquire(const DataFolder& folder, std::string& why) {
    const auto path = folder.Resolve(kFileName);
    if (!path) return why = "no lock file name", std::nullopt;
    // Never through a link, and never blocking on whatever else stands at the name.
    const int fd =
        ::open(path->c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A folder the game cannot write: its saves fail and say so; it still plays.
        Log::Warning(
            Format("Data folder: cannot make the lock file {0} ({1}); another game on "
                   "this folder would not be noticed",
                   path->string(), std::strerror(errno)));
        return FolderLock(-1);
    }
    if (fd < 0) {
        why = Format("cannot open the lock file {0} ({1})", path->string(),
                     errno == ELOOP ? "it is a symbolic link" : std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = Format("the lock file {0} is not a regular file", path->string());
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        // The holder wrote its process id; read it for the message.
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        if (error != EWOULDBLOCK && error != EAGAIN) {
            // A file system without locks (some network folders, the browser's store): the
            // game goes on unguarded rather than not at all.
            Log::Warning(
                Format("Data folder: cannot lock {0} ({1}); another game on this "
                       "folder would not be noticed",
                       path->string(), std::strerror(error)));
            return FolderLock(-1);
        }
        const long pid = n > 0 ? std::strtol(text, nullptr, 10) : 0;
        why = pid > 0 ? Format("another game (process {0}) is using the data folder {1}", pid,
                               folder.Path().string())
                      : Format("another game is using the data folder {0}", folder.Path().string());
        return std::nullopt;
    }
    const std::string pid = std::to_string(static_cast<long>(::getpid())) + "\n";
    // The lock holds without the note; only the second game's message is the poorer.
    const bool noted = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) >= 0;
    (void)noted;
    return FolderLock(fd);
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd >= 0) ::close(fd);
        fd = std::exchange(other.fd, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (fd >= 0) ::close(fd);
}

}  // namespace platform
