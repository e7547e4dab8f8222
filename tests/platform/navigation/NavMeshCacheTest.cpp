/*
 * Checks that NavWorld can keep a built mesh in a file and read it back without changing what the
 * game gets. The usual path is to build once through BuildThrough so that the file exists, spoil
 * the file or change the input, then build again and look at fromCache. Results are compared with
 * a reference world built without a file, by polygon counts, paths or agent positions. Each
 * CacheFolder is named after the process and the running test, and the tests edit the file as raw
 * bytes.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/navigation/NavTestScenes.h"
#include "platform/navigation/NavWorld.h"

namespace platform {
namespace {

using namespace navtest;
namespace fs = std::filesystem;

// A folder of its own for the kept mesh, gone after the test.
struct CacheFolder {
    // Needs a running test, since the name comes from current_test_info(). Leftovers under the
    // same name are removed, but the folder is not created: Build makes it when it keeps a mesh,
    // and a test that needs it sooner makes it itself.
    CacheFolder()
        : dir(fs::temp_directory_path() /
              ("tank-navcache-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(dir);
    }
    ~CacheFolder() { fs::remove_all(dir); }
    fs::path File() const { return dir / "level.navmesh"; }

    // Binary mode keeps the bytes as they are on every platform. A file that can't be opened gives
    // an empty string.
    std::string Bytes() const {
        std::ifstream in(File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The old content is dropped first, so shorter bytes leave no tail of the old mesh. The stream
    // closes on return, and the next build sees it all.
    void Overwrite(const std::string& bytes) const {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    fs::path dir;
};

// Builds a world through the cache and says whether it read the kept mesh.
bool BuildThrough(NavWorld& world, const NavBuildInput& in, const fs::path& file) {
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(world.Build(in, &error, file)) << error;
    return world.LastBuildStats().fromCache;
}

TEST(NavMeshCache, AKeptMeshGivesTheSamePathsAsABuiltOne) {
    CacheFolder folder;
    const NavBuildInput in = GroundWithBoxAndIsland();
    // built never sees the file, first writes it and kept reads it, so built is the measure for
    // kept.
    NavWorld built, first, kept;
    std::string error;
    ASSERT_TRUE(built.Build(in, &error)) << error;
    EXPECT_FALSE(BuildThrough(first, in, folder.File())) << "nothing kept yet: built";
    ASSERT_TRUE(fs::exists(folder.File()));
    EXPECT_TRUE(BuildThrough(kept, in, folder.File()));
    EXPECT_EQ(kept.LastBuildStats().polygons, built.LastBuildStats().polygons);
    EXPECT_EQ(kept.LastBuildStats().tiles, built.LastBuildStats().tiles);

    // Round the box, into the island (partial), along the edge, and off the mesh.
    const std::pair<glm::vec3, glm::vec3> trips[] = {{{40, 0, 50}, {60, 0, 50}},
                                                     {{10, 0, 10}, {115, 0, 50}},
                                                     {{99, 0, 5}, {99, 0, 95}},
                                                     {{5, 0, 5}, {300, 0, 300}}};
    // Points are compared exactly, without a tolerance: a mesh read back must give the very same
    // floats, and the same answer on whether the path is partial.
    for (const auto& [from, to] : trips) {
        std::vector<glm::vec3> want, got;
        bool wantPartial = false, gotPartial = false;
        const bool found = built.FindPath(from, to, want, &wantPartial);
        EXPECT_EQ(kept.FindPath(from, to, got, &gotPartial), found);
        EXPECT_EQ(gotPartial, wantPartial);
        EXPECT_EQ(got, want) << LogPoint(from) << " to " << LogPoint(to);
    }
    // Agents walk the same way on both.
    NavAgentParams p;
    // An id belongs to the world that gave it, so a is used only with built and b only with kept.
    const NavAgentId a = built.AddAgent({40, 0, 50}, p), b = kept.AddAgent({40, 0, 50}, p);
    built.SetDestination(a, {60, 0, 50});
    kept.SetDestination(b, {60, 0, 50});
    // 120 steps of 1/60 make two seconds of walking. Both worlds take the same steps, so the end
    // positions can be compared exactly.
    for (int i = 0; i < 120; ++i) {
        built.Update(1.0f / 60);
        kept.Update(1.0f / 60);
    }
    EXPECT_EQ(kept.Position(b), built.Position(a));
}

// A file that is not the mesh of this very input is rebuilt over, never used.
TEST(NavMeshCache, AStaleTornOrForeignFileIsRebuiltNotTrusted) {
    const NavBuildInput in = GroundWithBox();
    // The file is first built from in for every case. These two copies differ from it by one value
    // each, so a whole and undamaged file must still be refused when the input has changed.
    NavBuildInput moved = in;
    moved.obstacleBoxes[0].centre.x += 10;
    NavBuildInput otherSettings = in;
    otherSettings.settings.agentRadius = 1.0f;

    struct Case {
        const char* what;
        std::function<void(const CacheFolder&)> spoil;  // what happens to the kept file
        const NavBuildInput* now;                       // the input of the next build
    };
    const Case cases[] = {
        {"an obstacle moved", [](const CacheFolder&) {}, &moved},
        {"a setting changed", [](const CacheFolder&) {}, &otherSettings},
        {"cut short", [](const CacheFolder& f) { f.Overwrite(f.Bytes().substr(0, 100)); }, &in},
        {"cut at the last byte",
         [](const CacheFolder& f) {
             // The file ends in an eight-byte checksum, so this cut leaves the mesh data whole and
             // seven bytes of the sum.
             const std::string b = f.Bytes();
             f.Overwrite(b.substr(0, b.size() - 1));
         },
         &in},
        {"one byte in a tile flipped",
         [](const CacheFolder& f) {
             std::string b = f.Bytes();
             // The length stays the same, so only a look at the content can tell. The XOR changes
             // one bit, and so always changes the byte.
             b[b.size() / 2] ^= 0x10;
             f.Overwrite(b);
         },
         &in},
        {"empty", [](const CacheFolder& f) { f.Overwrite(""); }, &in},
        {"some other file", [](const CacheFolder& f) { f.Overwrite("{\"not\": \"a mesh\"}"); },
         &in},
        {"a folder in its place",
         [](const CacheFolder& f) {
             // The file has to go first, as a directory can't be created over it. The build must
             // then succeed even though it can't put its file there.
             fs::remove(f.File());
             fs::create_directories(f.File());
         },
         &in},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder has the same name in each round, as the test's name doesn't change. Its
        // destructor clears it at the end of the round, so the next first build starts with no
        // file.
        CacheFolder folder;
        NavWorld first;
        BuildThrough(first, in, folder.File());
        c.spoil(folder);

        // fresh meets the spoiled file, while reference builds the same input with no file at all.
        NavWorld fresh, reference;
        EXPECT_FALSE(BuildThrough(fresh, *c.now, folder.File()));
        std::string error;
        ASSERT_TRUE(reference.Build(*c.now, &error)) << error;
        EXPECT_EQ(fresh.LastBuildStats().polygons, reference.LastBuildStats().polygons);
        std::vector<glm::vec3> want, got;
        reference.FindPath({40, 0, 50}, {70, 0, 52}, want);
        fresh.FindPath({40, 0, 50}, {70, 0, 52}, got);
        EXPECT_EQ(got, want);

        // The rebuild was kept in its place (where a file can be), and is read next time.
        if (fs::is_regular_file(folder.File())) {
            NavWorld again;
            EXPECT_TRUE(BuildThrough(again, *c.now, folder.File()));
        }
    }
}

// The kept file's first tile header, found by Detour's magic; ints counted from it.
enum Field {
    // The order must follow Detour's tile header, because a value here is an index of four-byte
    // fields: kVerts is 7, so it lies 28 bytes after the magic.
    kMagic,
    kVersion,
    kX,
    kY,
    kLayer,
    kUser,
    kPolys,
    kVerts,
    kLinks,
    kDetails,
    kDetailVerts,
    kDetailTris,
    kNodes,
    kOffMesh,
    kOffMeshBase
};
// The enum names the first 15 fields; the other ten are counted only to find where the vertices
// start.
constexpr size_t kHeaderBytes = 100;  // 25 four-byte fields
constexpr size_t kPolyBytes = 32;
// Holds a reference, so edits go straight into the caller's string, which must outlive it. at is
// the offset of the tile's magic in that string.
struct Tile {
    std::string& bytes;
    size_t at;
    // Copied with memcpy because the tile may start at an offset that isn't aligned for an int.
    int32_t Get(int field) const {
        int32_t v;
        std::memcpy(&v, bytes.data() + at + 4 * field, 4);
        return v;
    }
    void Set(int field, int32_t v) { std::memcpy(bytes.data() + at + 4 * field, &v, 4); }
    // Vertices are three floats, 12 bytes each, right after the header: with 8 of them the
    // polygons start at at + 100 + 96. The count is read from the bytes, so a changed kVerts moves
    // the result.
    size_t Polys() const { return at + kHeaderBytes + 12 * size_t(Get(kVerts)); }
    // offset counts from the start of the file, not of the tile, unlike the field index of Set. T
    // sets how many bytes are written, so callers name it.
    template <class T>
    void Poke(size_t offset, T v) {
        std::memcpy(bytes.data() + offset, &v, sizeof v);
    }
};

// A file edited with its checksum made again: the checksum only says the bytes are whole, so
// every size, count and index inside a tile is checked before Detour reads it.
TEST(NavMeshCache, ACraftedTileWithAGoodChecksumIsRefused) {
    struct Case {
        const char* what;
        std::function<void(Tile&)> edit;
    };
    // Offsets into a polygon follow Detour's layout: corner indices from byte 4, neighbours from
    // byte 16, the corner count at byte 30. A polygon has at most six corners, so nine would run
    // past its arrays. The neighbour 0x7ffe leaves the top bit clear, since that bit marks an edge
    // to another tile and the number would not be read as a polygon of this one. 0x7fffffff
    // triangles of four bytes each no longer fit a 32-bit size.
    const Case cases[] = {
        {"more polygons than the bytes hold",
         [](Tile& t) {
             // The three counts go up together so that they still agree with each other, which
             // leaves the missing bytes as the thing to find.
             const int32_t polys = t.Get(kPolys) + 1;
             for (int f : {kPolys, kDetails, kOffMeshBase}) t.Set(f, polys);
         }},
        {"a negative vertex count", [](Tile& t) { t.Set(kVerts, -1); }},
        {"a count that overflows a size", [](Tile& t) { t.Set(kDetailTris, 0x7fffffff); }},
        {"no room for links", [](Tile& t) { t.Set(kLinks, 0); }},
        {"off-mesh links", [](Tile& t) { t.Set(kOffMesh, 1); }},
        {"another version", [](Tile& t) { t.Set(kVersion, 6); }},
        {"a polygon naming a vertex past the end",
         [](Tile& t) { t.Poke<uint16_t>(t.Polys() + 4, 0xfffe); }},
        {"a polygon naming a neighbour past the end",
         [](Tile& t) { t.Poke<uint16_t>(t.Polys() + 16, 0x7ffe); }},
        {"a polygon of nine corners", [](Tile& t) { t.Poke<uint8_t>(t.Polys() + 30, 9); }},
        {"a vertex that is not a number",
         [](Tile& t) { t.Poke<float>(t.at + kHeaderBytes, std::nanf("")); }},
        {"a detail mesh past its vertices",
         [](Tile& t) {
             // The sections follow one another: polygons, then links of 12 bytes, then the detail
             // records. The first four bytes of a record say where its vertices start.
             const size_t details =
                 t.Polys() + kPolyBytes * size_t(t.Get(kPolys)) + 12 * size_t(t.Get(kLinks));
             t.Poke<uint32_t>(details, 0xfffffff0u);
         }},
        {"a polygon whose detail has no triangles",
         [](Tile& t) {
             // In a detail record two four-byte starts and a one-byte vertex count come before the
             // triangle count, hence byte 9.
             const size_t details =
                 t.Polys() + kPolyBytes * size_t(t.Get(kPolys)) + 12 * size_t(t.Get(kLinks));
             t.Poke<uint8_t>(details + 9, 0);  // the first detail's triangle count
         }},
        {"a bounding node past the tree",
         [](Tile& t) {
             // The nodes end the tile (no off-mesh links); the last node's index is its last int.
             const uint32_t size = [&] {
                 // The four bytes just before the magic hold the tile's length.
                 uint32_t v;
                 std::memcpy(&v, t.bytes.data() + t.at - 4, 4);
                 return v;
             }();
             // Without nodes the last int of the tile would belong to some other section.
             ASSERT_GT(t.Get(kNodes), 0);
             // With the tile at 200 and a length of 1000, this writes bytes 1196 to 1199. A
             // negative index tells Detour how many nodes to skip, here far more than there are.
             t.Poke<int32_t>(t.at + size - 4, -1000000);
         }},
    };
    const NavBuildInput in = GroundWithBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CacheFolder folder;
        NavWorld first;
        BuildThrough(first, in, folder.File());
        std::string bytes = folder.Bytes();
        const size_t magic = bytes.find("VAND");  // 'DNAV' as a little-endian int
        ASSERT_NE(magic, std::string::npos);
        Tile tile{bytes, magic};
        c.edit(tile);
        // FNV-1a over everything before the last eight bytes, as the cache writes it.
        uint64_t sum = 0xCBF29CE484222325ull;
        // Written as i + 8 < size because size - 8 would wrap round for a short file. The cast to
        // unsigned char matters too: a negative char would be widened with ones and spoil the
        // upper bits of the sum.
        for (size_t i = 0; i + 8 < bytes.size(); ++i)
            sum = (sum ^ static_cast<unsigned char>(bytes[i])) * 0x100000001B3ull;
        std::memcpy(bytes.data() + bytes.size() - 8, &sum, 8);
        folder.Overwrite(bytes);

        NavWorld fresh, reference;
        // The input is unchanged and the sum fits the bytes, so the edit inside the tile is the
        // only reason left to refuse the file.
        EXPECT_FALSE(BuildThrough(fresh, in, folder.File()));
        std::string error;
        ASSERT_TRUE(reference.Build(in, &error)) << error;
        std::vector<glm::vec3> want, got;
        reference.FindPath({40, 0, 50}, {70, 0, 52}, want);
        fresh.FindPath({40, 0, 50}, {70, 0, 52}, got);
        EXPECT_EQ(got, want);
    }
}

// The temporary file the cache writes first is made new: a link planted where it will be is
// never written through.
TEST(NavMeshCache, APlantedLinkAtTheTemporaryNameIsNotWrittenThrough) {
    CacheFolder folder;
    // The first build would create the folder, but the victim and the links must be there before
    // it.
    fs::create_directories(folder.dir);
    const fs::path victim = folder.dir / "victim.txt";
    std::ofstream(victim) << "keep me";
    // In process 321 the links are level.navmesh.tmp321-1 to level.navmesh.tmp321-4.
    for (int n = 1; n <= 4; ++n)
        fs::create_symlink(victim, folder.File().string() + ".tmp" +
                                       std::to_string(static_cast<long>(::getpid())) + "-" +
                                       std::to_string(n));
    NavWorld world;
    EXPECT_FALSE(BuildThrough(world, GroundWithBox(), folder.File()));
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
    NavWorld again;
    // The mesh must still have been kept, so giving up on the file when a name is taken is not
    // enough.
    EXPECT_TRUE(BuildThrough(again, GroundWithBox(), folder.File()));
}

TEST(NavMeshCache, BadInputFailsWithoutTouchingTheKeptMesh) {
    CacheFolder folder;
    NavWorld world;
    BuildThrough(world, GroundWithBox(), folder.File());
    const std::string kept = folder.Bytes();
    NavBuildInput bad = GroundWithBox();
    // One index more than a multiple of three, such as 37 after 36, leaves a triangle unfinished.
    bad.walkable.indices.push_back(0);
    std::string error;
    // The same world is used again on purpose: it already has a mesh, so the checks below cover
    // both the one in memory and the one on disk.
    EXPECT_FALSE(world.Build(bad, &error, folder.File()));
    EXPECT_NE(error.find("not a whole number of triangles"), std::string::npos) << error;
    EXPECT_EQ(folder.Bytes(), kept);
    EXPECT_TRUE(world.IsBuilt()) << "the old mesh stays";
}

}  // namespace
}  // namespace platform
