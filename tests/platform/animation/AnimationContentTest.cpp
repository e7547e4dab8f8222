/*
 * Loads the shipped animation files and plays some of them, to check that they offer the states
 * and events the game relies on. One asset database reads the files, and a recording behaviour
 * receives the events of the clips. Shoot builds a throwaway unit, plays its Shoot state for a
 * given time and returns the calls in order, so the tests can compare both their number and their
 * sequence.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/animation/AnimationEvents.h"
#include "platform/animation/Animator.h"
#include "platform/animation/RegisterAnimationTypes.h"
#include "platform/core/Log.h"
#include "platform/data/AssetDatabase.h"
#include "support/TestWorld.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Stands in for the units' behaviours that the shipped clips call.
class Gunner : public Behaviour {
public:
    // Method names in the order the clip events called them.
    std::vector<std::string> calls;
    void Shoot() { calls.push_back("Shoot"); }
    void GetEnemyPosition() { calls.push_back("GetEnemyPosition"); }
};

// The shipped animations, read as the game reads them.
class ShippedAnimations : public ::testing::Test {
protected:
    // Clip events name their methods as text, so both names are tied to Gunner here before any
    // clip plays.
    ShippedAnimations() : db(TANK_ASSETS_DIR, types) {
        RegisterAnimationTypes(types);
        AnimationEvents::Register<Gunner>("Shoot", &Gunner::Shoot);
        AnimationEvents::Register<Gunner>("GetEnemyPosition", &Gunner::GetEnemyPosition);
    }
    // Throws instead of returning null, so a file that fails to load ends the test with its
    // reason. A null result without an error text is reported as an asset that is not a
    // controller.
    const AnimatorController& Controller(const std::string& path) {
        std::string error;
        const auto* c = db.Load<AnimatorController>(path, &error);
        if (!c) throw std::runtime_error(error.empty() ? path + " is not a controller" : error);
        return *c;
    }
    // Searches the first layer only and returns null when no state there has the name.
    static const AnimatorState* State(const AnimatorController& c, const std::string& name) {
        for (const auto& s : c.layers[0].states)
            if (s.name == name) return &s;
        return nullptr;
    }
    // A unit with the children the clips move, playing `controller`'s Shoot for `seconds`.
    std::vector<std::string> Shoot(const std::string& controller, float attackSpeed, float seconds,
                                   const std::vector<std::string>& children) {
        // Each call gets its own world, so no calls or animation time carry over from an earlier
        // run.
        TestWorld w;
        GameObject* unit = w.Make("Unit");
        for (const auto& path : children) {
            // Walks down to the parent of the last name: for "Body/Gun" it finds "Body" under the
            // unit, then makes "Gun" there. A parent must therefore come before its children in
            // the list.
            GameObject* parent = unit;
            std::string_view rest = path;
            while (rest.find('/') != std::string_view::npos) {
                parent = parent->Find(rest.substr(0, rest.find('/')));
                rest.remove_prefix(rest.find('/') + 1);
            }
            w.Make(std::string(rest), parent);
        }
        auto* animator = unit->AddComponent<Animator>();
        auto* gunner = unit->AddComponent<Gunner>();
        animator->SetController(&Controller(controller));
        // The speed is set before any time passes, so the whole run plays at it.
        animator->SetFloat("attackSpeed", attackSpeed);
        animator->Play(Animator::StringToHash("Shoot"));
        w.Seconds(seconds);
        // The calls are copied out, since the unit goes away with the world.
        return gunner->calls;
    }

    // Declared before `db`, because members are built in order and `db` is constructed with it.
    TypeRegistry types;
    AssetDatabase db;
};

}  // namespace

TEST_F(ShippedAnimations, EveryFileLoads) {
    int files = 0;
    const std::filesystem::path root = std::filesystem::path(TANK_ASSETS_DIR) / "animations";
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".json") continue;
        // Assets are named relative to the assets folder with forward slashes, on every platform.
        std::string path = std::filesystem::relative(e.path(), TANK_ASSETS_DIR).generic_string();
        SCOPED_TRACE(path);
        EXPECT_NO_THROW(db.LoadAsset(path));
        ++files;
    }
    // Without this, an empty folder would pass.
    EXPECT_GT(files, 0);
}

TEST_F(ShippedAnimations, UnitsHaveTheStatesAndEventsTheGameCalls) {
    struct Expect {
        const char* controller;
        std::vector<const char*> states;
    };
    const Expect expected[] = {
        {"animations/tank/controller.json", {"Idle", "Move"}},
        {"animations/soldier/controller.json", {"Idle", "Move", "Shoot"}},
        {"animations/rocket_launcher/controller.json", {"Idle", "Move", "Shoot"}},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.controller);
        const AnimatorController& c = Controller(e.controller);
        // A missing state does not stop the loop, so one run reports all the gaps, each by name.
        for (const char* s : e.states) EXPECT_TRUE(State(c, s)) << s;
    }

    const AnimatorState* soldier = State(Controller("animations/soldier/controller.json"), "Shoot");
    ASSERT_TRUE(soldier);
    EXPECT_EQ(soldier->speedParameter, "attackSpeed");
    EXPECT_FLOAT_EQ(soldier->clip->length, 1);
    EXPECT_TRUE(soldier->clip->loop);
    // Asserted before the event is indexed.
    ASSERT_EQ(soldier->clip->events.size(), 1u);
    EXPECT_FLOAT_EQ(soldier->clip->events[0].time, 0.4f);
    EXPECT_EQ(soldier->clip->events[0].function, "Shoot");
}

TEST_F(ShippedAnimations, AttackSpeedSetsTheSoldiersRateOfFire) {
    const std::vector<std::string> parts = {"Body", "Body/Gun"};
    LogCapture log;
    // 2 s of Shoot: at 0.4 s and 1.4 s; twice as fast, every half second from 0.2 s.
    EXPECT_EQ(Shoot("animations/soldier/controller.json", 1, 2, parts).size(), 2u);
    // Doubling the speed halves both the 0.4 s delay and the 1 s cycle: shots at 0.2, 0.7, 1.2 and
    // 1.7 s. The last one is well clear of the 2 s end, so a frame more or less does not change
    // the count.
    EXPECT_EQ(Shoot("animations/soldier/controller.json", 2, 2, parts).size(), 4u);
    EXPECT_EQ(log.Count("which is not there"), 0);  // the child names the clips assume
}

TEST_F(ShippedAnimations, TheRocketLauncherAimsThenFiresTwicePerCycle) {
    LogCapture log;
    // Comparing the whole list checks the order too: the enemy's position is taken once, before
    // both shots.
    EXPECT_EQ(Shoot("animations/rocket_launcher/controller.json", 1, 1, {"Body", "Body/Launcher"}),
              (std::vector<std::string>{"GetEnemyPosition", "Shoot", "Shoot"}));
    EXPECT_EQ(log.Count("which is not there"), 0);
}
