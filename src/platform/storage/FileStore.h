#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/DataFolder.h"
#include "platform/storage/TextFile.h"

namespace platform {

class FileGroup;

// Whole-file text storage in the data folder. A write replaces the file atomically: after a
// crash or a failed write the file holds either the old text or the new, never a mix. Only
// regular files of at most kMaxPlayerFileBytes are read. A file that is there but could not be
// read is never replaced by this store: it may hold the player's progress.
class FileStore {
public:
    explicit FileStore(DataFolder folder) : folder(std::move(folder)) {}
    // A copy shares the original's open group (see FileGroup). A move is a copy, so no store is
    // left without one.
    FileStore(const FileStore&) = default;
    FileStore& operator=(const FileStore&) = default;

    // The file's whole text ("" for an existing empty file). Unreadable keeps later writes off
    // the file and is logged here, or said in `why` for the caller to log when it is given.
    TextFileStatus ReadText(std::string_view name, std::string& text,
                            std::string* why = nullptr) const;
    // The same as text; nullopt when missing, unreadable or the name is refused.
    std::optional<std::string> Read(std::string_view name) const;

    // False, with one log line and the old file untouched, when the text could not be stored
    // or the file was found unreadable before.
    bool Write(std::string_view name, std::string_view text);

    // Removes temporary files that writers of processes no longer running left behind (a kill
    // between writing and renaming). Returns how many went.
    int RemoveStaleTemporaries();

    // Keeps a copy of a damaged file's text beside it as "<name>.damaged-<UTC time>" before
    // the owner's defaults replace it, and removes the oldest copies past kKeptDamagedCopies.
    // The copy's name, or nullopt (logged) when it could not be written.
    static constexpr int kKeptDamagedCopies = 3;
    std::optional<std::string> KeepDamaged(std::string_view name, std::string_view text);

    // Completes a group of writes (FileGroup) that a crash cut off: every file in the journal
    // gets its new text and the journal goes. Run at start, before anything reads the folder.
    // False (logged) when the journal was there but could not be carried out.
    bool FinishInterruptedGroup();

    // True for a regular file of that name.
    bool Exists(std::string_view name) const;

    // True when a file was removed; false when there was none or it could not be removed.
    bool Remove(std::string_view name);

    const DataFolder& Folder() const { return folder; }

private:
    friend class FileGroup;

    DataFolder folder;
    // Names read as Unreadable in this run.
    mutable std::set<std::string, std::less<>> unreadable;
    // The outermost group open on this store, shared with its copies (the preferences keep a
    // copy of the game's store) and with no other store: two engines in one process, each with
    // a store of its own, hold back nothing of each other's.
    std::shared_ptr<FileGroup*> openGroup = std::make_shared<FileGroup*>(nullptr);
};

// Writes that stand or fall together (a purchase pays coins in one file and records what it
// bought in others). While a group is open, every write through its store or a copy of it is
// held back; closing the group stores them all or none of them: their texts go into
// one journal file first (replaced atomically like any file), then each file is replaced, then
// the journal is removed. A crash before the journal is in place leaves every old file; after
// it, FinishInterruptedGroup at the next start writes the rest. A group opened while another is
// open on the same store joins it. Reads through the store see the held-back texts.
class FileGroup {
public:
    static constexpr std::string_view kJournalName = "journal.json";

    explicit FileGroup(const FileStore& files);
    ~FileGroup();
    FileGroup(const FileGroup&) = delete;
    FileGroup& operator=(const FileGroup&) = delete;

    const std::filesystem::path& Folder() const { return folder; }

    struct Held {
        std::string name;
        std::string text;
    };
    void Hold(std::string_view name, std::string_view text);
    const Held* Find(std::string_view name) const;

private:
    void Commit();

    FileGroup* outer = nullptr;        // the group this one joined, if any
    std::shared_ptr<FileGroup*> open;  // the store's open group
    std::filesystem::path folder;
    std::vector<Held> held;  // in the order first written
};

}  // namespace platform
