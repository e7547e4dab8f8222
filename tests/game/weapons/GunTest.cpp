#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "game/combat/BallisticProjectile.h"
#include "game/effects/MuzzleFlash.h"
#include "game/flow/BonusLifeDisplay.h"
#include "game/flow/Timer.h"
#include "game/player/BallisticTankGun.h"
#include "game/player/BarrelRecoil.h"
#include "game/player/GunHandler.h"
#include "game/player/PlayerController.h"
#include "game/player/TankGun.h"
#include "game/upgrades/UpgradePanel.h"
#include "game/weapons/WeaponWorld.h"
#include "platform/animation/Animator.h"
#include "platform/render/MeshRenderer.h"

using namespace game;
using namespace platform;
using testing_support::WeaponWorld;

namespace {

struct Shot {
    char gun;  // 'M' main gun, 'G' machine gun, 'P' the third gun
    double t;  // seconds after the first main-gun shot
    int count;
};

// The tank prefab with harmless guns: cooldowns 1, 0.5 and 0.7 s, no damage, and shots that
// crawl, so every shot fired stays out of its pool and counts.
struct GunRig {
    GunRig() {
        crawl.speed = 0.01f;
        w.ProjectilePool("T Main", "prefabs/projectiles/tank_shell.json", &crawl);
        w.ProjectilePool("T MG", "prefabs/projectiles/automat_bullet.json", &crawl);
        w.ProjectilePool("T PTRK", "prefabs/projectiles/automat_bullet.json", &crawl);
        mainData = Data(1.0f, "T Main");
        mgData = Data(0.5f, "T MG");
        ptrkData = Data(0.7f, "T PTRK");
        tank = w.LoadPrefab("prefabs/tank.json");
        turret = tank->Find("Hull/Turret");
        handler = turret->GetComponent<GunHandler>();
        main = handler->tankGun;
        mg = handler->machineGun;
        ptrk = handler->ptrk;
        main->weaponData = &mainData;
        mg->weaponData = &mgData;
        ptrk->weaponData = &ptrkData;
        // The machine gun and the third gun are damage-level parts, hidden on a new tank: shown
        // here as at the highest damage level.
        mg->gameObject()->SetActive(true);
        ptrk->gameObject()->SetActive(true);
        // The idle sway lifts the turret by a hair, which would move the edge of the range.
        tank->GetComponent<Animator>()->SetEnabled(false);
        w.Frames(2);
        player = PlayerController::Instance();
    }
    static TankWeaponData Data(float cooldown, const char* pool) {
        TankWeaponData d;
        d.attackCooldown = cooldown;
        d.projectilePoolName = pool;
        return d;
    }
    // A bare enemy bot whose aim point is `distance` north of the turret, at its height.
    BaseRangeAI* Enemy(float distance) {
        return w.MakeBot(turret->transform().position() + Vector3(0, 0, distance));
    }

    // Steps frames for `seconds`, logging the shots of each frame.
    void Run(float seconds, const std::function<void()>& eachFrame = {}) {
        const std::pair<char, const char*> pools[] = {
            {'M', "T Main"}, {'G', "T MG"}, {'P', "T PTRK"}};
        int frames = static_cast<int>(std::lround(seconds / w.kFrame));
        for (int i = 0; i < frames; ++i) {
            w.Frames(1);
            for (int g = 0; g < 3; ++g) {
                int now = w.InFlight(pools[g].second);
                if (now > seen[g]) {
                    if (firstShot < 0) firstShot = w.engine.time();
                    shots.push_back({pools[g].first, w.engine.time() - firstShot, now - seen[g]});
                }
                seen[g] = now;
            }
            if (eachFrame) eachFrame();
        }
    }
    bool Fired(char gun) const {
        for (const Shot& s : shots)
            if (s.gun == gun) return true;
        return false;
    }
    void ExpectShots(const std::vector<Shot>& expected, double until) const {
        std::vector<Shot> got;
        for (const Shot& s : shots)
            if (s.t <= until) got.push_back(s);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].gun, expected[i].gun);
            EXPECT_NEAR(got[i].t, expected[i].t, 2 * w.kFrame);
            EXPECT_EQ(got[i].count, expected[i].count);
        }
    }

    WeaponWorld w;
    ProjectileData crawl;
    TankWeaponData mainData, mgData, ptrkData;
    GameObject* tank = nullptr;
    GameObject* turret = nullptr;
    GunHandler* handler = nullptr;
    BallisticTankGun* main = nullptr;
    TankMachineGun* mg = nullptr;
    PTRK* ptrk = nullptr;
    PlayerController* player = nullptr;
    std::vector<Shot> shots;
    double firstShot = -1;
    int seen[3] = {0, 0, 0};
};

