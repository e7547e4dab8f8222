// Edited and hostile model files: each one is refused with a message naming the file, and none
// crashes, hangs or reads a byte outside the assets folder.
#include "platform/render/Model.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/storage/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// One triangle whose positions sit in an outside buffer file; `@` fields are filled per case.
std::string Triangle(const std::string& uri, const std::string& count = "3",
                     const std::string& accessorOffset = "0", const std::string& viewOffset = "0",
                     const std::string& viewLength = "36") {
    // Counts, offsets and lengths come in as text and are pasted in as bare JSON numbers, so a
    // case can give a value no int would hold. The defaults describe three rows of three 4-byte
    // floats, 3 * 12 = 36 bytes. The buffer's own byteLength stays 36 in every case.
    return R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "type": "VEC3", "count": )" +
           count + R"(, "byteOffset": )" + accessorOffset + R"(}],
        "bufferViews": [{"buffer": 0, "byteOffset": )" +
           viewOffset + R"(, "byteLength": )" + viewLength + R"(}],
        "buffers": [{"uri": ")" +
           uri + R"(", "byteLength": 36}]})";
}

// Each test gets a fresh temporary folder. The file outside the assets holds the same valid
// triangle as tri.bin, so a case that reaches it can only be refused for where it lies, not for
// its contents.
class ModelLoad : public ::testing::Test {
protected:
    ModelLoad() : assets(dir.Path() / "assets") {
        fs::create_directories(assets / "models");
        const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::string bytes(sizeof corners, '\0');
        std::memcpy(bytes.data(), corners, sizeof corners);
        Write("models/tri.bin", bytes);
        // Beside the assets folder, not in it.
        std::ofstream(dir.Path() / "outside.bin", std::ios::binary) << bytes;
    }
    void Write(const std::string& path, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // a load. It truncates, which lets the cases reuse one file name.
        std::ofstream(assets / path, std::ios::binary) << text;
    }
    // The load's error, or "" when it loaded.
    std::string Failure(const std::string& path) const {
        // Only LoadError counts as a refusal; another exception type escapes and fails the test.
        try {
            auto m = Model::Load(assets / path, path);
            EXPECT_EQ(m->meshes.size(), 1u);
            return "";
        } catch (const LoadError& e) {
            return e.what();
        }
    }

    // Must stay declared before assets, whose initializer calls dir.Path().
    testing::TempDir dir;
    fs::path assets;
};

TEST_F(ModelLoad, ATriangleWithItsBufferBesideItLoads) {
    Write("models/a.gltf", Triangle("tri.bin"));
    EXPECT_EQ(Failure("models/a.gltf"), "");
    auto m = Model::Load(assets / "models/a.gltf", "models/a.gltf");
    // ASSERT rather than EXPECT: the next line indexes the second vertex.
    ASSERT_EQ(m->meshes[0].vertices.size(), 3u);
    EXPECT_EQ(m->meshes[0].vertices[1].position, Vector3(1, 0, 0));
}

TEST_F(ModelLoad, BracketsAndQuotesInsideStringsAreNotNesting) {
    // Deeper than any limit, but as text; the escaped quote keeps the string open.
    std::string text = Triangle("tri.bin");
    // Position 1 is just inside the opening brace, hence the trailing comma. In the raw string the
    // backslash reaches the JSON, so a scanner that ended the string at that quote would count 200
    // open brackets.
    text.insert(1, R"("extras": {"note": "\")" + std::string(200, '[') + R"("},)");
    Write("models/a.gltf", text);
    EXPECT_EQ(Failure("models/a.gltf"), "");
}

