#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/core/GameObject.h"

using platform::GameObject;
using platform::Transform;
using platform::Vector3;

namespace {

// Root > Mid > Leaf, each one unit further along x than its parent.
struct Chain {
    Chain() : root("Root") {
        auto m = std::make_unique<GameObject>("Mid");
        auto l = std::make_unique<GameObject>("Leaf");
        m->transform().SetLocalPosition({1, 0, 0});
        l->transform().SetLocalPosition({1, 0, 0});
        GameObject* madeMid = m.get();
        madeMid->AddChild(std::move(l));
        root.AddChild(std::move(m));
        mid = &madeMid->transform();
        leaf = mid->GetChild(0);
    }
    GameObject root;
    Transform* mid = nullptr;
    Transform* leaf = nullptr;
};

// What physics does with a body's object: it reads the version and pose once a step and keeps
// the version; a change anywhere up the chain must show as a new version, however the changes
// and the reads interleave.
TEST(Transform, PoseVersionChangesWithEveryMoveUpTheChain) {
    struct Case {
        const char* what;
        std::function<void(Chain&)> change;
        Vector3 leafAt;
    };
    const Case cases[] = {
        {"the root moves",
         [](Chain& c) {
             c.root.transform().SetPosition({5, 0, 0});
         },
         {7, 0, 0}},
        {"the root moves twice before anyone looks",
         [](Chain& c) {
             c.root.transform().SetPosition({5, 0, 0});
             c.root.transform().SetPosition({9, 0, 0});
         },
         {11, 0, 0}},
        {"the leaf is placed, then its parent moves before anyone looks",
         [](Chain& c) {
             c.leaf->SetPosition({3, 0, 0});
             c.mid->SetLocalPosition({2, 0, 0});
         },
         {4, 0, 0}},
        {"the middle turns, then the root moves",
         [](Chain& c) {
             c.mid->SetLocalEulerAngles({0, 90, 0});
             c.root.transform().SetPosition({0, 0, 1});
         },
         {1, 0, 0}},
        {"the root scales",
         [](Chain& c) {
             c.root.transform().SetLocalScale({2, 2, 2});
         },
         {4, 0, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Chain c;
        // A body synced by physics: its pose was set and the version kept, the pose not read.
        c.leaf->SetPosition({2, 0, 0});
        const uint64_t seen = c.leaf->poseVersion();
        EXPECT_EQ(c.leaf->poseVersion(), seen) << "reading again is no change";
        k.change(c);
        EXPECT_NE(c.leaf->poseVersion(), seen);
        const Vector3 at = c.leaf->position();
        EXPECT_NEAR(at.x, k.leafAt.x, 1e-5f);
        EXPECT_NEAR(at.y, k.leafAt.y, 1e-5f);
        EXPECT_NEAR(at.z, k.leafAt.z, 1e-5f);
        const uint64_t settled = c.leaf->poseVersion();
        EXPECT_EQ(c.leaf->poseVersion(), settled);
    }
}

TEST(Transform, AMoveElsewhereLeavesTheVersionAlone) {
    Chain c;
    auto other = std::make_unique<GameObject>("Other");
    Transform& sibling = c.root.AddChild(std::move(other))->transform();
    const uint64_t leafSeen = c.leaf->poseVersion();
    const uint64_t rootSeen = c.root.transform().poseVersion();
    sibling.SetPosition({4, 4, 4});
    c.leaf->SetLocalPosition(c.leaf->localPosition());  // a change below the root, not above
    EXPECT_EQ(c.root.transform().poseVersion(), rootSeen);
    EXPECT_NE(c.leaf->poseVersion(), leafSeen);
    const uint64_t midSeen = c.mid->poseVersion();
    sibling.SetPosition({5, 5, 5});
    EXPECT_EQ(c.mid->poseVersion(), midSeen);
    EXPECT_EQ(c.root.transform().poseVersion(), rootSeen);
}

}  // namespace
