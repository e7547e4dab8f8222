/*
 * Checks that a navmesh kept on disk can stand in for a fresh build, and that a file which does
 * not fit the input is replaced. Each test builds through a file in its own temporary folder, then
 * builds again and asks the stats whether the file was read. Worlds built without a file serve as
 * the reference for polygon counts and paths. The order matters: the first build must write the
 * file before a test can read it, spoil it or compare its bytes.
 */
#include <cstdio>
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
    // The name joins the process id and the running test's name, so parallel runs do not share a
    // folder. It must be made inside a test, since there is no current test info elsewhere. The
    // folder itself is left missing, so the first build has to create it.
    CacheFolder()
        : dir(fs::temp_directory_path() /
              ("tank-navcache-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::remove_all(dir);
    }
    ~CacheFolder() { fs::remove_all(dir); }
    fs::path File() const { return dir / "level.navmesh"; }

    // Gives an empty string when the file cannot be opened.
    std::string Bytes() const {
        std::ifstream in(File(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Overwrite(const std::string& bytes) const {
        // Truncating matters for the shortened contents: without it the old tail could remain
        // behind them.
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    fs::path dir;
};

// Builds a world through the cache and says whether it read the kept mesh.
bool BuildThrough(NavWorld& world, const NavBuildInput& in, const fs::path& file) {
    std::string error;
    EXPECT_TRUE(world.Build(in, &error, file)) << error;
    return world.LastBuildStats().fromCache;
}

TEST(NavMeshCache, AKeptMeshGivesTheSamePathsAsABuiltOne) {
    CacheFolder folder;
    const NavBuildInput in = GroundWithBoxAndIsland();
    // The first world never sees the file, the second writes it and the third reads it.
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
    for (const auto& [from, to] : trips) {
        std::vector<glm::vec3> want, got;
        bool wantPartial = false, gotPartial = false;
        const bool found = built.FindPath(from, to, want, &wantPartial);
        // The reference's own answer is what counts, so a trip that fails on both meshes also
        // matches.
        EXPECT_EQ(kept.FindPath(from, to, got, &gotPartial), found);
        EXPECT_EQ(gotPartial, wantPartial);
        // Compared without a tolerance: the same mesh data must give the very same floats.
        EXPECT_EQ(got, want) << LogPoint(from) << " to " << LogPoint(to);
    }
    // Agents walk the same way on both.
    NavAgentParams p;
    const NavAgentId a = built.AddAgent({40, 0, 50}, p), b = kept.AddAgent({40, 0, 50}, p);
    built.SetDestination(a, {60, 0, 50});
    kept.SetDestination(b, {60, 0, 50});
    for (int i = 0; i < 120; ++i) {
        built.Update(1.0f / 60);
        kept.Update(1.0f / 60);
    }
    EXPECT_EQ(kept.Position(b), built.Position(a));
}

// A file that is not the mesh of this very input is rebuilt over, never used.
TEST(NavMeshCache, AStaleTornOrForeignFileIsRebuiltNotTrusted) {
    const NavBuildInput in = GroundWithBox();
    NavBuildInput moved = in;
    moved.obstacleBoxes[0].centre.x += 10;
    NavBuildInput otherSettings = in;
    otherSettings.settings.agentRadius = 1.0f;

    struct Case {
        const char* what;
        std::function<void(const CacheFolder&)> spoil;  // what happens to the kept file
        // Points at the inputs above, which outlive the table.
        const NavBuildInput* now;                       // the input of the next build
    };
    const Case cases[] = {
        {"an obstacle moved", [](const CacheFolder&) {}, &moved},
        {"a setting changed", [](const CacheFolder&) {}, &otherSettings},
        {"cut short", [](const CacheFolder& f) { f.Overwrite(f.Bytes().substr(0, 100)); }, &in},
        {"cut at the last byte",
         [](const CacheFolder& f) {
             // Nearly everything is still there, so a check of the file's beginning alone would
             // accept it.
             const std::string b = f.Bytes();
             f.Overwrite(b.substr(0, b.size() - 1));
         },
         &in},
        {"one byte in a tile flipped",
         [](const CacheFolder& f) {
             std::string b = f.Bytes();
             // Flips a single bit and keeps the size, so a length check cannot notice it.
             b[b.size() / 2] ^= 0x10;
             f.Overwrite(b);
         },
         &in},
        {"empty", [](const CacheFolder& f) { f.Overwrite(""); }, &in},
        {"some other file", [](const CacheFolder& f) { f.Overwrite("{\"not\": \"a mesh\"}"); },
         &in},
        {"a folder in its place",
         [](const CacheFolder& f) {
             fs::remove(f.File());
             // A folder can be neither read nor overwritten as a file, yet the build must still
             // succeed.
             fs::create_directories(f.File());
         },
         &in},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one path, as the test name is the same. The destructor clears it at the
        // end of each round, so no case inherits another's file.
        CacheFolder folder;
        NavWorld first;
        BuildThrough(first, in, folder.File());
        c.spoil(folder);

        NavWorld fresh, reference;
        EXPECT_FALSE(BuildThrough(fresh, *c.now, folder.File()));
        std::string error;
        ASSERT_TRUE(reference.Build(*c.now, &error)) << error;
        EXPECT_EQ(fresh.LastBuildStats().polygons, reference.LastBuildStats().polygons);
        std::vector<glm::vec3> want, got;
        // The trip crosses the box both where it stood (x 46 to 54) and where it was moved (x 56
        // to 64), so a path from the stale mesh would bend in the wrong place.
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

TEST(NavMeshCache, BadInputFailsWithoutTouchingTheKeptMesh) {
    CacheFolder folder;
    NavWorld world;
    BuildThrough(world, GroundWithBox(), folder.File());
    const std::string kept = folder.Bytes();
    NavBuildInput bad = GroundWithBox();
    // The ground has 6 indices; a seventh belongs to no triangle.
    bad.walkable.indices.push_back(0);
    std::string error;
    EXPECT_FALSE(world.Build(bad, &error, folder.File()));
    EXPECT_NE(error.find("not a whole number of triangles"), std::string::npos) << error;
    EXPECT_EQ(folder.Bytes(), kept);
    EXPECT_TRUE(world.IsBuilt()) << "the old mesh stays";
}

}  // namespace
}  // namespace platform
