#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/effects/RagdollController.h"
#include "game/effects/RegisterEffectsTypes.h"
#include "game/effects/StickmanMatSwapper.h"
#include "platform/physics/Joints.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/TempDir.h"
#include "support/CombatWorld.h"

using namespace game;
using namespace platform;
using testing_support::CombatWorld;

namespace {

// An enemy soldier from its prefab (the ragdoll prefab is its child) standing on walkable
// ground. Its navigation agent writes its place every frame, dead or alive.
class Ragdolls : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEffectsTypes(TypeRegistry::Global());
        platform::RegisterPhysicsTypes(TypeRegistry::Global());
        w.Ground(40);
        soldier = w.LoadPrefab("prefabs/units/soldier_enemy.json");
        ASSERT_NE(soldier, nullptr);
        GameObject* parts = soldier->Find("Ragdoll");
        ASSERT_NE(parts, nullptr);
        ragdoll = parts->GetComponent<RagdollController>();
        ASSERT_NE(ragdoll, nullptr);
        ragdoll->gameObject()->GetComponentsInChildren(joints);
        w.Frames(3);
    }

    // The joint gaps and how far any part is from the hips, now.
    float WidestGap() const {
        float gap = 0;
        for (const Joint* j : joints)
            gap = std::max(gap, glm::length(j->WorldAnchor() - j->ConnectedWorldAnchor()));
        return gap;
    }
    float FarthestPart() const {
        float far = 0;
        const Vector3 hips = ragdoll->mainRb->transform()->position();
        for (const Rigidbody* rb : ragdoll->Rigidbodies())
            far = std::max(far, Distance(rb->transform()->position(), hips));
        return far;
    }
    ::testing::AssertionResult Simulated(bool expected) const {
        for (const Rigidbody* rb : ragdoll->Rigidbodies())
            if (rb->isKinematic == expected)
                return ::testing::AssertionFailure() << rb->gameObject()->name;
        for (const Collider* c : ragdoll->Colliders())
            if (c->enabled() != expected)
                return ::testing::AssertionFailure() << c->gameObject()->name << "'s collider";
        return ::testing::AssertionSuccess();
    }

    CombatWorld w;
    GameObject* soldier = nullptr;
    RagdollController* ragdoll = nullptr;
    std::vector<Joint*> joints;
};

}  // namespace

