#include "platform/storage/FileStore.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <csignal>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/storage/TempDir.h"

namespace platform {

namespace {

class FileStoreTest : public ::testing::Test {
protected:
    // Goes around the store, so a fault in its Read cannot hide one in its Write. A missing file
    // gives empty text here, so use store.Read to tell the two apart.
    std::string RawRead(const std::string& name) const {
        std::ifstream in(dir.Path() / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void RawWrite(const std::string& name, const std::string& text) const {
        std::ofstream(dir.Path() / name, std::ios::binary) << text;
    }

    // Must stay above store: members are built in the order declared, and store opens this folder.
    testing::TempDir dir;
    FileStore store{*DataFolder::Open(dir.Path())};
};

// Caps the size of any file this process writes, so a write fails part-way through as it would
// on a full disk (root ignores permissions, so a read-only folder cannot stand in for it).
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // SIGXFSZ ends the process by default. With it ignored, a write past the limit fails with
        // an error the store can handle, so this has to come before the limit is lowered.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = saved;
        // Only the soft limit is lowered. The hard one stays, which lets the destructor raise the
        // limit again without special rights.
        capped.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    // Runs even when a failed ASSERT leaves the scope. The limit covers every file the process
    // writes, so keep the object's scope short.
    ~FileSizeCap() {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }

private:
    rlimit saved{};
    void (*oldHandler)(int) = nullptr;
};

}  // namespace

TEST_F(FileStoreTest, TellsAMissingFileFromAnEmptyOne) {
    EXPECT_EQ(store.Read("save.json"), std::nullopt);
    EXPECT_FALSE(store.Exists("save.json"));

    ASSERT_TRUE(store.Write("save.json", ""));
    auto text = store.Read("save.json");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, "");
    EXPECT_TRUE(store.Exists("save.json"));
}

TEST_F(FileStoreTest, ReplacesTheWholeFileAndLeavesNoTemporaryFiles) {
    // The length is given because the text holds a NUL: 18 bytes in all, of which only the first
    // 11 would survive otherwise.
    const std::string binary("line1\nline2\0tail\r\n", 18);
    // The longer text goes first, so that overwriting in place without cutting the file would
    // leave its tail behind.
    ASSERT_TRUE(store.Write("save.json", "a much longer first text than the second one"));
    ASSERT_TRUE(store.Write("save.json", binary));
    EXPECT_EQ(store.Read("save.json"), binary);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"save.json"});
}

TEST_F(FileStoreTest, FailedWriteKeepsTheOldFile) {
    RawWrite("save.json", "old");
    LogCapture log;
    {
        // The new text is 26 bytes and only 4 fit, so the write starts and then fails. The block
        // lifts the cap before the checks.
        FileSizeCap cap(4);
        EXPECT_FALSE(store.Write("save.json", "new text that does not fit"));
    }
    EXPECT_EQ(RawRead("save.json"), "old");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"save.json"});
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("save.json"), std::string::npos);
}

TEST_F(FileStoreTest, WriteOverAFolderFailsAndKeepsTheFolder) {
    std::filesystem::create_directory(dir.Path() / "save.json");
    // The file inside shows that the folder was left alone, not removed and made again.
    RawWrite("save.json/inner", "kept");
    LogCapture log;
    EXPECT_FALSE(store.Write("save.json", "new"));
    EXPECT_EQ(RawRead("save.json/inner"), "kept");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"save.json"});
    EXPECT_EQ(log.Lines().size(), 1u);

    // Neither read nor removed: it is not a file.
    EXPECT_EQ(store.Read("save.json"), std::nullopt);
    EXPECT_FALSE(store.Exists("save.json"));
    EXPECT_FALSE(store.Remove("save.json"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "save.json"));
}

