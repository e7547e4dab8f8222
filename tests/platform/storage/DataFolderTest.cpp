#include "platform/storage/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/storage/FolderLock.h"
#include "platform/storage/TempDir.h"

namespace platform {

using platform::testing::TempDir;

TEST(DataFolder, ResolvesOnlyPlainNamesDirectlyInside) {
    TempDir dir;
    auto folder = DataFolder::Open(dir.Path());
    ASSERT_TRUE(folder);

    struct Case {
        std::string name;
        bool accepted;
    };
    // Two dots in a row are refused anywhere in a name, even in "x..y", while a single leading dot
    // is fine. The backslash is refused as well as the slash. The last name is given its length,
    // 8, because the string would otherwise end at the NUL and pass as "nul".
    const Case cases[] = {
        {"ok.json", true},     {".hidden", true},
        {"save 1.json", true}, {"", false},
        {"/abs", false},       {"/etc/passwd", false},
        {"a/b", false},        {"a\\b", false},
        {"trailing/", false},  {".", false},
        {"..", false},         {"x..y", false},
        {"..hidden", false},   {std::string("nul\0byte", 8), false},
    };
    for (const auto& c : cases) {
        LogCapture log;
        // Resolve does not need the file to exist; none of the accepted names is ever created
        // here.
        auto path = folder->Resolve(c.name);
        EXPECT_EQ(path.has_value(), c.accepted) << "name: " << c.name;
        if (c.accepted) {
            EXPECT_EQ(*path, dir.Path() / c.name);
            EXPECT_TRUE(log.Lines().empty());
        } else {
            ASSERT_EQ(log.Lines().size(), 1u) << "name: " << c.name;
            // The line names the file, with a NUL shown as '?' so the line stays whole.
            std::string shown = c.name;
            for (char& ch : shown)
                if (ch == '\0') ch = '?';
            EXPECT_NE(log.Lines()[0].find("\"" + shown + "\""), std::string::npos)
                << log.Lines()[0];
        }
    }
}

TEST(DataFolder, CreatesAGivenFolderThatIsMissing) {
    TempDir dir;
    // Two levels are missing, so Open has to create the parent as well.
    const auto nested = dir.Path() / "a" / "b";
    auto folder = DataFolder::Open(nested);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->Path(), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
}

TEST(DataFolder, RefusesAGivenPathThatIsAFile) {
    TempDir dir;
    const auto file = dir.Path() / "taken";
    std::ofstream(file) << "x";
    LogCapture log;
    EXPECT_FALSE(DataFolder::Open(file));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(DataFolder, DefaultsToThePerUserFolder) {
    TempDir dir;
    // SDL picks the per-user folder from XDG_DATA_HOME; point it at the test folder so the
    // real home stays untouched.
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because a later setenv may invalidate the pointer getenv returned. After this, old is
    // only tested for null.
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    // The variable is put back before any check, since a failed ASSERT leaves the test at once and
    // later tests would inherit the changed environment. Unset and empty are different states,
    // hence the two ways of restoring it.
    auto folder = DataFolder::Open();
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");

    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->Path(), dir.Path() / "TankStudio" / "TankGame");
    EXPECT_TRUE(std::filesystem::is_directory(folder->Path()));
    EXPECT_EQ(*folder->Resolve("prefs.json"),
              dir.Path() / "TankStudio" / "TankGame" / "prefs.json");
}

}  // namespace platform

namespace platform {

// One game per data folder: a second one is told which process holds it, and the folder is
// free again once the first lets go (or dies: the kernel ends the lock with the process).
TEST(FolderLock, ASecondGameOnTheFolderIsToldWhoHoldsIt) {
    testing::TempDir dir;
    const DataFolder folder = *DataFolder::Open(dir.Path());
    std::string why;
    {
        std::optional<FolderLock> first = FolderLock::Acquire(folder, why);
        ASSERT_TRUE(first) << why;
        EXPECT_FALSE(FolderLock::Acquire(folder, why));
        EXPECT_EQ(why, "another game (process " + std::to_string(::getpid()) +
                           ") is using the data folder " + dir.Path().string());
    }
    EXPECT_TRUE(FolderLock::Acquire(folder, why)) << why;

    // A lock file planted as a link is not followed.
    std::filesystem::remove(dir.Path() / "game.lock");
    std::filesystem::create_symlink(dir.Path() / "elsewhere", dir.Path() / "game.lock");
    EXPECT_FALSE(FolderLock::Acquire(folder, why));
    EXPECT_NE(why.find("it is a symbolic link"), std::string::npos) << why;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "elsewhere"));
}

}  // namespace platform
