/*
 * Keeps the player's files so that a run stopped mid-write leaves the old text or the new. Single
 * writes, groups and damaged copies all reach the disk through StoreText. While a FileGroup is
 * open, Write only hands it the text and ReadText looks there first; when the group ends, several
 * texts go through a journal before their own files. FinishInterruptedGroup replays a journal left
 * behind, so it has to run before newer text is written to the files it names. ReadText also marks
 * files it could not read, and Write refuses those.
 */
#include "platform/storage/FileStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/storage/JsonText.h"
#include "platform/web/WebPage.h"

namespace platform {

namespace {

// Starts again at zero in each process, so a name is unique only together with the process id.
std::atomic<unsigned> tempCounter{0};

std::string ErrorText(int error) {
    return std::strerror(error);
}

// Opens a fresh temporary file beside the target. The process id and a counter make the name
// unique among running games; exclusive creation skips a leftover from a crashed run.
std::FILE* OpenTemp(const std::filesystem::path& target, std::filesystem::path& tempPath,
                    int& error) {
    // The temporary must share the target's folder, because rename cannot cross file systems. For
    // "save.json" in process 4120 the first name is ".save.json.tmp-4120-1";
    // RemoveStaleTemporaries parses this form, so the two change together.
    const std::string stem = "." + target.filename().string() + ".tmp-";
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = target.parent_path() /
                   (stem + std::to_string(::getpid()) + "-" + std::to_string(++tempCounter));
        if (std::FILE* f = std::fopen(tempPath.c_str(), "wbx")) return f;
        error = errno;
        // Only a taken name is worth another try; a full disk or missing rights would fail again.
        // After 16 taken names `error` is still EEXIST for the caller's log.
        if (error != EEXIST) return nullptr;
    }
    return nullptr;
}

// Makes the rename itself durable; without it a power cut can bring the old name back.
bool SyncFolder(const std::filesystem::path& dir, int& error) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return error = errno, false;
    bool ok = ::fsync(fd) == 0;
    // Saved before close, which may set errno itself.
    if (!ok) error = errno;
    ::close(fd);
    return ok;
}

// Replaces `path` (the file `name` in `dir`) with `text` through a temporary file, so it holds
// the old text or the new, never a mix. False with one log line.
bool StoreText(const std::filesystem::path& dir, std::string_view name,
               const std::filesystem::path& path, std::string_view text) {
    std::filesystem::path tempPath;
    int error = 0;
    std::FILE* f = OpenTemp(path, tempPath, error);
    if (!f) {
        Log::Error(Format("Files: cannot write {0} ({1})", name, ErrorText(error)));
        return false;
    }

    // Names the first step that failed, for the log line; null means all is well so far. The order
    // matters: fflush hands the stdio buffer to the kernel, and fsync can only put on disk what
    // the kernel already has.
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
    // The rename comes after the sync and close, so the real name never points at text that is
    // still unwritten. On POSIX it replaces the old file in one step.
    if (!step && std::rename(tempPath.c_str(), path.c_str()) != 0) step = "replace", error = errno;
    if (step) {
        std::error_code ignored;
        std::filesystem::remove(tempPath, ignored);
        Log::Error(Format("Files: cannot {0} {1} ({2})", step, name, ErrorText(error)));
        return false;
    }

    // The new text is in place; a folder that will not sync only weakens crash safety.
    if (!SyncFolder(dir, error))
        Log::Warning(
            Format("Files: wrote {0} but cannot sync the folder ({1})", name, ErrorText(error)));
    // In the browser the folder is a copy in memory of the page's IndexedDB store.
    web::DataChanged();
    return true;
}

}  // namespace

