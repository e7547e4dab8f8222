/*
 * Builds navmeshes from small scenes and checks what comes out, first the build itself and then
 * the queries on it. The scenes are flat ground with a box, altered per test, so expected
 * positions follow from simple sums. Most tests build a world, stop if that fails, and then probe
 * it with nearest points, paths or rays. Distances are mostly measured from above and heights
 * apart, because the mesh lies up to a voxel over the ground. Failed builds are also checked to
 * leave the earlier mesh in use.
 */
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/navigation/NavTestScenes.h"
#include "platform/navigation/NavWorld.h"

namespace platform {
namespace {

using namespace navtest;

TEST(NavWorldBuild, GroundWithOneBoxBuildsOneTile) {
    NavWorld world;
    std::string error;
    ASSERT_TRUE(world.Build(GroundWithBox(), &error)) << error;
    EXPECT_TRUE(world.IsBuilt());
    const NavBuildStats& stats = world.LastBuildStats();
    EXPECT_EQ(stats.tiles, 1);
    EXPECT_GT(stats.polygons, 0);
    EXPECT_GT(stats.milliseconds, 0.0f);
    // One metre of padding around the ground; upwards the box reaches 3 m.
    EXPECT_FLOAT_EQ(stats.boundsMin.x, -1.0f);
    // The ground ends at 100, plus the metre of padding.
    EXPECT_FLOAT_EQ(stats.boundsMax.z, 101.0f);
    EXPECT_GE(stats.boundsMax.y, 3.0f);
}

TEST(NavWorldBuild, TiledGroundJoinsAcrossTileSeams) {
    NavBuildInput in = GroundWithBox();
    in.settings.tileSize = 16.0f;
    NavWorld world;
    std::string error;
    ASSERT_TRUE(world.Build(in, &error)) << error;
    EXPECT_GT(world.LastBuildStats().tiles, 1);
    // From corner to corner the path crosses many seams; it must reach the end, and about as
    // straight as the line (the search runs over polygons, so a bend at a tile corner is fine).
    const glm::vec3 from{5, 0, 5}, to{95, 0, 20};
    std::vector<glm::vec3> corners;
    // Starts as true, so the check below also proves that the call wrote it.
    bool partial = true;
    ASSERT_TRUE(world.FindPath(from, to, corners, &partial));
    EXPECT_FALSE(partial);
    // If a seam were not joined, the path would end at the last tile it could reach, far from the
    // goal.
    EXPECT_NEAR(Across(corners.back(), to), 0.0f, 0.01f);
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) length += Across(corners[i - 1], corners[i]);
    // The straight line is about 91.2 m, so the path may be at most about 93.1 m long. The line
    // passes the box well clear, at z 12 to 13 against 46, so no detour is needed.
    EXPECT_LT(length, 1.02f * Across(from, to));
}

TEST(NavWorldBuild, RefusesBadInputAndKeepsTheOldMesh) {
    struct Case {
        const char* name;
        std::function<void(NavBuildInput&)> spoil;
        // A fragment the error text must contain, so a case cannot pass by failing for another
        // cause.
        const char* reason;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"no walkable triangles", [](NavBuildInput& in) { in.walkable = {}; }, "no triangles"},
        {"index count not a multiple of 3",
         [](NavBuildInput& in) { in.walkable.indices.push_back(0); }, "not a whole number"},
        {"index past the vertices", [](NavBuildInput& in) { in.walkable.indices[4] = 9; },
         "past its 4 vertices"},
        {"vertex not finite", [nan](NavBuildInput& in) { in.walkable.vertices[2].y = nan; },
         "not finite"},
        {"zero cell size", [](NavBuildInput& in) { in.settings.cellSize = 0.0f; }, "cellSize"},
        {"vertical slope", [](NavBuildInput& in) { in.settings.maxSlope = 90.0f; }, "maxSlope"},
        {"agent shorter than three cells",
         [](NavBuildInput& in) { in.settings.agentHeight = 0.5f; }, "agentHeight"},
        {"tiny tiles", [](NavBuildInput& in) { in.settings.tileSize = 1.0f; }, "tileSize"},
        {"flat box", [](NavBuildInput& in) { in.obstacleBoxes[0].halfExtents.y = 0.0f; },
         "obstacle box 0"},
        {"broken obstacle mesh",
         [](NavBuildInput& in) {
             in.obstacleMeshes.push_back(BoxMesh(kBoxCentre, kBoxHalf));
             // The box mesh has 8 vertices, so 100 is out of range.
             in.obstacleMeshes[0].indices[0] = 100;
         },
         "obstacle mesh 0"},
        {"floor facing down",
         [](NavBuildInput& in) {
             // Swapping two corners of a triangle reverses its winding: 0, 1, 2 becomes 0, 2, 1
             // and the face looks down. Both triangles need it, or half the ground would stay
             // walkable.
             std::swap(in.walkable.indices[1], in.walkable.indices[2]);
             std::swap(in.walkable.indices[4], in.walkable.indices[5]);
         },
         "nothing is walkable"},
        {"floor buried under an obstacle",
         [](NavBuildInput& in) {
             // Covers x and z from -10 to 110 and y from -1 to 1, so the whole floor is inside it.
             // Its top gives no floor either, as obstacles are not walkable.
             in.obstacleBoxes.push_back({{50, 0, 50}, {60, 1, 60}, 0.0f});
         },
         "nothing is walkable"},
    };
    // One world serves all cases, so each refusal must leave the mesh intact for the next one too.
    NavWorld world;
    std::string error;
    ASSERT_TRUE(world.Build(GroundWithBox(), &error)) << error;
    const int polygons = world.LastBuildStats().polygons;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavBuildInput in = GroundWithBox();
        c.spoil(in);
        // Keeps the message of the previous case from satisfying the checks.
        error.clear();
        EXPECT_FALSE(world.Build(in, &error));
        // Searching backwards from position 0 can only match at the very start, so this tests the
        // prefix.
        EXPECT_EQ(error.rfind("Navigation build: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(world.IsBuilt());
        EXPECT_EQ(world.LastBuildStats().polygons, polygons);
        EXPECT_TRUE(world.NearestPoint({10, 0, 10}, nullptr));
    }
}

TEST(NavWorldBuild, UnbuiltWorldAnswersNothing) {
    NavWorld world;
    LogCapture log;
    // Holds a point beforehand, so finding it empty later shows that a failed search clears it.
    std::vector<glm::vec3> corners{{1, 2, 3}};
    EXPECT_FALSE(world.IsBuilt());
    EXPECT_FALSE(world.NearestPoint({10, 0, 10}, nullptr));
    EXPECT_FALSE(world.FindPath({10, 0, 10}, {20, 0, 20}, corners));
    EXPECT_TRUE(corners.empty());
    EXPECT_TRUE(world.AddAgent({10, 0, 10}, {}).IsNone());
    EXPECT_TRUE(log.Contains("no navmesh is built"));
    // Nothing to compare: updating without a mesh just has to return.
    world.Update(0.1f);
}

// Each obstacle shape at the spot of the box; every probe must land on the ground beside it.
TEST(NavWorldBuild, ObstaclesAreNeverWalkable) {
    struct Shape {
        const char* name;
        std::function<void(NavBuildInput&)> add;
        // The footprint that the found points are measured against.
        glm::vec3 centre, half;
    };
    const Shape shapes[] = {
        {"box", [](NavBuildInput&) {}, kBoxCentre, kBoxHalf},
        // The closed surface leaves 3 m of air inside, room enough for an agent, so the ground
        // under it would be an island if only the surface were voxelised.
        {"closed mesh",
         [](NavBuildInput& in) {
             in.obstacleBoxes.clear();
             in.obstacleMeshes.push_back(BoxMesh(kBoxCentre, kBoxHalf));
         },
         kBoxCentre, kBoxHalf},
        // Lower than the climb height, so only its obstacle mark keeps it off the mesh.
        {"kerb",
         [](NavBuildInput& in) {
             // Its top is at 0.15 + 0.15 = 0.3 m, just beyond the height tolerance of 0.25 m, so a
             // point on it would still be told from the ground.
             in.obstacleBoxes[0] = {{50, 0.15f, 50}, {4, 0.15f, 4}, 0.0f};
         },
         {50, 0.15f, 50},
         {4, 0.15f, 4}},
    };
    const glm::vec3 probes[] = {
        {50, 4, 50},  // above the top's centre
        {53, 4, 53},  // above the top, near a corner
        {50, 0, 50},  // in the ground under it
    };
    for (const auto& shape : shapes) {
        NavBuildInput in = GroundWithBox();
        shape.add(in);
        NavWorld world;
        std::string error;
        ASSERT_TRUE(world.Build(in, &error)) << shape.name << ": " << error;
        for (const auto& probe : probes) {
            SCOPED_TRACE(std::string(shape.name) + " probed at " + LogPoint(probe));
            glm::vec3 p;
            // From the centre the nearest ground is about 4.5 m to the side, half the box plus the
            // agent radius, and the default search must reach that far.
            ASSERT_TRUE(world.NearestPoint(probe, &p));
            EXPECT_NEAR(p.y, 0.0f, kHeightTolerance);
            // The ground keeps the agent radius (0.5 m) off the sides, give or take a cell.
            EXPECT_GE(OutsideFootprint(p, shape.centre, shape.half), 0.5f - 0.5f * 0.5f);
        }
    }
}

TEST(NavWorldBuild, GroundUnderAHighObstacleStaysWalkable) {
    NavBuildInput in = GroundWithBox();
    // Its underside is 3 m up, over the 2 m agent height.
    in.obstacleMeshes.push_back(BoxMesh({20, 3.5f, 20}, {3, 0.5f, 3}));
    NavWorld world;
    std::string error;
    ASSERT_TRUE(world.Build(in, &error)) << error;
    glm::vec3 p;
    ASSERT_TRUE(world.NearestPoint({20, 0, 20}, &p));
    // No sideways shift: the ground right under the slab is itself part of the mesh.
    EXPECT_NEAR(Across(p, {20, 0, 20}), 0.0f, 0.01f);
    EXPECT_NEAR(p.y, 0.0f, kHeightTolerance);
    // The probe is half a metre above the slab's top at y = 4, yet the answer must be the ground
    // far below.
    ASSERT_TRUE(world.NearestPoint({20, 4.5f, 20}, &p));
    EXPECT_NEAR(p.y, 0.0f, kHeightTolerance);
}

TEST(NavWorldBuild, YawTurnsTheBoxTowardsMinusZ) {
    NavBuildInput in = GroundWithBox();
    // A 20 m long, 1 m thick wall turned 30 degrees.
    in.obstacleBoxes[0] = {{50, 1.5f, 50}, {10, 1.5f, 0.5f}, 30.0f};
    NavWorld world;
    std::string error;
    ASSERT_TRUE(world.Build(in, &error)) << error;
    const float c = std::cos(glm::radians(30.0f)), s = std::sin(glm::radians(30.0f));
    // Seven metres along the wall, at about (56.1, 46.5). The mirrored point is at about (56.1,
    // 53.5), some 6 m from the wall. A turn the other way would swap the two results.
    const glm::vec3 onWall = glm::vec3(50, 0, 50) + 7.0f * glm::vec3(c, 0, -s);
    const glm::vec3 mirrored = glm::vec3(50, 0, 50) + 7.0f * glm::vec3(c, 0, s);
    glm::vec3 p;
    ASSERT_TRUE(world.NearestPoint(onWall, &p));
    // Half the wall's thickness plus the agent radius makes 1 m; the rest is slack for the voxels.
    EXPECT_GT(Across(p, onWall), 0.9f);
    ASSERT_TRUE(world.NearestPoint(mirrored, &p));
    EXPECT_NEAR(Across(p, mirrored), 0.0f, 0.01f);
}

TEST(NavWorldQuery, NearestPointSnapsWithinTheSearchBox) {
    struct Case {
        const char* name;
        glm::vec3 from;
        glm::vec3 halfExtents;
        bool found;
        // Read only when a point is expected.
        glm::vec3 want;
    };
    // These are half extents. From x = 103 the box reaches back to 95 and takes in the mesh; from
    // 120 it reaches only 112, beyond the ground's end at 100.
    const glm::vec3 standard{8, 8, 8};
    const Case cases[] = {
        {"above the ground", {20, 1.5f, 20}, standard, true, {20, 0, 20}},
        {"under the ground", {20, -1, 20}, standard, true, {20, 0, 20}},
        {"past the edge", {103, 0, 70}, standard, true, {kEdgeX, 0, 70}},
        {"past the search box", {120, 0, 70}, standard, false, {}},
        {"past a small search box", {103, 0, 70}, {1, 1, 1}, false, {}},
    };
    NavWorld world;
    std::string error;
    ASSERT_TRUE(world.Build(GroundWithBox(), &error)) << error;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        glm::vec3 p{-1.0f};
        ASSERT_EQ(world.NearestPoint(c.from, c.halfExtents, &p), c.found);
        if (!c.found) continue;
        EXPECT_NEAR(Across(p, c.want), 0.0f, kEdgeSlack);
        EXPECT_NEAR(p.y, 0.0f, kHeightTolerance);
    }
}