// All three guns on one enemy in range, from the first main-gun shot to the second: the
// machine gun's burst of three and the first shot of its next one, the third gun twice.
const std::vector<Shot> kAllGunsFirstSecond = {{'M', 0, 1},    {'G', 0, 2},   {'P', 0, 1},
                                               {'G', 0.15, 2}, {'G', 0.3, 2}, {'P', 0.7, 1},
                                               {'G', 0.95, 2}, {'M', 1, 1}};
// Seconds after the first shot that the log above covers (before the next shot).
constexpr double kFirstSecondUntil = 1.05;

}  // namespace

TEST(Guns, EveryGunFiresAtTheMainGunsRadiusAndNoneBeyond) {
    struct Case {
        float distance;
        bool fires;
    };
    for (const Case c : {Case{28, true}, Case{28.5f, false}}) {
        SCOPED_TRACE(c.distance);
        GunRig r;
        r.Enemy(c.distance);
        r.Run(3);
        EXPECT_EQ(r.Fired('M'), c.fires);
        EXPECT_EQ(r.Fired('G'), c.fires);
        EXPECT_EQ(r.Fired('P'), c.fires);
        EXPECT_FLOAT_EQ(r.handler->DistanceToTarget(), c.distance);
    }
}

// Each gun keeps its own cycle: the main gun every second, the machine gun's three bursts
// 0.15 s apart then 0.5 s, the third gun every 0.7 s. A gun that is shown or hidden changes
// nothing in the others' timing.
TEST(Guns, EachGunFiresOnItsOwnCycleWhateverTheOthersDo) {
    struct Case {
        bool mgActive, ptrkActive;
        std::vector<Shot> expected;
        double until;  // before the next shot
    };
    const Case cases[] = {
        {true, true, kAllGunsFirstSecond, kFirstSecondUntil},
        {false, true, {{'M', 0, 1}, {'P', 0, 1}, {'P', 0.7, 1}, {'M', 1, 1}, {'P', 1.4, 1}}, 1.5},
        {true,
         false,
         {{'M', 0, 1},
          {'G', 0, 2},
          {'G', 0.15, 2},
          {'G', 0.3, 2},
          {'G', 0.95, 2},
          {'M', 1, 1},
          {'G', 1.1, 2},
          {'G', 1.25, 2}},
         1.5},
        {false, false, {{'M', 0, 1}, {'M', 1, 1}, {'M', 2, 1}}, 2.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "machine gun " << c.mgActive << ", third gun " << c.ptrkActive);
        GunRig r;
        r.mg->gameObject()->SetActive(c.mgActive);
        r.ptrk->gameObject()->SetActive(c.ptrkActive);
        r.Enemy(20);
        r.Run(3.5f);
        r.ExpectShots(c.expected, c.until);
    }
}

TEST(Guns, BurstsAfterTheLastEnemyDiedFireNothingButTheirWaitsPass) {
    GunRig r;
    BaseRangeAI* first = r.Enemy(20);
    bool replaced = false;
    r.Run(3.5f, [&] {
        double t = r.firstShot < 0 ? -1 : r.w.engine.time() - r.firstShot;
        if (first->States() != CharacterStates::Die && r.Fired('G')) first->GetDamage(1000);
        // A new enemy after the last burst's time: the machine gun sees it only after its
        // cooldown, the others at their next shot.
        if (!replaced && t >= 0.35) {
            r.Enemy(20);
            replaced = true;
        }
    });
    r.ExpectShots(
        {{'M', 0, 1}, {'G', 0, 2}, {'P', 0, 1}, {'P', 0.7, 1}, {'G', 0.95, 2}, {'M', 1, 1}}, 1.05);
}

TEST(Guns, ADestroyedTankHoldsFireAndTheCyclesGoOnAfterABonusLife) {
    GunRig r;
    r.Enemy(20);
    r.Run(0.5f);
    ASSERT_TRUE(r.Fired('M'));
    const double died = r.w.engine.time() - r.firstShot;  // into the main gun's 1 s cooldown
    r.player->GetDamage(100000);
    ASSERT_EQ(r.player->State(), CharacterStates::Die);
    size_t before = r.shots.size();
    r.Run(4);
    EXPECT_EQ(r.shots.size(), before);
    // The offer held the game still, the cycles with it: the bonus life takes each up with
    // what was left of its wait when the tank died.
    BonusLifeDisplay::Instance()->GetBonusLife(true);
    const double resumed = r.w.engine.time() - r.firstShot;
    r.Run(1.2f);
    const std::pair<char, double> next[] = {{'P', 0.7}, {'G', 0.95}, {'M', 1.0}};
    for (const auto& [gun, at] : next) {
        SCOPED_TRACE(gun);
        auto shot = std::find_if(r.shots.begin() + before, r.shots.end(),
                                 [gun](const Shot& s) { return s.gun == gun; });
        ASSERT_NE(shot, r.shots.end());
        EXPECT_NEAR(shot->t - resumed, at - died, 2 * r.w.kFrame);
    }
}

