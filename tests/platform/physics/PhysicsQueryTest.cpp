/*
 * Checks raycasts and sphere overlaps against distances, normals and body ids worked out by hand.
 * Bodies are made through PhysicsTestContext and the queries go straight to its world. Except in
 * the last test no step runs first, so a body has to be found as soon as it is created. Where only
 * the query varies, the cases share one world; where the shape under the ray varies, each case
 * builds its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "PhysicsTestContext.h"

namespace platform::physics {

namespace {

// Along +x from the origin: a trigger at 5, a disabled box at 3, boxes at 10 (layer 1) and 20
// (layer 2), each 1 m wide, so their near faces are at 9.5 and 19.5.
struct RayRange {
    PhysicsTestContext c;
    BodyId trigger, disabled, near, far;

    // The trigger and the disabled box stand in the way of a ray from the origin. If they were not
    // skipped, it would stop at 2.5 (disabled box) or 4 (trigger) instead of 9.5.
    RayRange() {
        trigger = c.CreateSphereTrigger({5, 0, 0}, 1.0f);
        disabled = c.CreateBox({3, 0, 0}, {1, 1, 1}, MotionType::Static);
        c.World().SetEnabled(disabled, false);
        near = c.CreateBox({10, 0, 0}, {1, 1, 1}, MotionType::Static, 1);
        far = c.CreateBox({20, 0, 0}, {1, 1, 1}, MotionType::Kinematic, 2);
    }
};

}  // namespace

TEST(PhysicsQuery, RaycastFindsTheNearestSolidWithinLengthAndMask) {
    RayRange r;
    struct Case {
        const char* name;
        glm::vec3 origin, direction;
        float maxDistance;
        uint32_t mask;
        BodyId expected;
        float distance;
    };
    // Lengths 9.45 and 9.55 bracket the near face at 9.5. From x = 30 backwards the ray meets the
    // far box's back face at 20.5, again 9.5 away. From x = 10 it must ignore the box it starts in
    // and travel 19.5 - 10 = 9.5. The boxes reach 0.5 from the axis, so 0.499 hits and 0.501
    // misses.
    const Case cases[] = {
        {"nearest past trigger and disabled box",
         {0, 0, 0},
         {1, 0, 0},
         100,
         kAllLayers,
         r.near,
         9.5f},
        {"stops short of the face", {0, 0, 0}, {1, 0, 0}, 9.45f, kAllLayers, {}, 0},
        {"just reaches the face", {0, 0, 0}, {1, 0, 0}, 9.55f, kAllLayers, r.near, 9.5f},
        {"mask skips the near layer", {0, 0, 0}, {1, 0, 0}, 100, LayerBit(2), r.far, 19.5f},
        {"mask with no body", {0, 0, 0}, {1, 0, 0}, 100, LayerBit(7), {}, 0},
        {"direction is normalised", {0, 0, 0}, {4, 0, 0}, 100, kAllLayers, r.near, 9.5f},
        {"backwards from behind", {30, 0, 0}, {-1, 0, 0}, 100, kAllLayers, r.far, 9.5f},
        {"starts inside the near box", {10, 0, 0}, {1, 0, 0}, 100, kAllLayers, r.far, 9.5f},
        {"grazes the near box's edge",
         {0, 0.499f, 0.499f},
         {1, 0, 0},
         100,
         kAllLayers,
         r.near,
         9.5f},
        {"passes just over both boxes", {0, 0.501f, 0}, {1, 0, 0}, 100, kAllLayers, {}, 0},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 100, kAllLayers, {}, 0},
    };
    for (const Case& tc : cases) {
        RayHit hit;
        const bool any =
            r.c.World().Raycast(tc.origin, tc.direction, tc.maxDistance, tc.mask, &hit);
        ASSERT_EQ(any, bool(tc.expected)) << tc.name;
        if (!any) continue;
        EXPECT_EQ(hit.body, tc.expected) << tc.name;
        EXPECT_EQ(hit.user, r.c.World().GetUser(tc.expected)) << tc.name;
        EXPECT_NEAR(hit.distance, tc.distance, 1e-4f) << tc.name;
        // The miss check above has to come first: normalising the zero direction would divide by
        // zero.
        const glm::vec3 dir = glm::normalize(tc.direction);
        EXPECT_LT(glm::distance(hit.point, tc.origin + dir * tc.distance), 1e-4f) << tc.name;
        // These rays meet their faces head on, so the normal is the reversed direction. A slanted
        // ray added to the table would need an expected normal of its own.
        EXPECT_LT(glm::distance(hit.normal, -dir), 1e-4f) << tc.name;
    }
    EXPECT_TRUE(r.c.World().Raycast({0, 0, 0}, {1, 0, 0}, 100, kAllLayers, nullptr));
}

TEST(PhysicsQuery, RaycastIsExactOnEveryConvexShape) {
    const glm::quat id(1, 0, 0, 0);
    // A turn of 45 degrees (pi / 4) about y points a vertical edge of the box at the ray, half a
    // diagonal, 0.7071, before its centre.
    const glm::quat turned = glm::angleAxis(0.785398163f, glm::vec3(0, 1, 0));
    struct Case {
        const char* name;
        ShapeDesc shape;
        glm::quat rotation;
        float rayHeight;  // the ray runs along +x at this y, towards the shape at x = 10
        bool hits;
        float distance;
        glm::vec3 normal;
    };
    // At height 0.6 the unit sphere's surface lies sqrt(1 - 0.36) = 0.8 before its centre, giving
    // 9.2. The capsule's height of 3 includes its caps, so the upper cap is centred at y = 1: a
    // ray at 1.3 passes 0.3 above that and hits sqrt(0.25 - 0.09) = 0.4 early, at 9.6. The tip is
    // at 1.5.
    const Case cases[] = {
        {"sphere off centre", ShapeDesc::Sphere(1), id, 0.6f, true, 9.2f, {-0.8f, 0.6f, 0}},
        {"sphere missed", ShapeDesc::Sphere(1), id, 1.01f, false, 0, {}},
        {"capsule side", ShapeDesc::Capsule(0.5f, 3), id, 0.5f, true, 9.5f, {-1, 0, 0}},
        {"capsule cap", ShapeDesc::Capsule(0.5f, 3), id, 1.3f, true, 9.6f, {-0.8f, 0.6f, 0}},
        {"capsule over the tip", ShapeDesc::Capsule(0.5f, 3), id, 1.51f, false, 0, {}},
        {"turned box edge",
         ShapeDesc::Box({1, 1, 1}),
         turned,
         0.0f,
         true,
         10 - 0.70710678f,
         {-0.70710678f, 0, -0.70710678f}},
    };
    for (const Case& tc : cases) {
        // A fresh world per case, since the shapes would otherwise pile up at x = 10.
        PhysicsTestContext c;
        BodyDesc desc;
        desc.shape = tc.shape;
        desc.position = {10, 0, 0};
        desc.rotation = tc.rotation;
        c.Create(desc);
        RayHit hit;
        ASSERT_EQ(c.World().Raycast({0, tc.rayHeight, 0}, {1, 0, 0}, 20, kAllLayers, &hit), tc.hits)
            << tc.name;
        if (!tc.hits) continue;
        EXPECT_NEAR(hit.distance, tc.distance, 1e-4f) << tc.name;
        // An edge has no single normal; either face's will do.
        if (tc.shape.type != ShapeType::Box)
            EXPECT_LT(glm::distance(hit.normal, tc.normal), 1e-4f) << tc.name;
    }
}

TEST(PhysicsQuery, RaycastHitsMeshesFromEitherSide) {
    PhysicsTestContext c;
    const std::array<glm::vec3, 3> v = {glm::vec3(-5, 0, -5), glm::vec3(5, 0, -5),
                                        glm::vec3(0, 0, 5)};
    const std::array<uint32_t, 3> i = {0, 1, 2};
    BodyDesc desc;
    desc.shape = ShapeDesc::Mesh(v, i);
    desc.position = {0, 1, 0};
    const BodyId mesh = c.Create(desc);
    // The mesh lies at y = 1, so both starts are 4 away and their directions have length 4. A
    // distance given as a fraction of the direction would come out as 1 and fail. The normal has
    // to face the side the ray came from.
    for (float from : {5.0f, -3.0f}) {
        RayHit hit;
        ASSERT_TRUE(c.World().Raycast({0, from, 0}, {0, 1 - from, 0}, 10, kAllLayers, &hit));
        EXPECT_EQ(hit.body, mesh);
        EXPECT_NEAR(hit.distance, std::fabs(from - 1), 1e-3f);
        EXPECT_NEAR(hit.normal.y, from > 1 ? 1.0f : -1.0f, 1e-4f);
    }
}

TEST(PhysicsQuery, OverlapSphereIsExactAndSkipsTriggersAndDisabledBodies) {
    PhysicsTestContext c;
    // Query sphere of radius 2 at the origin against bodies placed on the boundary.
    const float d = std::sqrt(0.5f);
    struct Placed {
        const char* name;
        ShapeDesc shape;
        glm::vec3 position;
        bool expected;
        BodyId id;
    };
    // Radii 2 and 0.5 touch at 2.5, hence 2.49 and 2.51. For the boxes, d is the x and z share of
    // a diagonal unit: the nearest vertical edge sits 1.99 or 2.01 from the origin, and adding the
    // half width 0.5 gives the box centre.
    Placed placed[] = {
        {"sphere touching", ShapeDesc::Sphere(0.5f), {2.49f, 0, 0}, true, {}},
        {"sphere apart", ShapeDesc::Sphere(0.5f), {0, 2.51f, 0}, false, {}},
        {"capsule side", ShapeDesc::Capsule(0.5f, 3), {0, 0, -2.49f}, true, {}},
        {"box corner in",
         ShapeDesc::Box({1, 1, 1}),
         {-(1.99f * d + 0.5f), 0, 1.99f * d + 0.5f},
         true,
         {}},
        {"box corner out",
         ShapeDesc::Box({1, 1, 1}),
         {2.01f * d + 0.5f, 0, 2.01f * d + 0.5f},
         false,
         {}},
    };
    // Filled in creation order and compared as a whole, so the test relies on a new world giving
    // ascending ids and on the query sorting its hits.
    std::vector<BodyId> expected;
    for (Placed& p : placed) {
        BodyDesc desc;
        desc.shape = p.shape;
        desc.position = p.position;
        p.id = c.Create(desc);
        if (p.expected) expected.push_back(p.id);
    }
    // Both sit at the centre of the query, so distance cannot be what keeps them out.
    const BodyId trigger = c.CreateSphereTrigger({0, 0, 0}, 1.0f);
    const BodyId disabled = c.CreateSphere({0, 0, 0}, 1.0f, MotionType::Dynamic);
    c.World().SetEnabled(disabled, false);

    std::vector<BodyId> hits = {trigger};  // stale content is cleared
    c.World().OverlapSphere({0, 0, 0}, 2.0f, kAllLayers, hits);
    EXPECT_EQ(hits, expected);
    for (const Placed& p : placed)
        EXPECT_EQ(std::count(hits.begin(), hits.end(), p.id), p.expected ? 1 : 0) << p.name;
    EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end()));

    // The layer change has to show in the next query without a step. The two masks split the
    // bodies between them: one finds just the moved sphere, the other the remaining two.
    c.World().SetLayer(placed[0].id, 3);
    c.World().OverlapSphere({0, 0, 0}, 2.0f, LayerBit(3), hits);
    EXPECT_EQ(hits, std::vector<BodyId>{placed[0].id});
    c.World().OverlapSphere({0, 0, 0}, 2.0f, kAllLayers & ~LayerBit(3), hits);
    EXPECT_EQ(hits.size(), expected.size() - 1);
}

TEST(PhysicsQuery, QueriesSeeAPoseAsSoonAsItIsSet) {
    PhysicsTestContext c;
    const BodyId box = c.CreateBox({0, 0, 0}, {1, 1, 1}, MotionType::Static);
    // Stepping first lets the world take in the old pose; no step follows SetPose, so a query
    // still working from the old pose would fail below.
    c.Step();
    c.World().SetPose(box, {40, 0, 0}, glm::quat(1, 0, 0, 0));
    std::vector<BodyId> hits;
    c.World().OverlapSphere({40, 0, 0}, 0.1f, kAllLayers, hits);
    EXPECT_EQ(hits, std::vector<BodyId>{box});
    EXPECT_TRUE(c.World().Raycast({30, 0, 0}, {1, 0, 0}, 20, kAllLayers, nullptr));
    // This ray crosses the origin, where the box used to be, and ends at x = 10.
    EXPECT_FALSE(c.World().Raycast({-10, 0, 0}, {1, 0, 0}, 20, kAllLayers, nullptr));
}

}  // namespace platform::physics