TEST(NavWorldQuery, FindPathGoesAroundTheBox) {
    NavWorld world;
    std::string error;
    ASSERT_TRUE(world.Build(GroundWithBox(), &error)) << error;
    std::vector<glm::vec3> corners;
    bool partial = true;
    ASSERT_TRUE(world.FindPath({40, 0, 50}, {60, 0, 50}, corners, &partial));
    EXPECT_FALSE(partial);
    // A straight path has two corners, so a way round needs at least one more.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(Across(corners.front(), {40, 0, 50}), 0.0f, 0.01f);
    EXPECT_NEAR(Across(corners.back(), {60, 0, 50}), 0.0f, 0.01f);
    float length = 0.0f;
    for (size_t i = 1; i < corners.size(); ++i) {
        length += Across(corners[i - 1], corners[i]);
        // Walks each leg in twentieths, since both ends of a leg can be clear while its middle
        // cuts the box.
        for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
            const glm::vec3 p = glm::mix(corners[i - 1], corners[i], t);
            EXPECT_GE(OutsideFootprint(p, kBoxCentre, kBoxHalf), 0.25f) << LogPoint(p);
        }
    }
    // Round the box's side: at least the two 4.5 m legs of each half, longer than straight.
    EXPECT_GT(length, 2.0f * std::sqrt(10.0f * 10.0f + 4.5f * 4.5f) - 0.5f);
    // Keeping half a metre off the box takes two legs of about 7.1 m and one of 9 m, 23.2 m in
    // all. This leaves room for voxel steps but not for a wide detour.
    EXPECT_LT(length, 26.0f);

    // The vector is refilled, not appended to.
    const size_t capacity = corners.capacity();
    ASSERT_TRUE(world.FindPath({10, 0, 10}, {20, 0, 10}, corners));
    EXPECT_EQ(corners.size(), 2u);
    // The earlier path had at least three corners, so two fit in the storage already there and the
    // capacity must not change.
    EXPECT_EQ(corners.capacity(), capacity);

    EXPECT_FALSE(world.FindPath({300, 0, 300}, {20, 0, 10}, corners));
    EXPECT_TRUE(corners.empty());
}