// Unreadable is kept apart from Missing, since a file that exists but cannot be read may still
// hold the player's progress. A caller that passes `why` gets the reason and does the logging
// itself.
TextFileStatus FileStore::ReadText(std::string_view name, std::string& text,
                                   std::string* why) const {
    text.clear();
    auto path = folder.Resolve(name);
    if (!path) {
        if (why) *why = "not a plain file name";
        return TextFileStatus::Unreadable;
    }
    // Text held by the open group is newer than the disk, so a read within the group sees the
    // group's own writes.
    if (const FileGroup* group = *openGroup)
        if (const FileGroup::Held* held = group->Find(name)) {
            text = held->text;
            return TextFileStatus::Read;
        }
    std::string reason;
    const TextFileStatus status = ReadTextFile(*path, kMaxPlayerFileBytes, text, reason);
    if (status == TextFileStatus::Unreadable) {
        if (why)
            *why = reason;
        else
            Log::Warning(
                Format("Files: cannot read {0} ({1}); it will not be replaced", name, reason));
        unreadable.emplace(name);
    } else {
        // A file that reads again, or is now missing, has nothing left to protect, so Write may
        // have it back.
        if (auto it = unreadable.find(name); it != unreadable.end()) unreadable.erase(it);
    }
    return status;
}

// Missing and unreadable files both give nullopt here; a caller that must tell them apart uses
// ReadText.
std::optional<std::string> FileStore::Read(std::string_view name) const {
    std::string text;
    if (ReadText(name, text) != TextFileStatus::Read) return std::nullopt;
    return text;
}

bool FileStore::Write(std::string_view name, std::string_view text) {
    auto path = folder.Resolve(name);
    if (!path) return false;
    // Replacing a file whose content was never seen could destroy it, so the mark left by ReadText
    // blocks the write.
    if (unreadable.find(name) != unreadable.end()) {
        Log::Error(Format("Files: not replacing {0}: it could not be read", name));
        return false;
    }

    // True here means held, not stored: the disk is touched when the group ends. The name was
    // checked above, which lets Commit join it to the folder directly.
    if (FileGroup* group = *openGroup) {
        group->Hold(name, text);
        return true;
    }
    return StoreText(folder.Path(), name, *path, text);
}

// Writes `text` to a dated copy beside the original, then deletes the oldest copies beyond
// kKeptDamagedCopies. It goes straight to disk even while a group is open and leaves the original
// in place. Returns the copy's file name, or nullopt when nothing was stored.
std::optional<std::string> FileStore::KeepDamaged(std::string_view name, std::string_view text) {
    auto path = folder.Resolve(name);
    if (!path) return std::nullopt;
    const std::string prefix = std::string(name) + ".damaged-";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32] = "0";
    // UTC keeps the names in time order across time zone and daylight saving changes.
    if (::gmtime_r(&now, &utc)) std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    // Later copies in the same second are numbered past the highest there, so the names sort
    // oldest first even after the oldest went.
    std::error_code ec;
    const std::string stamped = prefix + stamp;
    // -1 means no copy has this stamp yet. The plain stamped name counts as 1, so copies made in
    // one second end in nothing, "-002", "-003". If only "-003" is left, the next is "-004".
    int last = -1;
    for (std::filesystem::directory_iterator it(folder.Path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file == stamped)
            last = std::max(last, 1);
        else if (file.size() == stamped.size() + 4 &&
                 file.compare(0, stamped.size(), stamped) == 0 && file[stamped.size()] == '-')
            last = std::max(last, std::atoi(file.c_str() + stamped.size() + 1));
    }
    char number[8];
    // Capped at three digits, which the length check above and the sort by name both rely on.
    std::snprintf(number, sizeof number, "-%03d", std::min(last + 1, 999));
    const std::string copy = last < 0 ? stamped : stamped + number;
    if (!StoreText(folder.Path(), copy, folder.Path() / copy, text)) return std::nullopt;

    std::vector<std::string> copies;
    for (std::filesystem::directory_iterator it(folder.Path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        std::error_code typeError;
        if (file.compare(0, prefix.size(), prefix) == 0 &&
            std::filesystem::is_regular_file(it->symlink_status(typeError)))
            copies.push_back(file);
    }
    std::sort(copies.begin(), copies.end());
    // Adding on the left avoids an unsigned wrap when there are fewer copies than the limit. With
    // 5 copies and a limit of 3, i = 0 and 1 are removed, the two oldest.
    for (size_t i = 0; i + kKeptDamagedCopies < copies.size(); ++i) {
        std::error_code removeError;
        std::filesystem::remove(folder.Path() / copies[i], removeError);
    }
    return copy;
}

