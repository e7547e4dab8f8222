#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "platform/physics/Physics.h"
#include "support/CombatWorld.h"

using namespace platform;
using testing_support::CombatWorld;

namespace {

// Writes the trigger moments its object receives.
class MomentLog : public Behaviour {
public:
    std::vector<std::string> moments;
    void OnTriggerEnter(Collider& c) override {
        moments.push_back("enter " + c.gameObject()->name);
    }
    // Repeated stays of one object fold into a single entry, so expected lists do not depend on
    // how many physics steps the frames ran. Folding looks at the last entry alone: with two
    // solids inside, their stays would alternate and all be written.
    void OnTriggerStay(Collider& c) override {
        if (moments.empty() || moments.back() != "stay " + c.gameObject()->name)
            moments.push_back("stay " + c.gameObject()->name);
    }
    void OnTriggerExit(Collider& c) override { moments.push_back("exit " + c.gameObject()->name); }
};

// The collider's centre is raised by 1, so a walker placed at y = 0 is level with the triggers,
// which stand at y = 1. Horizontal distance alone then decides whether they overlap.
GameObject* Walker(CombatWorld& w, const std::string& name, const Vector3& at) {
    GameObject* o = w.Make(name);
    o->layer = CombatWorld::kUnits;
    o->transform().SetPosition(at);
    auto* c = o->AddComponent<CapsuleCollider>();
    c->center = {0, 1, 0};
    return o;
}

using Moments = std::vector<std::string>;

}  // namespace

TEST(TriggerMoments, EnterStayLeaveFollowTheOverlap) {
    CombatWorld w;
    auto* log = w.Trigger({0, 1, 0}, 3)->AddComponent<MomentLog>();
    GameObject* walker = Walker(w, "Walker", {-10, 0, 0});
    // The walker goes from x = -10 to 10 in steps of 1/6. It overlaps while within 3 + 0.5 of the
    // centre, so about 7 units or 0.7 s are spent inside, long enough for stays between enter and
    // exit.
    for (int i = 0; i < 120; ++i) {  // 2 s at 10 units/s: through the sphere and out
        walker->transform().Translate({10.0f / 60, 0, 0});
        w.Frames(1);
    }
    EXPECT_EQ(log->moments, (Moments{"enter Walker", "stay Walker", "exit Walker"}));
}

