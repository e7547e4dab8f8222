// Whole-file reads under a cap: a file that ends where its size says, one that says it has no
// size (the kernel's files) and one that turns out larger than the cap while it is read.
#include "platform/storage/TextFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/storage/TempDir.h"

namespace platform {
namespace {

TEST(TextFile, ReadsWholeFilesAndRefusesThoseOverTheCap) {
    testing::TempDir dir;
    const std::string text(10000, 'x');
    std::ofstream(dir.Path() / "a.json", std::ios::binary) << text;
    // The test program's own mappings: more lines than one buffer of the reader holds.
    std::string maps;
    {
        std::ifstream in("/proc/self/maps");
        maps.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(maps.size(), 8192u);
    struct Case {
        const char* what;
        std::filesystem::path path;
        size_t cap;
        TextFileStatus expected;
        size_t size;  // of what was read
        std::string why;
    };
    const Case cases[] = {
        {"a file as long as its size says", dir.Path() / "a.json", 1 << 20, TextFileStatus::Read,
         text.size(), ""},
        {"a file exactly at the cap", dir.Path() / "a.json", text.size(), TextFileStatus::Read,
         text.size(), ""},
        {"a file one byte over the cap", dir.Path() / "a.json", text.size() - 1,
         TextFileStatus::Unreadable, 0, "larger than the 9999 bytes a file may have"},
        // The kernel reports a size of 0 for it: all of it comes after the size it had.
        {"a file with no size", "/proc/self/maps", 1 << 20, TextFileStatus::Read, 0, ""},
        {"a file with no size past the cap", "/proc/self/maps", 64, TextFileStatus::Unreadable, 0,
         "larger than the 64 bytes a file may have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string got, why;
        EXPECT_EQ(ReadTextFile(c.path, c.cap, got, why), c.expected);
        EXPECT_EQ(why, c.why);
        if (c.path == "/proc/self/maps" && c.expected == TextFileStatus::Read) {
            // Its later lines change from read to read (the heap grows); its first does not.
            EXPECT_EQ(got.substr(0, got.find('\n')), maps.substr(0, maps.find('\n')));
            EXPECT_GT(got.size(), 8192u);
        } else {
            EXPECT_EQ(got.size(), c.size);
        }
    }
}

}  // namespace
}  // namespace platform
