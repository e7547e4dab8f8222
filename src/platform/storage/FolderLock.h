#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/storage/DataFolder.h"

namespace platform {

// One game per data folder. Two games writing one folder each replace the other's files with
// their own view (the last writer wins, coins and progress lost without a word), so a game holds
// this lock on the folder for as long as it runs. The lock is the kernel's (flock on
// "game.lock"), so it ends with the process however that ends: a crashed game leaves nothing
// that keeps the next one out. The file names the holder's process for the message.
class FolderLock {
public:
    static constexpr std::string_view kFileName = "game.lock";

    // The lock, or nullopt with `why` ("another game (process 1234) is using the data folder
    // DIR", or that something other than a plain file stands at the lock file's name). Where
    // the folder cannot be written or its file system has no locks, a lock that guards nothing
    // (with a log line): the game still plays, as it did before.
    static std::optional<FolderLock> Acquire(const DataFolder& folder, std::string& why);

    FolderLock(FolderLock&& other) noexcept : fd(other.fd) { other.fd = -1; }
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(int fd) : fd(fd) {}
    int fd = -1;
};

}  // namespace platform
