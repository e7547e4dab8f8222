/*
 * Checks how bots' weapons pick muzzles, aim points, sides and projectile pools, and what the
 * battering ram smashes. The fixture sets up two pools of slow projectiles and builds weapons in a
 * bare world, so a test can fire, find the shots among the scene's roots and read back what they
 * were given. Shots are mostly inspected before another frame runs, while they are still near
 * their muzzles; the splash and rocket landing tests instead step time until the shots come down.
 * A rocket launcher takes its aim from SetTargetForRocket, which therefore comes before Shoot.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/combat/Projectile.h"
#include "game/units/BaseBotAI.h"
#include "game/units/BaseWeapon.h"
#include "game/units/BatteringRam.h"
#include "game/units/RocketLauncher.h"
#include "game/units/ShootPoint.h"
#include "game/units/Tower.h"
#include "game/units/TriggerArea.h"
#include "game/units/WeaponManager.h"
#include "game/weapons/WeaponWorld.h"

using namespace game;
using namespace platform;
using testing_support::Dummy;
using testing_support::WeaponWorld;

namespace {

// A soldier-like bot: the one kind of bot a ram can smash.
class SmashableBot : public BaseRangeAI, public ISmashable {
public:
    // A count rather than a flag, so that a ram smashing the same bot twice during the frames it
    // stays in contact can be told from a single smash.
    int smashed = 0;
    void GetSmash() override { ++smashed; }
};

// Slow straight shots and slow arcs (10 units per second, a 1.5-unit splash) in pools "Line"
// and "Arc"; weapons are built with their muzzles before they go live.
class BotWeapons : public ::testing::Test {
protected:
    // Both pools get the address of the one data member, so the speed and splash that the tests
    // calculate with are those the projectiles were set up with.
    void SetUp() override {
        data.speed = 10;
        data.flyAngle = 3;
        data.damageRange = 1.5f;
        w.ProjectilePool("Line", "prefabs/projectiles/automat_bullet.json", &data);
        w.ProjectilePool("Arc", "prefabs/projectiles/rocket.json", &data);
    }
    // A weapon at `at` facing north with muzzles at these local points; a muzzle on an
    // inactive object is not one.
    template <class W = BaseWeapon>
    W* Weapon(const Vector3& at, std::initializer_list<Vector3> muzzles,
              bool withInactive = false) {
        GameObject* o = w.Make("Weapon", nullptr, false);
        o->transform().SetPosition(at);
        auto* weapon = o->AddComponent<W>();
        for (const Vector3& m : muzzles) {
            GameObject* p = w.Make("Muzzle", o);
            p->transform().SetLocalPosition(m);
            p->AddComponent<ShootPoint>();
        }
        if (withInactive) w.Make("Spare", o, false)->AddComponent<ShootPoint>();
        o->SetActive(true);
        return weapon;
    }
    // Looks at scene roots only and skips projectiles that are not flying. The order is that of
    // the roots, so callers must not take it for the order of firing or of the muzzles.
    std::vector<Projectile*> Flying() {
        std::vector<Projectile*> out;
        for (const auto& root : w.scene().Roots())
            if (auto* p = root->GetComponent<Projectile>(); p && p->IsFlying()) out.push_back(p);
        return out;
    }

    WeaponWorld w;
    ProjectileData data;
};

}  // namespace

TEST_F(BotWeapons, OneShotPerActiveMuzzleAllAtOnePoint) {
    // The last argument adds a fourth ShootPoint on an inactive child, so the count of three below
    // shows that it was left out.
    BaseWeapon* weapon = Weapon({0, 1, 0}, {{-1, 0, 0}, {0, 0, 0.5f}, {1, 0, 0}}, true);
    w.Frames(1);
    ASSERT_EQ(weapon->shootPoints.size(), 3u);
    const Vector3 target{0, 1, 20};
    weapon->Shoot(EntityType::Friend, "Line", target, 6);
    std::vector<Projectile*> shots = Flying();
    ASSERT_EQ(shots.size(), 3u);
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(shots[i]->TargetPoint(), target);
        EXPECT_EQ(shots[i]->TargetType(), EntityType::Friend);
        EXPECT_EQ(shots[i]->DamagePoints(), 6);
        EXPECT_EQ(shots[i]->PoolName(), "Line");
    }
    // Each from its own muzzle (the first step of the flight is already behind it).
    for (ShootPoint* m : weapon->shootPoints) {
        // Neighbouring muzzles stand about 1.12 units apart (1 across, 0.5 forward). With a
        // frame's step well below half of that, a shot can be near one muzzle only, so three shots
        // near three muzzles means one from each.
        float nearest = 1e9f;
        for (Projectile* p : shots)
            nearest =
                std::min(nearest, Distance(p->transform()->position(), m->transform()->position()));
        EXPECT_LT(nearest, data.speed * w.kFrame + 1e-4f);
    }
}

TEST_F(BotWeapons, APausedGameStopsPlainWeaponsButNotRocketVolleys) {
    BaseWeapon* plain = Weapon({-5, 1, 0}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    RocketLauncher* rockets = Weapon<RocketLauncher>({5, 1, 0}, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    w.Frames(1);
    w.Pause().SetPause(true);
    // The launcher's aim has to be set beforehand, because its rockets fly to this point and not
    // to the one passed to Shoot.
    rockets->SetTargetForRocket({5, 0, 20}, 1);
    plain->Shoot(EntityType::Friend, "Line", {-5, 1, 20}, 1);
    EXPECT_EQ(w.InFlight("Line"), 0);
    rockets->Shoot(EntityType::Friend, "Arc", {0, 0, 0}, 1);
    EXPECT_EQ(w.InFlight("Arc"), 3);
    w.Pause().SetPause(false);
    // No frame has run since the refused call, and the count below is 3 rather than 6: a shot
    // asked for during a pause is dropped, not kept for later.
    plain->Shoot(EntityType::Friend, "Line", {-5, 1, 20}, 1);
    EXPECT_EQ(w.InFlight("Line"), 3);
}

TEST_F(BotWeapons, AWeaponSetFiresOnlyItsCurrentWeapon) {
    std::vector<Projectile*> earlier;  // the last case's shots, still on their way
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        BaseWeapon* left = Weapon({-10, 1, 0}, {{0, 0, 0}});
        BaseWeapon* right = Weapon({10, 1, 0}, {{0, 0, 0}});
        auto* set = w.Make("Vehicle")->AddComponent<WeaponManager>();
        set->guns = {left, right};
        set->currentWeaponIndex = index;
        w.Frames(1);
        // Three calls within one frame give three shots, so the set itself imposes no cooldown;
        // pacing the fire is left to its caller.
        for (int i = 0; i < 3; ++i) set->Shooting(EntityType::Friend, "Line", {0, 1, 30}, 1);
        std::vector<Projectile*> shots;
        // Telling shots apart by pointer works because the first case's are still flying and so
        // cannot have been reused: they have about 31.6 units to go at 10 units per second, and
        // only one frame passes in between.
        for (Projectile* p : Flying())
            if (std::find(earlier.begin(), earlier.end(), p) == earlier.end()) shots.push_back(p);
        ASSERT_EQ(shots.size(), 3u);
        float x = index == 0 ? -10.0f : 10.0f;
        for (Projectile* p : shots) EXPECT_NEAR(p->transform()->position().x, x, 0.5f);
        earlier.insert(earlier.end(), shots.begin(), shots.end());
    }
}

TEST_F(BotWeapons, ABotsShotsSplashTheOtherSideOnly) {
    BaseWeapon* weapon = Weapon({0, 1, 0}, {{0, 0, 0}});
    // Both dummies stand 0.8 units from the aim point, inside the 1.5-unit splash, so only their
    // side can make the difference.
    Dummy* friendly = w.Target({0.8f, 1, 10}, EntityType::Friend);
    Dummy* sameSide = w.Target({-0.8f, 1, 10}, EntityType::Enemy);
    w.Frames(1);
    // An enemy bot's shot at the gap between a friend and another enemy.
    weapon->Shoot(EntityType::Friend, "Line", {0, 1, 10}, 5);
    // The flight is 10 units at 10 units per second, about one second; the rest is margin for the
    // landing.
    w.Seconds(1.2f);
    EXPECT_EQ(w.InFlight("Line"), 0);
    EXPECT_EQ(friendly->Total(), 5);
    EXPECT_TRUE(sameSide->hits.empty());
}

TEST_F(BotWeapons, ARocketVolleyHidesTheMarkerAtItsFirstLanding) {
    auto* launcher =
        w.LoadPrefab("prefabs/weapons/rocket_pod.json")->GetComponent<RocketLauncher>();
    GameObject* marker = w.Make("AttackCanvas");
    launcher->SetAttackZone(marker);
    w.Frames(1);
    ASSERT_EQ(launcher->shootPoints.size(), 4u);

    // What a listener saw at the moment of one landing; looking only after the volley could not
    // show that the marker was gone at the first.
    struct Landing {
        bool markerShown;
        int count;
    };
    for (int volley = 0; volley < 2; ++volley) {
        SCOPED_TRACE(volley);
        marker->SetActive(true);
        int countBefore = launcher->ProjectileCount();
        launcher->SetTargetForRocket({8, 0, 12}, 3);
        // The far-off point is a decoy: the rockets must head for TargetPosition() instead.
        launcher->Shoot(EntityType::Friend, "Arc", {100, 0, 100}, 1);
        EXPECT_EQ(launcher->ProjectileCount(), countBefore + 1);
        std::vector<Projectile*> rockets = Flying();
        ASSERT_EQ(rockets.size(), 4u);
        std::vector<Landing> landings;
        std::vector<uint64_t> tokens;
        for (Projectile* r : rockets) {
            EXPECT_EQ(r->TargetPoint(), launcher->TargetPosition());
            // Heard after the launcher's own handler, which was subscribed first.
            tokens.push_back(r->OnProjectileCollided.Subscribe([&](Projectile*) {
                landings.push_back({marker->activeSelf(), launcher->ProjectileCount()});
            }));
        }
        w.Seconds(2.5f);
        ASSERT_EQ(landings.size(), 4u);
        for (size_t i = 0; i < landings.size(); ++i) {
            EXPECT_FALSE(landings[i].markerShown);
            // Shoot adds one for the volley and each landing takes one away. From 0, the count
            // goes to 1 and then reads 0, -1, -2, -3 at the four landings.
            EXPECT_EQ(landings[i].count, countBefore - static_cast<int>(i));
        }
        for (size_t i = 0; i < rockets.size(); ++i) {
            // The handler refers to this pass's local variables while the pooled rockets live on,
            // so it must be removed before the pass ends. The Empty() check then also shows that
            // the launcher removed its own.
            rockets[i]->OnProjectileCollided.Unsubscribe(tokens[i]);
            // A rocket back in its pool reports to no one.
            EXPECT_TRUE(rockets[i]->OnProjectileCollided.Empty());
        }
    }
    // Each volley nets one up and four down, so two volleys take the count from 0 to -6.
    EXPECT_EQ(launcher->ProjectileCount(), -6);
}

TEST_F(BotWeapons, RocketImpactPointsLieOnTheGroundWithinTheRadius) {
    BaseWeapon* weapon = Weapon({0, 0, 0}, {});
    struct Case {
        Vector3 target;
        float radius;
    };
    // The targets above the ground show that their height is ignored, and the zero radius that the
    // point is then the target itself.
    for (const Case c : {Case{{10, 0, 10}, 2}, Case{{-5, 3, 7}, 5}, Case{{1, 2, 3}, 0}}) {
        SCOPED_TRACE(c.radius);
        float farthest = 0;
        // The points are random, so many are drawn. If they were spread evenly over the circle's
        // area, 36 % would lie beyond 0.8 of the radius, and 500 draws would practically never
        // miss that ring.
        for (int i = 0; i < 500; ++i) {
            weapon->SetTargetForRocket(c.target, c.radius);
            Vector3 p = weapon->TargetPosition();
            EXPECT_EQ(p.y, 0);
            float d = glm::length(Vector2(p.x - c.target.x, p.z - c.target.z));
            EXPECT_LE(d, c.radius + 1e-5f);
            farthest = std::max(farthest, d);
        }
        EXPECT_GE(farthest, 0.8f * c.radius);  // spread over the circle, not heaped at its centre
    }
}

TEST_F(BotWeapons, TheRamSmashesEnemySoldiersAndTowersWithAPulse) {
    struct Case {
        const char* what;
        EntityType side;
        bool smashed;
    };
    const Case cases[] = {
        {"soldier", EntityType::Enemy, true},  {"soldier", EntityType::Friend, false},
        {"tower", EntityType::Enemy, true},    {"tower", EntityType::Friend, false},
        {"vehicle", EntityType::Enemy, false},
    };
    GameObject* ram = w.LoadPrefab("prefabs/weapons/battering_ram.json");
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " " << static_cast<int>(c.side));
        // Each case gets a spot 20 units further on, which keeps the ram clear of the soldiers and
        // towers left standing by earlier cases.
        x += 20;
        ram->transform().SetPosition({x, 1, 0});
        size_t pulses = w.haptics.Played().size();
        bool smashed = false;
        std::string kind = c.what;
        if (kind == "soldier") {
            auto* bot = w.MakeBot<SmashableBot>({x, 1, 0.5f}, c.side);
            w.Frames(3);
            smashed = bot->smashed == 1;
        } else if (kind == "tower") {
            // Kept inactive until its collider and side are set, so the tower never meets the ram
            // with default values.
            GameObject* o = w.Make("Tower", nullptr, false);
            o->layer = WeaponWorld::kObstacles;
            o->transform().SetPosition({x, 1, 1});
            o->AddComponent<BoxCollider>()->size = {2, 2, 2};
            auto* tower = o->AddComponent<Tower>();
            tower->type = c.side;
            o->SetActive(true);
            w.Frames(3);
            smashed = tower->IsBroken();
        } else {
            auto* bot = w.MakeBot({x, 1, 0.5f}, c.side);  // a bot that is not smashable
            w.Frames(3);
            smashed = bot->States() == CharacterStates::Die;
        }
        EXPECT_EQ(smashed, c.smashed);
        // The exact count also demands that an unsmashed target gives no pulse. It must be an
        // ASSERT, since back() on an empty list would be undefined.
        ASSERT_EQ(w.haptics.Played().size(), pulses + (c.smashed ? 1 : 0));
        if (c.smashed) EXPECT_EQ(w.haptics.Played().back(), HapticType::LightImpact);
    }
}

TEST_F(BotWeapons, ABotFiresItsFirstWeaponAtTheOtherSideWithItsOwnData) {
    w.GamePools();
    auto tree = w.loader.InstantiatePrefab("prefabs/units/soldier_enemy.json");
    // The rifle is hung on the gun mount before the tree joins the scene, so the bot already has
    // its weapon when it starts. After the move below, the tree is reached through soldier only.
    tree->Find("Body/Gun")->AddChild(w.loader.InstantiatePrefab("prefabs/weapons/rifle.json"));
    GameObject* soldier = w.scene().AddRoot(std::move(tree));
    auto* bot = soldier->GetComponent<BaseRangeAI>();
    w.Frames(2);
    bot->Shoot();  // nothing in its sphere: no shot
    EXPECT_EQ(w.InFlight("Automat Projectile"), 0);

    GameObject* target = w.LoadPrefab("prefabs/units/soldier_friend.json");
    target->transform().SetPosition({0, 0, 8});
    w.Frames(3);
    ASSERT_TRUE(bot->Area()->IsHasTarget());
    // Taken right before the shot, so that anything fired during the frames above is not mistaken
    // for it.
    int before = w.InFlight("Automat Projectile");
    bot->Shoot();
    ASSERT_EQ(w.InFlight("Automat Projectile"), before + 1);
    Projectile* shot = nullptr;
    // The nearest projectile is the new one: no frame has run since Shoot, so it is still by the
    // muzzle, while an earlier shot would have flown on.
    for (Projectile* p : Flying())
        if (!shot || Distance(p->transform()->position(), soldier->transform().position()) <
                         Distance(shot->transform()->position(), soldier->transform().position()))
            shot = p;
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->TargetType(), EntityType::Friend);
    EXPECT_EQ(shot->PoolName(), bot->Data().projectilePoolName);
    EXPECT_EQ(shot->DamagePoints(), bot->Data().damagePoints);
    EXPECT_EQ(shot->TargetPoint(), bot->Area()->NearestEnemyPos());
}