// Completes a group whose journal was stored but whose files may not all have been. The journal
// holds whole texts, so replaying it over files already written changes nothing, and a replay that
// is itself cut short can start over. True when there was no journal or the replay went through.
bool FileStore::FinishInterruptedGroup() {
    std::string text, why;
    switch (ReadText(FileGroup::kJournalName, text, &why)) {
        case TextFileStatus::Missing:
            return true;
        case TextFileStatus::Unreadable:
            Log::Error(Format("Files: cannot read {0} ({1}); a group of writes may be unfinished",
                              FileGroup::kJournalName, why));
            return false;
        case TextFileStatus::Read:
            break;
    }
    // {"files": [{"name": NAME, "text": TEXT}, ...]}, as FileGroup writes it.
    nlohmann::json doc;
    std::vector<std::pair<std::string, std::string>> files;
    // The whole journal is checked before the first file is written, so a damaged one changes none
    // of them.
    bool sound = ParseJson(text, doc, why) && doc.is_object() && doc.contains("files") &&
                 doc["files"].is_array();
    if (sound)
        for (const auto& f : doc["files"]) {
            // Names are checked again because they come from a file and are joined to the folder
            // without Resolve. The journal's own name is refused, as replaying it would overwrite
            // the journal in use.
            if (!f.is_object() || !f.contains("name") || !f["name"].is_string() ||
                !f.contains("text") || !f["text"].is_string() ||
                !DataFolder::IsPlainFileName(f["name"].get<std::string>()) ||
                f["name"].get<std::string>() == FileGroup::kJournalName) {
                sound = false;
                break;
            }
            files.emplace_back(f["name"].get<std::string>(), f["text"].get<std::string>());
        }
    if (!sound) {
        // Copied aside before removal; with the journal gone, the next start does not stumble over
        // it again.
        const auto copy = KeepDamaged(FileGroup::kJournalName, text);
        Remove(FileGroup::kJournalName);
        Log::Error(
            Format("Files: {0} is damaged; a group of writes a stopped run began is lost "
                   "(kept as {1})",
                   FileGroup::kJournalName, copy.value_or("nothing")));
        return false;
    }
    for (const auto& [name, fileText] : files) {
        if (unreadable.count(name)) continue;  // never replaced, as by any write
        if (!StoreText(folder.Path(), name, folder.Path() / name, fileText)) return false;
    }
    // Reached only when no store failed; an earlier return leaves the journal for another try. The
    // sync makes the removal last, since a journal that came back after a power cut would put old
    // text over newer.
    Remove(FileGroup::kJournalName);
    int error = 0;
    SyncFolder(folder.Path(), error);
    Log::Info(Format("Files: finished {0} write(s) a stopped run had begun", files.size()));
    return true;
}

// ---------------------------------------------------------------- groups

FileGroup::FileGroup(const FileStore& files)
    : open(files.openGroup), folder(files.Folder().Path()) {
    // A nested group only notes the outer one. Writes keep going to the outer group, so the inner
    // holds nothing and its end stores nothing; everything lands when the outermost ends.
    if (*open) {
        outer = *open;
        return;
    }
    *open = this;
}

FileGroup::~FileGroup() {
    if (outer) return;
    *open = nullptr;
    Commit();
}

void FileGroup::Hold(std::string_view name, std::string_view text) {
    // A second write to a name replaces the held text, so Commit stores just the last one.
    for (Held& h : held)
        if (h.name == name) {
            h.text.assign(text);
            return;
        }
    held.push_back(Held{std::string(name), std::string(text)});
}

// Use the result at once: a later Hold may move the entry or change its text.
const FileGroup::Held* FileGroup::Find(std::string_view name) const {
    for (const Held& h : held)
        if (h.name == name) return &h;
    return nullptr;
}