TEST(TriggerMoments, OverlapIsExactAtTheEdge) {
    struct Case {
        float distance;
        bool inside;
    };
    // Sphere radius 15 and capsule radius 0.5 at the same height: they touch up to 15.5.
    const Case cases[] = {{15.4f, true}, {15.49f, true}, {15.51f, false}, {16, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        CombatWorld w;
        auto* log = w.Trigger({0, 1, 0}, 15)->AddComponent<MomentLog>();
        Walker(w, "W", {c.distance, 0, 0});
        // Time for a physics step to run, since the overlap is reported by steps and not by
        // placing the walker.
        w.Frames(3);
        EXPECT_EQ(!log->moments.empty(), c.inside);
    }
}

// Each case ends the overlap in its own way without moving anything out of range. The log's object
// outlives them all, so the exit can still be read from it.
TEST(TriggerMoments, LeaveComesAtOnceWhenASideGoes) {
    struct Case {
        const char* name;
        // A plain function pointer, so the cases' lambdas cannot capture; what they act on comes
        // in as arguments.
        void (*end)(CombatWorld&, GameObject* trigger, GameObject* walker);
        bool triggerHears;  // the trigger's own object still runs to hear it
    };
    const Case cases[] = {
        {"walker deactivated",
         [](CombatWorld&, GameObject*, GameObject* w) { w->SetActive(false); }, true},
        {"walker collider disabled",
         [](CombatWorld&, GameObject*, GameObject* w) {
             w->GetComponent<Collider>()->SetEnabled(false);
         },
         true},
        {"walker destroyed",
         [](CombatWorld&, GameObject*, GameObject* w) { GameObject::Destroy(w); }, true},
        {"trigger collider disabled",
         [](CombatWorld&, GameObject* t, GameObject*) {
             t->GetComponent<Collider>()->SetEnabled(false);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CombatWorld w;
        GameObject* trigger = w.Trigger({0, 1, 0}, 3);
        auto* log = trigger->AddComponent<MomentLog>();
        GameObject* walker = Walker(w, "Walker", {1, 0, 0});
        w.Frames(3);
        // Proves the pair was overlapping first; without an enter there would be no exit to wait
        // for.
        ASSERT_EQ(log->moments.front(), "enter Walker");
        c.end(w, trigger, walker);
        // One case destroys the walker, so its pointer must not be used from here on.
        w.Frames(3);
        EXPECT_EQ(log->moments.back(), "exit Walker");
        // Three frames have passed since the overlap ended. The exit being last rules out a later
        // stay or enter, and the count rules out a second exit.
        EXPECT_EQ(std::count(log->moments.begin(), log->moments.end(), "exit Walker"), 1);
    }
}

TEST(TriggerMoments, PoolReleaseLeavesAndRetakingEntersAgain) {
    CombatWorld w;
    auto* log = w.Trigger({0, 1, 0}, 3)->AddComponent<MomentLog>();
    // The pool is declared with a size of 1, so the later takes are expected to hand back the same
    // object. That is why their results are dropped and `o` is what gets released again.
    w.scene().pools().Declare(
        "Walkers",
        [] {
            auto o = std::make_unique<GameObject>("Pooled");
            o->layer = CombatWorld::kUnits;
            o->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
            return o;
        },
        1);
    GameObject* o = w.scene().pools().Take("Walkers", {1, 0, 0});
    w.Frames(3);
    w.scene().pools().Release("Walkers", o);
    w.Frames(3);
    w.scene().pools().Take("Walkers", {30, 0, 0});  // far away: no enter
    w.Frames(3);
    // The exit comes from the release. The second take, at x = 30, is far beyond the reach of 3.5
    // and must add nothing.
    EXPECT_EQ(log->moments, (Moments{"enter Pooled", "stay Pooled", "exit Pooled"}));
    w.scene().pools().Release("Walkers", o);
    // Taken inside the trigger this time. The earlier exit must not stop the pair from starting
    // over with a new enter.
    w.scene().pools().Take("Walkers", {0.5f, 0, 0});
    w.Frames(3);
    EXPECT_EQ(log->moments.back(), "stay Pooled");
    EXPECT_EQ(log->moments[log->moments.size() - 2], "enter Pooled");
}

namespace {
// Takes `perEnter` objects with colliders from a pool at every enter it hears: a pool declared
// empty grows inside the handler, each object made with its bodies and contact room.
class SpawnOnEnter : public MomentLog {
public:
    int perEnter = 3;
    void OnTriggerEnter(Collider& c) override {
        MomentLog::OnTriggerEnter(c);
        for (int i = 0; i < perEnter; ++i)
            gameObject()->scene()->pools().Take("Shots", {200.0f + 3 * taken++, 0, 0});
    }
    int taken = 0;
};
}  // namespace

// A handler that makes colliders while a step's moments are delivered (a pool running dry in a
// fight) must not move the list being walked: every moment of that step still arrives once.
TEST(TriggerMoments, APoolGrowingInsideAHandlerLosesNoMomentOfTheStep) {
    CombatWorld w;
    auto* spawner = w.Trigger({0, 1, 0}, 6)->AddComponent<SpawnOnEnter>();
    w.scene().pools().Declare(
        "Shots",
        [] {
            auto o = std::make_unique<GameObject>("Shot");
            o->layer = CombatWorld::kUnits;
            o->AddComponent<SphereCollider>()->radius = 0.2f;
            o->AddComponent<SphereCollider>()->isTrigger = true;
            return o;
        },
        0);
    constexpr int kWalkers = 24;
    Moments expected;
    std::vector<GameObject*> walkers;
    for (int i = 0; i < kWalkers; ++i) {
        const std::string name = "W" + std::to_string(i);
        walkers.push_back(Walker(w, name, {-30.0f, 0, -4.0f + 8.0f * i / kWalkers}));
        expected.push_back("enter " + name);
    }
    w.Frames(2);
    ASSERT_TRUE(spawner->moments.empty());
    // All of them step inside at once: one step delivers every enter.
    for (GameObject* o : walkers) o->transform().Translate({30, 0, 0});
    w.Frames(1);
    Moments enters;
    for (const auto& m : spawner->moments)
        if (m.rfind("enter", 0) == 0) enters.push_back(m);
    std::sort(enters.begin(), enters.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(enters, expected);
    EXPECT_EQ(w.scene().pools().GrownInPlay("Shots"), 3 * kWalkers);
    w.Frames(2);
    // The pairs stand as found, and the shots far away touched nothing.
    EXPECT_EQ(std::count_if(spawner->moments.begin(), spawner->moments.end(),
                            [](const std::string& m) { return m.rfind("enter", 0) == 0; }),
              kWalkers);
}

TEST(TriggerMoments, TriggersSenseSolidsOnlyAndFollowTheLayerMatrix) {
    CombatWorld w;
    auto* log = w.Trigger({0, 1, 0}, 3)->AddComponent<MomentLog>();
    w.Trigger({1, 1, 0}, 1);    // another trigger: never sensed
    auto* ground = w.Ground();  // Sensors do not touch Ground
    (void)ground;
    // Loot and Unit stand equally far from the trigger's centre, on opposite sides, so their
    // layers alone explain why one is sensed and the other is not.
    GameObject* loot = Walker(w, "Loot", {0, 0, 1});
    loot->layer = CombatWorld::kLoot;  // nor Loot
    GameObject* unit = Walker(w, "Unit", {0, 0, -1});
    unit->layer = CombatWorld::kUnits;  // but Units
    w.Frames(3);
    EXPECT_EQ(log->moments, (Moments{"enter Unit", "stay Unit"}));
}

TEST(PhysicsQueries, RaysAndSpheresHonourLengthMaskAndIgnoreTriggers) {
    CombatWorld w;
    w.Box({0, 1, 10}, {2, 2, 2});
    w.Box({0, 1, 20}, {2, 2, 2}, CombatWorld::kUnits);
    w.Trigger({0, 1, 5}, 1);
    w.Frames(2);
    RaycastHit hit;
    const uint32_t obstacles = 1u << CombatWorld::kObstacles, units = 1u << CombatWorld::kUnits;
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, kForward, 100, Physics::AllLayers, &hit));
    EXPECT_NEAR(hit.distance, 9, 1e-3);  // the nearest box; the trigger in front is skipped
    // The near box is 2 deep around z = 10, so its face is at 9 and a ray of 8.9 ends just short.
    // The masked ray above it in distance passes through that box to the Units box, whose face is
    // at 19.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, kForward, 8.9f, Physics::AllLayers, &hit));
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, kForward, 100, units, &hit));
    EXPECT_NEAR(hit.distance, 19, 1e-3);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, -kForward, 100, Physics::AllLayers, &hit));

    std::vector<Collider*> found;
    // 7.5 + 1.5 reaches the face at z = 9 exactly, and touching counts as overlapping. These
    // values have no rounding error in binary, so the check is not left to chance.
    Physics::OverlapSphere({0, 1, 7.5f}, 1.5f, Physics::AllLayers, found);
    EXPECT_EQ(found.size(), 1u);  // touches the near box's face exactly
    // This sphere spans z from 5.9 to 8.9: short of the box, but dipping into the trigger, which
    // ends at 6. An empty result therefore also shows that triggers are left out.
    Physics::OverlapSphere({0, 1, 7.4f}, 1.5f, Physics::AllLayers, found);
    EXPECT_TRUE(found.empty());
    // Spanning 9 to 21, this sphere reaches both boxes, and the mask keeps one of them.
    Physics::OverlapSphere({0, 1, 15}, 6, obstacles, found);
    EXPECT_EQ(found.size(), 1u);
}

