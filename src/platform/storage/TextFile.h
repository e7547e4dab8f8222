#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

// Size caps for files the game reads whole. A file over its cap is refused, not cut.
inline constexpr size_t kMaxPlayerFileBytes = size_t(4) << 20;  // saves, prefs.json
inline constexpr size_t kMaxScriptFileBytes = size_t(4) << 20;  // --input scripts
inline constexpr size_t kMaxAssetFileBytes = size_t(16) << 20;  // scenes, prefabs, data

enum class TextFileStatus {
    Read,        // `text` holds the whole file
    Missing,     // no file of that name
    Unreadable,  // something is there but cannot be used; `why` says what
};

// Reads a whole regular file of at most `maxBytes`. Anything else (a folder, a FIFO, a device,
// a file over the cap, a read error) is Unreadable; the open never blocks and the read never
// runs past the cap, whatever the path names.
TextFileStatus ReadTextFile(const std::filesystem::path& path, size_t maxBytes, std::string& text,
                            std::string& why);

// "4 MB" for a byte cap, as messages say it.
std::string ByteCapText(size_t bytes);

// A write past the process's file-size limit (ulimit -f) raises SIGXFSZ, which ends the
// process unless it is ignored; ignored, the write fails with EFBIG like any other failed
// write. Whatever writes files calls this first; calling it again changes nothing.
void TreatFileSizeLimitAsWriteError();

}  // namespace platform