void FileGroup::Commit() {
    if (held.empty()) return;
    // One file needs no journal, as StoreText already replaces it whole.
    if (held.size() == 1) {
        StoreText(folder, held[0].name, folder / held[0].name, held[0].text);
        return;
    }
    nlohmann::json files = nlohmann::json::array();
    for (const Held& h : held) files.push_back({{"name", h.name}, {"text", h.text}});
    std::string journal;
    try {
        journal = nlohmann::json{{"files", std::move(files)}}.dump();
    } catch (const nlohmann::json::exception&) {
        // Not UTF-8 text, which no store writes: stored one by one.
        Log::Warning(
            "Files: a group of writes holds text a journal cannot; writing it unjournaled");
        for (const Held& h : held) StoreText(folder, h.name, folder / h.name, h.text);
        return;
    }
    // The journal must be on disk before the first file changes. If it cannot be stored, the files
    // all keep their old text and still match each other.
    if (!StoreText(folder, kJournalName, folder / kJournalName, journal)) {
        Log::Error(
            Format("Files: none of {0} writes that stand together were stored", held.size()));
        return;
    }
    bool all = true;
    // StoreText stands left of && so that it runs even after a failure. If the second of three
    // fails, the third is still stored and `all` ends false.
    for (const Held& h : held) all = StoreText(folder, h.name, folder / h.name, h.text) && all;
    // A file that failed leaves the journal, so the next start writes it again.
    if (!all) return;
    std::error_code ec;
    std::filesystem::remove(folder / kJournalName, ec);
    int error = 0;
    SyncFolder(folder, error);
}

// Deletes temporaries whose process has ended and returns how many went. Names that do not fit the
// pattern, and files whose owner may still be running, are left alone.
int FileStore::RemoveStaleTemporaries() {
    std::error_code ec;
    int removed = 0;
    for (std::filesystem::directory_iterator it(folder.Path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        // ".NAME.tmp-PID-N", as OpenTemp makes them.
        const std::string file = it->path().filename().string();
        const size_t mark = file.rfind(".tmp-");
        if (file.size() < 2 || file[0] != '.' || mark == std::string::npos || mark == 0) continue;
        // For ".save.json.tmp-4120-7" mark is 10, so the digits start at 15 and parsing stops at
        // the second dash with pid 4120.
        const char* digits = file.c_str() + mark + 5;
        char* endOfPid = nullptr;
        errno = 0;
        const long pid = std::strtol(digits, &endOfPid, 10);
        // strtol reports overflow only through errno, hence the reset above. Zero and negative ids
        // must not reach kill, where they stand for process groups. Signal 0 sends nothing and
        // just tests for the process; only ESRCH proves it gone, while EPERM means it runs under
        // another user.
        if (endOfPid == digits || *endOfPid != '-' || errno != 0 || pid <= 0) continue;
        // A live process (ours or another game's) may be writing it right now.
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        std::error_code removeError;
        if (!std::filesystem::is_regular_file(it->symlink_status(removeError))) continue;
        if (std::filesystem::remove(it->path(), removeError)) ++removed;
    }
    if (removed > 0)
        Log::Debug(Format("Files: removed {0} temporary file(s) left by ended runs", removed));
    return removed;
}

// Follows a symbolic link to its target; folders and lookup errors count as absent.
bool FileStore::Exists(std::string_view name) const {
    auto path = folder.Resolve(name);
    if (!path) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(*path, ec);
}

// True only if something was deleted; a file that was not there gives false without a log line.
bool FileStore::Remove(std::string_view name) {
    auto path = folder.Resolve(name);
    if (!path) return false;
    std::error_code ec;
    // filesystem::remove would delete an empty folder too, so folders are turned away first.
    // symlink_status looks at the name itself, so a link to a folder can be removed without
    // touching that folder.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(*path, ec))) {
        Log::Error(Format("Files: {0} is a folder, not removed", name));
        return false;
    }
    const bool removed = std::filesystem::remove(*path, ec);
    if (ec) Log::Error(Format("Files: cannot remove {0} ({1})", name, ec.message()));
    if (removed) web::DataChanged();
    return removed;
}

}  // namespace platform