TEST_F(ModelLoad, HostileFilesAreRefusedWithTheirName) {
    struct Case {
        const char* what;
        std::string text;
        std::function<void(const fs::path& models)> prepare;
    };
    // Every case's prepare gets called, and an empty std::function would throw.
    const auto none = [](const fs::path&) {};
    // With 12-byte rows, a count of 2^62 makes 3 * 2^64 bytes, which wraps to 0 in 64 bits. An
    // offset of 2^64 - 16 plus 36 wraps to 20, seemingly inside the view. Without wrapping, 4 rows
    // need 48 bytes of 36, and offset 4 ends at 40. Opening a FIFO to read normally blocks until a
    // writer comes, so that case would hang a loader that just opened it.
    const Case cases[] = {
        // Sums that wrapped round past the old bounds checks.
        {"a count that overflows the row sum", Triangle("tri.bin", "4611686018427387904"), none},
        {"a count just past the view", Triangle("tri.bin", "4"), none},
        {"an accessor offset near the top of size_t",
         Triangle("tri.bin", "3", "18446744073709551600"), none},
        {"a view offset past its buffer", Triangle("tri.bin", "3", "0", "18446744073709551600"),
         none},
        {"a view longer than its buffer",
         Triangle("tri.bin", "3", "0", "0", "18446744073709551600"), none},
        {"rows reaching past a short view", Triangle("tri.bin", "3", "4", "0", "36"), none},
        // Where a URI may lead.
        {"a URI up out of the assets folder", Triangle("../../outside.bin"), none},
        {"an absolute URI", Triangle("/etc/passwd"), none},
        {"a link leading out", Triangle("out.bin"),
         [](const fs::path& m) { fs::create_symlink(m / "../../outside.bin", m / "out.bin"); }},
        {"a URI naming a folder", Triangle("sub"),
         [](const fs::path& m) { fs::create_directory(m / "sub"); }},
        {"a URI naming a FIFO", Triangle("pipe"),
         [](const fs::path& m) { ASSERT_EQ(::mkfifo((m / "pipe").c_str(), 0600), 0); }},
        {"a URI naming nothing", Triangle("missing.bin"), none},
        // Not JSON, with a megabyte of token the reader's message would quote.
        {"text that is not JSON",
         R"({"asset": {"version": "2.0"}, "extras": ")" + std::string(1 << 20, 'x'), none},
        // Nesting the glTF reader would follow down the stack.
        {"deep nesting in extras",
         R"({"asset": {"version": "2.0"}, "extras": )" + std::string(100000, '[') +
             std::string(100000, ']') + "}",
         none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(assets / "models");
        Write("models/hostile.gltf", c.text);
        const std::string error = Failure("models/hostile.gltf");
        // Searching backwards from position 0 can match only there, so this means "starts with".
        EXPECT_EQ(error.rfind("models/hostile.gltf", 0), 0u) << error;
        EXPECT_LT(error.size(), 400u) << error;
        // Names a case did not create are skipped without error, and removing the link leaves its
        // target alone.
        for (const char* name : {"out.bin", "sub", "pipe"}) fs::remove(assets / "models" / name);
    }
}

TEST_F(ModelLoad, ABinaryFileWhoseChunksReachPastItsEndIsRefused) {
    struct Case {
        const char* what;
        // 0 stands for the true length, so each case falsifies one field.
        uint32_t length, jsonLength;
    };
    const std::string json = R"({"asset": {"version": "2.0"}})";
    const Case cases[] = {
        {"a JSON chunk past the end", 0, 0xFFFFFFF0u},
        {"a total length past the file", 0xFFFFFFFFu, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes = "glTF";
        // Copies the host's byte order, which suits GLB's little-endian fields on a little-endian
        // machine.
        auto word = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
        word(2);
        // Five 4-byte fields precede the JSON, so the true total is 20 + 29 = 49. In the first
        // case 0xFFFFFFF0 + 20 would wrap to 4 in 32 bits.
        word(c.length ? c.length : static_cast<uint32_t>(20 + json.size()));
        word(c.jsonLength ? c.jsonLength : static_cast<uint32_t>(json.size()));
        word(0x4E4F534Au);
        bytes += json;
        Write("models/hostile.glb", bytes);
        const std::string error = Failure("models/hostile.glb");
        // Matching the wording proves the length check refused the file, not a later parse error.
        EXPECT_NE(error.find("chunk lengths reach past the end"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace platform