TEST(Guns, TwoMuzzlesFireTwoShotsAtTheSameAimPointInOneFrame) {
    GunRig r;
    GameObject* second = r.w.Make("MuzzleB", r.main->gameObject());
    second->transform().SetLocalPosition({0.3f, 0, 1.6f});
    r.main->shootPoint.push_back(&second->transform());
    r.mainData.damagePoints = 9;
    BaseRangeAI* bot = r.Enemy(20);
    r.Run(0.5f);
    ASSERT_FALSE(r.shots.empty());
    EXPECT_EQ(r.shots[0].gun, 'M');
    EXPECT_EQ(r.shots[0].count, 2);
    std::vector<Projectile*> fired;
    for (const auto& root : r.w.scene().Roots())
        if (auto* p = root->GetComponent<Projectile>();
            p && p->IsFlying() && p->PoolName() == "T Main")
            fired.push_back(p);
    ASSERT_EQ(fired.size(), 2u);
    for (Projectile* p : fired) {
        EXPECT_EQ(p->TargetPoint(), bot->Target()->transform().position());
        EXPECT_EQ(p->TargetType(), EntityType::Enemy);
        EXPECT_EQ(p->DamagePoints(), 9);
        EXPECT_EQ(p->PoolName(), "T Main");
    }
}

// A pause holds the cycle where it stands: nothing fires while paused, however long, and then
// the cycle goes on with what was left of the wait it was in, as if the pause had not been.
TEST(Guns, APauseHoldsTheCycleWhereItStands) {
    struct Case {
        const char* name;
        float pauseAt;  // seconds after the run began
    };
    for (const Case c : {Case{"before an enemy comes", 0}, Case{"between bursts", 0.2f},
                         Case{"in the cooldowns", 0.5f}}) {
        SCOPED_TRACE(c.name);
        GunRig r;
        r.Enemy(20);
        r.Run(c.pauseAt);
        const size_t before = r.shots.size();
        const double pausedAt = r.w.engine.time();
        r.w.Pause().SetPause(true);
        r.Run(20);
        EXPECT_EQ(r.shots.size(), before);
        r.w.Pause().SetPause(false);
        r.Run(1.5f);
        // Take the pause out of the log; cycles that had not begun begin at the resume.
        const double shift = before == 0 ? 0 : 20;
        for (Shot& s : r.shots)
            if (s.t > pausedAt - r.firstShot) s.t -= shift;
        r.ExpectShots(kAllGunsFirstSecond, kFirstSecondUntil);
    }
}

// The main gun alone, its shells lighting the game's shell flash: the flash stays on the
// muzzle while the tank moves, goes out, and its object goes home to be taken again by the
// next shot; the barrel kicks back its full length and comes home to where it stood.
TEST(Guns, EachShotFlashesAtTheMuzzleAndKicksTheBarrelBackAndHome) {
    GunRig r;
    r.crawl.muzzleFlash = "Shell Flash";
    r.w.scene().pools().Declare(
        "Shell Flash",
        [&r] { return r.w.loader.InstantiatePrefab("prefabs/effects/shell_flash.json"); }, 0);
    r.mg->gameObject()->SetActive(false);
    r.ptrk->gameObject()->SetActive(false);
    BarrelRecoil* barrel = r.turret->Find("MainGun/Tier1Barrel")->GetComponent<BarrelRecoil>();
    ASSERT_TRUE(barrel);
    const Vector3 rest = barrel->transform()->localPosition();
    r.Enemy(20);
    for (int i = 0; i < 30 && !r.Fired('M'); ++i) r.Run(r.w.kFrame);
    ASSERT_TRUE(r.Fired('M'));
    ASSERT_EQ(r.w.InFlight("Shell Flash"), 1);

    MuzzleFlash* flash = nullptr;
    for (const auto& root : r.w.scene().Roots())
        if (auto* f = root->GetComponent<MuzzleFlash>(); f && root->activeSelf()) flash = f;
    ASSERT_TRUE(flash);
    const Transform& muzzle = *r.main->ShootPoints()[0];
    EXPECT_LT(Distance(flash->transform()->position(), muzzle.position()), 1e-3f);
    EXPECT_TRUE(flash->Shining());
    EXPECT_TRUE(flash->core->enabled());
    r.tank->transform().SetPosition(r.tank->transform().position() + Vector3(0.5f, 0, 0));
    r.w.Frames(1);
    EXPECT_LT(Distance(flash->transform()->position(), muzzle.position()), 1e-3f);

    float most = barrel->Offset();
    r.Run(0.4f, [&] { most = std::max(most, barrel->Offset()); });
    EXPECT_FALSE(flash->Shining());
    EXPECT_FALSE(flash->core->enabled());
    EXPECT_NEAR(most, barrel->kick, 0.02f);
    EXPECT_EQ(barrel->transform()->localPosition(), rest);

    // The gun fires every second; one flash object serves every shot.
    r.Run(4);
    EXPECT_GE(r.shots.size(), 4u);
    EXPECT_EQ(r.w.scene().pools().CountAll("Shell Flash"), 1);
}

