#include "platform/storage/TextFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

std::string ByteCapText(size_t bytes) {
    // Only exact multiples take a larger unit: 4194304 gives 4 MB, but 1536 gives 1536 bytes.
    if (bytes % (size_t(1) << 20) == 0) return std::to_string(bytes >> 20) + " MB";
    if (bytes % (size_t(1) << 10) == 0) return std::to_string(bytes >> 10) + " KB";
    return std::to_string(bytes) + " bytes";
}

void TreatFileSizeLimitAsWriteError() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

TextFileStatus ReadTextFile(const std::filesystem::path& path, size_t maxBytes, std::string& text,
                            std::string& why) {
    text.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return TextFileStatus::Missing;
        why = std::strerror(errno);
        return TextFileStatus::Unreadable;
    }
    struct stat st {};
    TextFileStatus status = TextFileStatus::Read;
    if (::fstat(fd, &st) != 0) {
        why = std::strerror(errno);
        status = TextFileStatus::Unreadable;
    } else if (S_ISDIR(st.st_mode)) {
        why = "a folder, not a file";
        status = TextFileStatus::Unreadable;
    } else if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        status = TextFileStatus::Unreadable;
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = "larger than the " + ByteCapText(maxBytes) + " a file may have";
        status = TextFileStatus::Unreadable;
    } else {
        text.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        // The size it had is read in place. The file may grow while it is read (or report no
        // size at all): what comes after is read through a small buffer and appended, so the
        // usual file, which ends where it said, is neither copied nor grown. One byte past the
        // cap is enough to refuse it.
        char more[4096];
        for (;;) {
            const bool inPlace = got < text.size();
            const ssize_t n = inPlace ? ::read(fd, text.data() + got, text.size() - got)
                                      : ::read(fd, more, sizeof more);
            if (n < 0) {
                if (errno == EINTR) continue;
                why = std::strerror(errno);
                status = TextFileStatus::Unreadable;
                break;
            }
            if (n == 0) break;
            if (!inPlace) {
                if (got + static_cast<size_t>(n) > maxBytes) {
                    got = maxBytes + 1;
                    break;
                }
                text.append(more, static_cast<size_t>(n));
            }
            got += static_cast<size_t>(n);
        }
        if (status == TextFileStatus::Read && got > maxBytes) {
            why = "larger than the " + ByteCapText(maxBytes) + " a file may have";
            status = TextFileStatus::Unreadable;
        }
        text.resize(status == TextFileStatus::Read ? got : 0);
    }
    ::close(fd);
    return status;
}

}  // namespace platform