TEST(NavWorldQuery, FindPathToAnIslandEndsAtTheNearestReachablePoint) {
    NavWorld world;
    std::string error;
    ASSERT_TRUE(world.Build(GroundWithBoxAndIsland(), &error)) << error;
    std::vector<glm::vec3> corners;
    bool partial = false;
    // A path that cannot reach its goal still counts as found; only the flag tells the difference.
    ASSERT_TRUE(world.FindPath({80, 0, 50}, {115, 0, 50}, corners, &partial));
    EXPECT_TRUE(partial);
    EXPECT_NEAR(corners.back().x, kEdgeX, kEdgeSlack);
    EXPECT_NEAR(corners.back().z, 50.0f, 0.5f);
}

TEST(NavWorldQuery, RaycastStopsAtTheBoxEdge) {
    NavWorld world;
    std::string error;
    ASSERT_TRUE(world.Build(GroundWithBox(), &error)) << error;
    NavRaycastHit hit;
    ASSERT_TRUE(world.Raycast({40, 0, 50}, {60, 0, 50}, &hit));
    // The box side is at x = 46, the mesh edge half a metre before it.
    EXPECT_NEAR(hit.position.x, 45.5f, 0.5f);
    EXPECT_NEAR(hit.position.z, 50.0f, 0.01f);
    EXPECT_NEAR(hit.position.y, 0.0f, kHeightTolerance);
    // The fraction is the share of the 20 m ray covered: a stop at x = 45.5 gives 5.5 / 20 =
    // 0.275.
    EXPECT_NEAR(hit.fraction, (hit.position.x - 40.0f) / 20.0f, 0.01f);
    // The normal points out of the box, back against the ray.
    EXPECT_NEAR(hit.normal.x, -1.0f, 0.01f);

    // At z = 20 nothing is in the way. The hit is filled in even so, with the ray's end and a
    // fraction of 1.
    EXPECT_FALSE(world.Raycast({40, 0, 20}, {60, 0, 20}, &hit));
    EXPECT_FLOAT_EQ(hit.fraction, 1.0f);
    EXPECT_NEAR(Across(hit.position, {60, 0, 20}), 0.0f, 0.01f);

    // A start with no mesh near it counts as blocked at once.
    EXPECT_TRUE(world.Raycast({300, 0, 300}, {20, 0, 20}, &hit));
    EXPECT_FLOAT_EQ(hit.fraction, 0.0f);
}

}  // namespace
}  // namespace platform