namespace {

// A target that stands whatever it takes and adds up the damage.
class DamageMeter : public BaseRangeAI {
public:
    long long taken = 0;
    void GetDamage(int damagePoints) override { taken += damagePoints; }
};

// The tank with its real guns and shots, the level's upgrade model beside it.
struct DamageTrackRig {
    DamageTrackRig() {
        w.GamePools();
        tank = w.LoadPrefab("prefabs/tank.json");
        turret = tank->Find("Hull/Turret");
        tank->GetComponent<Animator>()->SetEnabled(false);
        w.Frames(2);
        panel = UpgradePanel::Instance();
        // The track outlasts the level's time: without its clock no bonus-life offer stops play.
        w.engine.FindObjectOfType<Timer>()->SetEnabled(false);
    }
    // Damage per second of the tank at its present level against `count` targets standing 20
    // units ahead, close enough together that a shell's or a rocket's splash reaches all.
    double DamagePerSecond(int count) {
        const Vector3 ahead = turret->transform().position() + Vector3(0, 0, 20);
        const Vector3 places[] = {{0, 0, 0}, {1.2f, 0, 1}, {-1.2f, 0, 1}, {0, 0, 2.2f}};
        std::vector<DamageMeter*> meters;
        for (int i = 0; i < count; ++i) meters.push_back(w.MakeBot<DamageMeter>(ahead + places[i]));
        w.Seconds(2);  // the first shots in flight
        long long before = 0;
        for (DamageMeter* m : meters) before += m->taken;
        const float seconds = 30;
        w.Seconds(seconds);
        long long after = 0;
        for (DamageMeter* m : meters) {
            after += m->taken;
            m->gameObject()->SetActive(false);
        }
        w.Seconds(1);  // the last shots land on nothing
        return (after - before) / seconds;
    }

    WeaponWorld w;
    GameObject* tank = nullptr;
    GameObject* turret = nullptr;
    UpgradePanel* panel = nullptr;
};

}  // namespace

// Every damage level, and every new tank, raises the damage per second against one target and
// against a group of four: a level's new gun adds its fire without holding back the others,
// and the damage stat scales every shot.
TEST(Guns, EveryDamageLevelAndTierRaisesTheDamagePerSecond) {
    DamageTrackRig r;
    ASSERT_TRUE(r.panel);
    double lastOne = 0, lastFour = 0;
    for (int tier = 1; tier <= 3; ++tier) {
        if (tier > 1) {
            for (UpgradeType t : {UpgradeType::Health, UpgradeType::Speed})
                while (r.panel->GetStatsForUI(t).level < r.panel->GetStatsForUI(t).maxLevel)
                    r.panel->TryUpgrade(t);
            r.panel->ChangeTier(tier);
        }
        for (int level = 1; level <= 4; ++level) {
            if (level > 1) r.panel->TryUpgrade(UpgradeType::Damage);
            ASSERT_EQ(r.panel->GetStatsForUI(UpgradeType::Damage).level, level);
            const double one = r.DamagePerSecond(1);
            const double four = r.DamagePerSecond(4);
            std::printf(
                "tier %d damage level %d (stat %d %%): %.1f per second against one, "
                "%.1f against four\n",
                tier, level, r.panel->playerStats.damagePoint, one, four);
            SCOPED_TRACE(testing::Message() << "tier " << tier << ", level " << level);
            EXPECT_GT(one, lastOne);
            EXPECT_GT(four, lastFour);
            lastOne = one;
            lastFour = four;
        }
    }
}