TEST_F(Ragdolls, ALivingSoldiersPartsAreKinematicAndParked) {
    EXPECT_EQ(ragdoll->Rigidbodies().size(), 7u);
    EXPECT_EQ(ragdoll->CapsuleColliders().size(), 6u);
    EXPECT_EQ(ragdoll->Colliders().size(), 7u);
    EXPECT_TRUE(Simulated(false));
    EXPECT_EQ(ragdoll->mainRb, soldier->Find("Ragdoll/Hips")->GetComponent<Rigidbody>());
    // The soldier's own capsule is above the controller and stays on; every part is off, the
    // hips box too, but has its body, so its joints are made ahead from the rest pose.
    EXPECT_TRUE(soldier->GetComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(ragdoll->mainRb->GetComponent<BoxCollider>()->enabled());
    for (const Collider* c : ragdoll->Colliders()) EXPECT_NE(c->Body(), 0u);
    for (const Joint* j : joints) EXPECT_TRUE(j->IsCreated()) << j->gameObject()->name;

    // The figure walks with the soldier.
    soldier->transform().SetPosition({5, 0, 0});
    w.Frames(2);
    EXPECT_NEAR(ragdoll->mainRb->transform()->position().x, 5, 1e-4f);
}

TEST_F(Ragdolls, AKilledSoldierFallsInOnePiece) {
    ragdoll->ActivateRagdoll(true);
    EXPECT_TRUE(Simulated(true));
    float widest = 0;
    for (int i = 0; i < 60 * 4; ++i) {
        w.Frames(1);
        widest = std::max(widest, WidestGap());
    }
    for (const Joint* j : joints) EXPECT_TRUE(j->IsCreated()) << j->gameObject()->name;
    // Down on the ground, lying: the hips no higher than a part's width above it.
    const Vector3 hips = ragdoll->mainRb->transform()->position();
    EXPECT_LT(hips.y, 0.45f);
    EXPECT_LT(widest, 0.1f);
    EXPECT_LT(WidestGap(), 0.03f);
    EXPECT_LT(FarthestPart(), 1.0f);
    for (const Rigidbody* rb : ragdoll->Rigidbodies())
        EXPECT_GT(rb->transform()->position().y, 0) << rb->gameObject()->name;
}

// A splash throws a soldier's main body up at 45 m/s; the limbs come along and take their
// share: 3 of the figure's 12 kg were pushed, so it flies at about a quarter of that.
TEST_F(Ragdolls, AThrownRagdollStaysTogether) {
    ragdoll->ActivateRagdoll(true);
    w.Frames(2);
    ragdoll->mainRb->SetVelocity({10, 45, 0});
    float widest = 0;
    for (int i = 0; i < 60; ++i) {
        w.Frames(1);
        widest = std::max(widest, WidestGap());
        ASSERT_LT(FarthestPart(), 1.2f) << "after " << i << " frames";
    }
    EXPECT_NEAR(ragdoll->mainRb->transform()->position().y, 0.95f + 45 / 4.0f - 4.9f, 1.0f);
    EXPECT_LT(widest, 0.25f);
}

TEST_F(Ragdolls, SwitchedOffAfterAFallTheFigureStandsAgainAndCanFallAgain) {
    std::vector<Vector3> rest;
    for (const Rigidbody* rb : ragdoll->Rigidbodies()) rest.push_back(rb->transform()->position());
    ragdoll->ActivateRagdoll(true);
    w.Seconds(3);
    ragdoll->ActivateRagdoll(false);
    EXPECT_TRUE(Simulated(false));
    w.Frames(3);
    for (size_t i = 0; i < rest.size(); ++i)
        EXPECT_LT(Distance(ragdoll->Rigidbodies()[i]->transform()->position(), rest[i]), 1e-4f)
            << ragdoll->Rigidbodies()[i]->gameObject()->name;

    ragdoll->ActivateRagdoll(true);
    w.Seconds(3);
    EXPECT_LT(ragdoll->mainRb->transform()->position().y, 0.45f);
    EXPECT_LT(WidestGap(), 0.03f);
}

// The soldier prefab paints the ragdoll's parts: its swapper lists their renderers by path.
TEST(RagdollPrefab, ASoldiersSwapperPaintsTheRagdollParts) {
    RegisterEffectsTypes(TypeRegistry::Global());
    platform::RegisterPhysicsTypes(TypeRegistry::Global());
    CombatWorld w;
    platform::testing::TempDir dir;
    const std::filesystem::path real = w.assets.root();
    for (const char* path :
         {"prefabs/effects/soldier_ragdoll.json", "data/materials/stickman.json",
          "data/materials/hit.json", "data/materials/dead.json", "models/soldier_enemy.glb"}) {
        std::filesystem::create_directories((dir.Path() / path).parent_path());
        std::filesystem::copy_file(real / path, dir.Path() / path);
    }
    std::ofstream(dir.Path() / "prefabs/soldier.json") << R"({
        "name": "Soldier",
        "components": [{"type": "StickmanMatSwapper",
            "standardMaterial": "data/materials/stickman.json",
            "hittedMaterial": "data/materials/hit.json",
            "deadMaterial": "data/materials/dead.json",
            "meshRenderers": ["./Ragdoll/Hips", "./Ragdoll/Spine", "./Ragdoll/Head",
                              "./Ragdoll/ArmL", "./Ragdoll/ArmR", "./Ragdoll/LegL",
                              "./Ragdoll/LegR"]}],
        "children": [{"prefab": "prefabs/effects/soldier_ragdoll.json"}]
    })";
    AssetDatabase db(dir.Path(), TypeRegistry::Global());
    SceneLoader loader(db);
    std::string error;
    auto tree = loader.InstantiatePrefab("prefabs/soldier.json", &error);
    ASSERT_TRUE(tree) << error;
    GameObject* soldier = w.scene().AddRoot(std::move(tree));
    auto* swapper = soldier->GetComponent<StickmanMatSwapper>();
    ASSERT_EQ(swapper->meshRenderers.size(), 7u);
    w.Frames(1);
    swapper->SetDieMaterial();
    for (const MeshRenderer* r : swapper->meshRenderers)
        EXPECT_EQ(r->material, swapper->deadMaterial) << r->gameObject()->name;
    EXPECT_EQ(swapper->deadMaterial, db.Load<Material>("data/materials/dead.json"));
}