TEST_F(FileStoreTest, RefusedNamesTouchNothing) {
    RawWrite("victim", "kept");
    // With the store opened one level down, "../victim" names a file that really exists. If the
    // name were let through, each of the four calls would find it and give a different result.
    const auto inner = dir.Path() / "inner";
    std::filesystem::create_directory(inner);
    FileStore innerStore{*DataFolder::Open(inner)};
    LogCapture log;
    EXPECT_FALSE(innerStore.Write("../victim", "overwritten"));
    EXPECT_EQ(innerStore.Read("../victim"), std::nullopt);
    EXPECT_FALSE(innerStore.Exists("../victim"));
    EXPECT_FALSE(innerStore.Remove("../victim"));
    EXPECT_EQ(RawRead("victim"), "kept");
    // One line for each refused call, Exists included.
    EXPECT_EQ(log.Lines().size(), 4u);
}

TEST_F(FileStoreTest, RemoveReportsWhetherAFileWasThere) {
    ASSERT_TRUE(store.Write("save.json", "x"));
    LogCapture log;
    EXPECT_TRUE(store.Remove("save.json"));
    EXPECT_FALSE(store.Exists("save.json"));
    // Removing a file that is not there returns false but is no error, so nothing is logged.
    EXPECT_FALSE(store.Remove("save.json"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(FileStoreTest, AFileThatCouldNotBeReadIsNeverReplaced) {
    // One byte over the limit, the smallest size that must be refused.
    RawWrite("save.json", std::string(kMaxPlayerFileBytes + 1, ' '));
    LogCapture log;
    std::string text, why;
    EXPECT_EQ(store.ReadText("save.json", text, &why), TextFileStatus::Unreadable);
    EXPECT_EQ(why, "larger than the 4 MB a file may have");
    EXPECT_TRUE(log.Lines().empty());  // the caller was given the reason to log

    // The new text is fine, but replacing the file would destroy content the player may still
    // want, so the write is refused.
    EXPECT_FALSE(store.Write("save.json", "{}"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], "Files: not replacing save.json: it could not be read");
    EXPECT_EQ(std::filesystem::file_size(dir.Path() / "save.json"), kMaxPlayerFileBytes + 1);

    // Once it reads again (the player fixed it), writes go through.
    RawWrite("save.json", "{}");
    EXPECT_EQ(store.Read("save.json"), "{}");
    EXPECT_TRUE(store.Write("save.json", "{\"a\": 1}"));
}

TEST_F(FileStoreTest, StartRemovesOnlyTemporariesOfEndedRuns) {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stream flushing the child copied from the test process.
    // Once the parent has waited for it, its id no longer belongs to a process; before that it
    // would still count as existing.
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string dead = std::to_string(child), alive = std::to_string(::getpid());
    const std::string names[] = {
        ".prefs.json.tmp-" + dead + "-1",   // gone
        ".save.json.tmp-" + dead + "-17",   // gone
        ".prefs.json.tmp-" + alive + "-1",  // a writer of this run
        ".prefs.json.tmp-1-1",              // init never ends
        ".prefs.json.tmp-x-1",              // not ours
        "prefs.json.tmp-" + dead + "-1",    // not ours
        "prefs.json",
    };
    for (const auto& n : names) RawWrite(n, "x");
    // The name matches a stale temporary, but it is a folder, and only files are removed.
    std::filesystem::create_directory(dir.Path() / (".dir.tmp-" + dead + "-1"));
    LogCapture log;
    EXPECT_EQ(store.RemoveStaleTemporaries(), 2);
    std::vector<std::string> left = {
        ".dir.tmp-" + dead + "-1", names[2], names[3], names[4], names[5], names[6]};
    // The names hold process ids, so their order changes from run to run and has to be worked out
    // here.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(dir.Entries(), left);
    EXPECT_EQ(log.Lines().size(), 1u);
}

// A write past `ulimit -f` is a failed write that keeps the old file, not the end of the game:
// the process that opens a data folder outlives it. Run in a child, whose limit and signal
// dispositions are its own.
TEST(FileSizeLimit, AWritePastTheLimitFailsAndTheGameGoesOn) {
    testing::TempDir dir;
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);  // as a fresh process has it
        rlimit cap{};
        ::getrlimit(RLIMIT_FSIZE, &cap);
        cap.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &cap);
        Log::SetSink([](LogLevel, std::string_view) {});
        FileStore store(*DataFolder::Open(dir.Path()));
        const bool small = store.Write("save.json", "old");
        const bool big = store.Write("save.json", std::string(4096, 'x'));
        ::_exit(small && !big && store.Read("save.json") == "old" ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Writes made while a group is open are stored all or none.
TEST_F(FileStoreTest, AGroupStoresItsWritesTogetherAndReadsSeeThem) {
    RawWrite("prefs.json", "old prefs");
    RawWrite("stats.json", "old stats");
    FileStore other = store;  // the preferences keep a copy of the game's store
    {
        FileGroup purchase(store);
        EXPECT_TRUE(other.Write("prefs.json", "paid"));
        EXPECT_TRUE(store.Write("stats.json", "bought"));
        {
            FileGroup inner(store);  // joins the open one
            EXPECT_TRUE(store.Write("record.json", "level 2"));
        }
        // Nothing is on disk yet; the stores read what is held.
        EXPECT_EQ(RawRead("prefs.json"), "old prefs");
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "record.json"));
        EXPECT_EQ(store.Read("prefs.json"), "paid");
    }
    EXPECT_EQ(RawRead("prefs.json"), "paid");
    EXPECT_EQ(RawRead("stats.json"), "bought");
    EXPECT_EQ(RawRead("record.json"), "level 2");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"prefs.json", "record.json", "stats.json"}));
}