TEST(Rigidbodies, FallRestAndKeepUprightWhenLocked) {
    CombatWorld w;
    w.Ground();
    GameObject* crate = w.Make("Crate");
    crate->transform().SetPosition({0, 5, 0});
    crate->AddComponent<BoxCollider>();
    auto* rb = crate->AddComponent<Rigidbody>();
    // Rotation about y stays free; the two locked axes are the ones about which the crate could
    // tip over.
    rb->freezeRotationX = rb->freezeRotationZ = true;
    w.Seconds(3);
    // The default box is one unit high, so at rest on the ground its centre is at half a unit.
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
    rb->AddForce({0, 0, 50}, ForceMode::Impulse);  // mass 1: 50 units/s
    // The torque is about the two locked axes, so with the locks working the crate's up axis does
    // not lean.
    rb->AddTorque({30, 0, 30}, ForceMode::Impulse);
    w.Frames(2);
    // Well below the 50 of the impulse, which leaves room for what contact with the ground takes
    // away.
    EXPECT_GT(rb->velocity().z, 10);
    Vector3 up = crate->transform().up();
    EXPECT_NEAR(up.y, 1, 1e-3);
}

namespace {
// Trigger moments stamped with the physics step, counted from `origin`.
class StepLog : public Behaviour {
public:
    int64_t origin = 0;
    Moments moments;
    void OnTriggerEnter(Collider& c) override { Note("enter", c); }
    void OnTriggerStay(Collider& c) override { Note("stay", c); }
    void OnTriggerExit(Collider& c) override { Note("exit", c); }

private:
    // Nothing is folded here, so each stay shows with its step. A moment sent by the switching
    // call itself, before another step has run, is stamped 0; one sent by the next step is stamped
    // 1.
    void Note(const char* what, Collider& c) {
        const int64_t step = Engine::Current()->fixedStepCount() - origin;
        moments.push_back(std::to_string(step) + " " + what + " " + c.gameObject()->name);
    }
};
}  // namespace