// What a soldier wears and carries outside the ragdoll's parts (caps, helmets, armour, packs,
// guns) falls with the body and lies on it, at the same place on its part as when the soldier
// stood; the rest pose puts it back where the prefab has it. The soldiers stand turned and
// away from the origin, so gear that ignored the part's turn would lie off the body.
TEST(RagdollGear, GearFallsWithItsPartAndComesBackWithTheRestPose) {
    RegisterEffectsTypes(TypeRegistry::Global());
    platform::RegisterPhysicsTypes(TypeRegistry::Global());
    struct Case {
        const char* prefab;
        const char* look;  // the rifleman's barrack level look to wear, if not the first
        size_t gear;       // pieces outside the parts
    };
    const Case cases[] = {{"prefabs/units/soldier_enemy.json", nullptr, 1},
                          {"prefabs/units/rifleman_friend.json", nullptr, 6},
                          {"prefabs/units/rifleman_friend.json", "Look2", 6},
                          {"prefabs/units/rocket_friend.json", nullptr, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefab) + (c.look ? c.look : ""));
        CombatWorld w;
        w.Ground(40);
        GameObject* soldier = w.LoadPrefab(c.prefab);
        ASSERT_NE(soldier, nullptr);
        soldier->transform().SetPosition({3, 0, -2});
        soldier->transform().SetEulerAngles({0, 90, 0});
        if (c.look) {
            soldier->Find("Ragdoll/Look0")->SetActive(false);
            soldier->Find(std::string("Ragdoll/") + c.look)->SetActive(true);
        }
        auto* ragdoll = soldier->Find("Ragdoll")->GetComponent<RagdollController>();
        w.Frames(3);
        ASSERT_EQ(ragdoll->GearCount(), c.gear);
        std::vector<Vector3> standing;
        std::vector<float> onPart;
        for (size_t i = 0; i < ragdoll->GearCount(); ++i) {
            standing.push_back(ragdoll->GearAt(i)->localPosition());
            onPart.push_back(Distance(ragdoll->GearAt(i)->position(),
                                      ragdoll->GearPart(i)->transform()->position()));
        }

        ragdoll->ActivateRagdoll(true);
        w.Seconds(3);
        std::vector<MeshRenderer*> shown;
        soldier->GetComponentsInChildren(shown);
        ASSERT_FALSE(shown.empty());
        for (const MeshRenderer* r : shown)
            EXPECT_LT(r->transform()->position().y, 0.8f) << r->gameObject()->name << " hangs";
        for (size_t i = 0; i < ragdoll->GearCount(); ++i)
            EXPECT_NEAR(Distance(ragdoll->GearAt(i)->position(),
                                 ragdoll->GearPart(i)->transform()->position()),
                        onPart[i], 1e-3f)
                << ragdoll->GearAt(i)->gameObject()->name;

        ragdoll->ActivateRagdoll(false);
        w.Frames(2);
        for (size_t i = 0; i < ragdoll->GearCount(); ++i)
            EXPECT_LT(Distance(ragdoll->GearAt(i)->localPosition(), standing[i]), 1e-5f)
                << ragdoll->GearAt(i)->gameObject()->name;
    }
}