// A run killed inside a group: before the journal is in place nothing changed; after it, the
// next start writes every file the group held.
TEST_F(FileStoreTest, AGroupCutOffByAKillIsAllOrNothing) {
    RawWrite("prefs.json", "old prefs");
    RawWrite("stats.json", "old stats");
    // Killed while the group was open: the child dies with the group unstored.
    const pid_t child = ::fork();
    if (child == 0) {
        FileGroup purchase(store);
        store.Write("prefs.json", "paid");
        store.Write("stats.json", "bought");
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    EXPECT_EQ(RawRead("prefs.json"), "old prefs");
    EXPECT_EQ(RawRead("stats.json"), "old stats");

    // Killed after the journal was stored and one file replaced.
    RawWrite("journal.json",
             R"({"files": [{"name": "prefs.json", "text": "paid"},
                           {"name": "stats.json", "text": "bought"}]})");
    RawWrite("prefs.json", "paid");
    LogCapture log;
    FileStore next{*DataFolder::Open(dir.Path())};
    EXPECT_TRUE(next.FinishInterruptedGroup());
    EXPECT_EQ(RawRead("prefs.json"), "paid");
    EXPECT_EQ(RawRead("stats.json"), "bought");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"prefs.json", "stats.json"}));
}

TEST_F(FileStoreTest, ADamagedJournalIsKeptAsideAndWritesNothing) {
    const char* const journals[] = {
        R"({"files": [{"name": "prefs.json", "text": "paid"}, {"name": "../x", "text": "y"}]})",
        R"({"files": [{"name": "prefs.json", "text": "pa)",
        R"({"files": [{"name": "prefs.json", "text": 3}]})",
        R"([])",
    };
    for (const char* journal : journals) {
        SCOPED_TRACE(journal);
        RawWrite("prefs.json", "old prefs");
        RawWrite("journal.json", journal);
        LogCapture log;
        EXPECT_FALSE(store.FinishInterruptedGroup());
        EXPECT_EQ(RawRead("prefs.json"), "old prefs");
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "journal.json"));
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("kept as journal.json.damaged-"), std::string::npos)
            << log.Lines()[0];
    }
}

}  // namespace platform