// A switched-off body leaves the broadphase and comes back where it is switched on; the moments
// are those of a body that never left: leave at once, enter at the next step, then stay.
TEST(TriggerMoments, BodiesLeavingAndReturningToTheBroadphaseKeepEveryMoment) {
    struct Case {
        const char* name;
        void (*act)(GameObject* trigger, GameObject* walker);
        Moments expected;  // from the act on, for three steps
    };
    // Switching off must send the exit at once, as step 0. Although the body is back before the
    // next step, that step has to report a new enter and not carry on with a stay.
    const Moments back = {"0 exit Walker", "1 enter Walker", "2 stay Walker", "3 stay Walker"};
    const Case cases[] = {
        {"collider off and on again before the step",
         [](GameObject*, GameObject* w) {
             w->GetComponent<Collider>()->SetEnabled(false);
             w->GetComponent<Collider>()->SetEnabled(true);
         },
         back},
        {"object off and on again before the step",
         [](GameObject*, GameObject* w) {
             w->SetActive(false);
             w->SetActive(true);
         },
         back},
        {"trigger off and on again before the step",
         [](GameObject* t, GameObject*) {
             t->GetComponent<Collider>()->SetEnabled(false);
             t->GetComponent<Collider>()->SetEnabled(true);
         },
         back},
        {"off, moved inside, on again",
         [](GameObject*, GameObject* w) {
             w->SetActive(false);
             // Still within the reach of 3.5, at another spot, so the expected moments are the
             // same as for a body switched on where it was.
             w->transform().SetPosition({-1.5f, 0, 0});
             w->SetActive(true);
         },
         back},
        {"off, moved outside, on again",
         [](GameObject*, GameObject* w) {
             w->SetActive(false);
             // Out of reach when it comes back, so the exit stands alone.
             w->transform().SetPosition({30, 0, 0});
             w->SetActive(true);
         },
         {"0 exit Walker"}},
        {"off, stays off",
         [](GameObject*, GameObject* w) { w->SetActive(false); },
         {"0 exit Walker"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombatWorld w;
        GameObject* trigger = w.Trigger({0, 1, 0}, 3);
        auto* log = trigger->AddComponent<StepLog>();
        GameObject* walker = Walker(w, "Walker", {1, 0, 0});
        w.Frames(6);
        ASSERT_FALSE(log->moments.empty());
        // Drops the first enter and its stays, so the list begins with the act. The origin is
        // taken before the act too, or the exit would not be counted from the right step.
        log->moments.clear();
        log->origin = w.engine.fixedStepCount();
        // The loop that follows goes frame by frame until three steps have run. A frame of 1/60 s
        // is shorter than a step of 0.02 s, so it cannot run past the third and log a stay too
        // many.
        c.act(trigger, walker);
        while (w.engine.fixedStepCount() < log->origin + 3) w.Frames(1);
        EXPECT_EQ(log->moments, c.expected);
    }
}

// Pooled bodies are made parked where the pool makes them (here inside the trigger) and enter
// only where they are taken, at the next step.
TEST(TriggerMoments, PooledBodiesAreParkedUntilTaken) {
    CombatWorld w;
    GameObject* trigger = w.Trigger({0, 1, 0}, 3);
    auto* log = trigger->AddComponent<StepLog>();
    // The factory sets no position, so the four pooled objects are made at the origin, where their
    // capsules would lie inside the trigger if they were not parked.
    w.scene().pools().Declare(
        "Walkers",
        [] {
            auto o = std::make_unique<GameObject>("Pooled");
            o->layer = CombatWorld::kUnits;
            o->AddComponent<CapsuleCollider>()->center = {0, 1, 0};
            return o;
        },
        4);
    w.Frames(6);
    EXPECT_EQ(log->moments, Moments{});
    log->origin = w.engine.fixedStepCount();
    // Two are taken before the same step, one far away and one inside. A single enter in the log
    // shows that the far one did not report from the place where it was made.
    w.scene().pools().Take("Walkers", {40, 0, 0});
    GameObject* inside = w.scene().pools().Take("Walkers", {1, 0, 0});
    while (w.engine.fixedStepCount() < log->origin + 2) w.Frames(1);
    EXPECT_EQ(log->moments, (Moments{"1 enter Pooled", "2 stay Pooled"}));
    log->moments.clear();
    log->origin = w.engine.fixedStepCount();
    // No frame runs between this release and the check, so the exit has to be sent during the
    // call.
    w.scene().pools().Release("Walkers", inside);
    EXPECT_EQ(log->moments, Moments{"0 exit Pooled"});
}

namespace {
// Each solid's moments at this trigger, and whether they came in a sound order.
class CrowdLog : public Behaviour {
public:
    struct Pair {
        bool in = false;
        int stays = 0;
    };
    // An entry appears on first access, as not inside and with no stays. The test's own lookups
    // rely on this for pairs that have not met yet.
    std::map<const Collider*, Pair> pairs;
    // Collected as text rather than asserted in the callbacks, so that the test can stop on them
    // itself after the tick.
    std::vector<std::string> faults;
    void OnTriggerEnter(Collider& c) override {
        Pair& p = pairs[&c];
        if (p.in) faults.push_back("second enter of " + c.gameObject()->name);
        p.in = true;
    }
    void OnTriggerStay(Collider& c) override {
        Pair& p = pairs[&c];
        if (!p.in) faults.push_back("stay before enter of " + c.gameObject()->name);
        // A running total that no enter or exit resets; the test compares it with the total it
        // saved after the step before.
        ++p.stays;
    }
    void OnTriggerExit(Collider& c) override {
        Pair& p = pairs[&c];
        if (!p.in) faults.push_back("exit before enter of " + c.gameObject()->name);
        p.in = false;
    }
};
}  // namespace

// Crowded triggers (dozens of solids inside, entering, leaving and switching off and on in the
// same steps) against plain geometry: after every step each trigger lists exactly the enabled
// solids that overlap it, every pair's moments run enter, stay..., exit, and a pair that stood
// through the step got exactly one stay.
TEST(TriggerMoments, CrowdedTriggersListWhatOverlapsThemStepAfterStep) {
    struct Sensor {
        Vector3 at;
        float radius;
        Collider* collider = nullptr;
        CrowdLog* log = nullptr;
    };
    // The first two sensors overlap, so one walker can be inside both at once, while the third
    // stands apart. Their addresses serve as map keys below, so the array must stay where it is.
    Sensor sensors[] = {{{0, 1, 0}, 10}, {{6, 1, 2}, 5}, {{-12, 1, -9}, 2}};
    CombatWorld w;
    for (Sensor& s : sensors) {
        GameObject* o = w.Trigger(s.at, s.radius);
        s.collider = o->GetComponent<Collider>();
        s.log = o->AddComponent<CrowdLog>();
    }
    // A fixed seed makes the same run come up again with the same standard library, so a failing
    // step can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-25, 25), chance(0, 1);
    // A capsule of radius 0.5 at the sensors' height overlaps a sensor while its axis is nearer
    // than radius + 0.5; places within half a unit of any such edge are not used.
    auto place = [&] {
        // Draws places until one is clear of every sensor's edge. For the sensor of radius 10 the
        // edge is at 10.5, so distances from 10 to 11 are refused. This keeps rounding from making
        // the physics and the plain geometry disagree.
        for (;;) {
            // Half near the largest sensor, so that it holds a crowd.
            const float spread = chance(random) < 0.5f ? 0.45f : 1.0f;
            // With the smaller spread, coordinates stay within 0.45 * 25 = 11.25 of the origin,
            // about the size of the largest sensor.
            const Vector3 p{spread * across(random), 0, spread * across(random)};
            bool clear = true;
            for (const Sensor& s : sensors) {
                const float d = glm::length(Vector3(p.x - s.at.x, 0, p.z - s.at.z));
                clear = clear && std::abs(d - (s.radius + 0.5f)) > 0.5f;
            }
            if (clear) return p;
        }
    };
    std::vector<GameObject*> walkers;
    for (int i = 0; i < 80; ++i) walkers.push_back(Walker(w, "W" + std::to_string(i), place()));
    // What held after the previous step, per sensor and solid. Both maps start out empty, so a
    // pair first seen reads as not standing and its stays are not checked yet.
    std::map<std::pair<const Sensor*, const Collider*>, int> staysBefore;
    std::map<std::pair<const Sensor*, const Collider*>, bool> stoodBefore;
    size_t most = 0;
    for (int step = 0; step < 150; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // A solid switched off and on may leave and re-enter, and a moved one may change sides, so
        // their stays are not predicted. Whether they are listed is still checked.
        std::set<const Collider*> touched;  // moved out or in, or switched, before this step
        for (GameObject* o : walkers) {
            Collider* c = o->GetComponent<Collider>();
            if (chance(random) < 0.15f) {
                o->transform().SetPosition(place());
                touched.insert(c);
            }
            if (chance(random) < 0.05f) {
                c->SetEnabled(!c->enabled());
                touched.insert(c);
            }
        }
        for (Sensor& s : sensors)
            if (chance(random) < 0.02f) {
                s.collider->SetEnabled(!s.collider->enabled());
                // Switching a sensor breaks its pairs with all walkers. The set does not record
                // which sensor it was, so the stay check is skipped for the other sensors in this
                // step as well.
                for (GameObject* o : walkers) touched.insert(o->GetComponent<Collider>());
            }
        w.engine.Tick(0.02f);  // one physics step
        for (Sensor& s : sensors) {
            const auto& inside = s.collider->Inside();
            for (GameObject* o : walkers) {
                const Collider* c = o->GetComponent<Collider>();
                const Vector3 p = o->transform().position();
                // Height can be left out because sensor centres and capsule middles are both at y
                // = 1, which makes the horizontal distance the shortest one to the capsule's axis.
                const bool overlaps =
                    glm::length(Vector3(p.x - s.at.x, 0, p.z - s.at.z)) < s.radius + 0.5f;
                const bool expected = overlaps && c->enabled() && s.collider->enabled();
                const bool listed = std::find(inside.begin(), inside.end(), c) != inside.end();
                // The radii all differ, so the radius in the message tells which sensor failed.
                ASSERT_EQ(listed, expected) << o->name << " at sensor radius " << s.radius;
                const CrowdLog::Pair& pair = s.log->pairs[c];
                // The state built up from callbacks must agree with the list read from the
                // collider; either could be wrong on its own.
                ASSERT_EQ(pair.in, expected) << o->name;
                const auto key = std::make_pair(&s, c);
                if (expected && stoodBefore[key] && !touched.count(c))
                    ASSERT_EQ(pair.stays, staysBefore[key] + 1) << o->name;
                // Saved after the comparison above. A pair that entered in step 4 with 0 stays,
                // for example, must show exactly 1 after step 5.
                staysBefore[key] = pair.stays;
                stoodBefore[key] = expected;
            }
            ASSERT_EQ(s.log->faults, std::vector<std::string>{});
        }
        most = std::max(most, sensors[0].collider->Inside().size());
    }
    // The crowd was a crowd: the largest sensor held far more than a short list's worth.
    EXPECT_GT(most, 20u);
}
