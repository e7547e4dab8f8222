#include <gtest/gtest.h>

#include <array>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "PhysicsTestContext.h"
#include "platform/physics/bullet/BulletPhysicsWorld.h"
#include "platform/physics/bullet/ExactOverlap.h"

namespace platform::physics {

namespace {

using bullet::BulletPhysicsWorld;

// One line per event: kind, trigger and other as slot:generation, and their user values.
std::string Describe(const std::vector<TriggerEvent>& events) {
    std::ostringstream out;
    for (const TriggerEvent& e : events) {
        const char kind = e.kind == TriggerEventKind::Enter  ? 'E'
                          : e.kind == TriggerEventKind::Stay ? 'S'
                                                             : 'X';
        out << kind << ' ' << (e.trigger.value >> 12) << ':' << (e.trigger.value & 0xFFF) << " u"
            << e.triggerUser << ' ' << (e.other.value >> 12) << ':' << (e.other.value & 0xFFF)
            << " u" << e.otherUser << '\n';
    }
    return out.str();
}

// The same calls made on a world with the incremental trigger pass and on one that measures
// every pair by brute force. The trigger pass feeds nothing back into the simulation, so both
// worlds hold bit-identical poses and must report identical events.
class Twin {
public:
    BulletPhysicsWorld kept;
    BulletPhysicsWorld plain{BulletPhysicsWorld::TriggerPass::Plain};

    template <typename Call>
    auto Both(Call call) {
        auto a = call(static_cast<PhysicsWorld&>(kept));
        auto b = call(static_cast<PhysicsWorld&>(plain));
        EXPECT_EQ(a, b) << "the two worlds answered a call differently";
        return a;
    }
};

// Two triangles covering [-6, 6] x [-6, 6] at y = 0.
const std::array<glm::vec3, 4> kPatchVertices = {glm::vec3(-6, 0, -6), glm::vec3(6, 0, -6),
                                                 glm::vec3(6, 0, 6), glm::vec3(-6, 0, 6)};
const std::array<uint32_t, 6> kPatchIndices = {0, 1, 2, 0, 2, 3};

}  // namespace

// Random moves (small and past the leaf margin), teleports, toggles, layer and role flips, scale
// changes, layer-matrix changes, bodies destroyed and made again in their freed slots (new
// handles on old slots), and dynamic bodies that land, fall asleep and get knocked awake: the
// kept pairs must give exactly the events of measuring everything afresh, step by step.
TEST(TriggerPass, KeptPairsGiveTheEventsOfMeasuringEveryPair) {
    Twin w;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coord(-15.0f, 15.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    uint64_t nextUser = 1;

    auto make = [&](int i) {
        BodyDesc d;
        const int kind = i % 7;
        const MotionType motions[] = {MotionType::Static, MotionType::Kinematic,
                                      MotionType::Dynamic};
        d.motion = motions[(i / 7) % 3];
        switch (kind) {
            case 0:
            case 1:
                d.shape = ShapeDesc::Sphere(0.5f + 4.0f * unit(random));
                d.trigger = true;
                break;
            case 2:
                d.shape = ShapeDesc::Box({1 + 3 * unit(random), 2, 1 + 3 * unit(random)});
                d.trigger = true;
                break;
            case 3:
                d.shape = ShapeDesc::Capsule(0.4f, 1.8f, {0, 0.9f, 0});
                break;
            case 4:
                d.shape = ShapeDesc::Sphere(0.3f + unit(random));
                break;
            case 5:
                d.shape = ShapeDesc::Box({0.5f + unit(random), 1, 0.5f + unit(random)});
                break;
            default:
                d.shape = ShapeDesc::Mesh(kPatchVertices, kPatchIndices);
                if (d.motion == MotionType::Dynamic) d.motion = MotionType::Static;
                d.trigger = i % 2 == 0;
                break;
        }
        d.layer = int(unit(random) * 4);
        d.enabled = unit(random) > 0.1f;
        d.position = {coord(random), 0.5f + 3 * unit(random), coord(random)};
        d.rotation = glm::angleAxis(unit(random) * 6.28f, glm::vec3(0, 1, 0));
        d.user = nextUser++;
        const BodyId id = w.Both([&](PhysicsWorld& x) { return x.CreateBody(d); });
        EXPECT_TRUE(id);
        return id;
    };

    BodyDesc floor;
    floor.shape = ShapeDesc::Box({80, 2, 80});
    floor.position = {0, -1, 0};
    floor.user = nextUser++;
    w.Both([&](PhysicsWorld& x) { return x.CreateBody(floor); });
    w.Both([&](PhysicsWorld& x) {
        x.SetLayersCollide(1, 3, false);
        return 0;
    });

    std::vector<BodyId> bodies;
    for (int i = 0; i < 90; ++i) bodies.push_back(make(i));

    int enters = 0, stays = 0, exits = 0;
    for (int step = 0; step < 400; ++step) {
        for (size_t k = 0; k < bodies.size(); ++k) {
            const BodyId id = bodies[k];
            const float roll = unit(random);
            const glm::quat turn = glm::angleAxis(unit(random) * 6.28f, glm::vec3(0, 1, 0));
            glm::vec3 p;
            glm::quat q;
            w.kept.GetPose(id, p, q);
            if (roll < 0.01f) {
                w.Both([&](PhysicsWorld& x) { return x.DestroyBody(id); });
                bodies[k] = make(int(k));
            } else if (roll < 0.03f) {
                w.Both([&](PhysicsWorld& x) { return x.SetEnabled(id, !x.IsEnabled(id)); });
            } else if (roll < 0.035f) {
                // Off and on again between two steps: the pair leaves and comes back.
                w.Both([&](PhysicsWorld& x) {
                    return x.SetEnabled(id, false) && x.SetEnabled(id, true);
                });
            } else if (roll < 0.045f) {
                const int layer = int(unit(random) * 4);
                w.Both([&](PhysicsWorld& x) { return x.SetLayer(id, layer); });
            } else if (roll < 0.05f) {
                w.Both([&](PhysicsWorld& x) { return x.SetTrigger(id, !x.IsTrigger(id)); });
            } else if (roll < 0.055f) {
                const glm::vec3 scale(0.5f + unit(random), 0.5f + unit(random), 1);
                w.Both([&](PhysicsWorld& x) { return x.SetScale(id, scale); });
            } else if (roll < 0.08f) {
                const glm::vec3 to(coord(random), p.y, coord(random));
                w.Both([&](PhysicsWorld& x) { return x.SetPose(id, to, turn); });
            } else if (roll < 0.1f) {
                // Dynamic bodies land and rest; this knocks one about.
                const glm::vec3 push(coord(random) * 0.3f, 2, coord(random) * 0.3f);
                w.Both([&](PhysicsWorld& x) {
                    return x.AddForce(id, push, ForceMode::VelocityChange);
                });
            } else if (w.kept.GetMotion(id) == MotionType::Kinematic) {
                // Mostly steps well inside the leaf margin, some far past it.
                const float reach = roll < 0.5f ? 0.03f : 0.4f;
                const glm::vec3 to = p + glm::vec3(coord(random), 0, coord(random)) * reach;
                w.Both([&](PhysicsWorld& x) { return x.MoveKinematic(id, to, turn); });
            }
        }
        if (step % 97 == 50) {
            const bool collide = !w.kept.LayersCollide(0, 2);
            w.Both([&](PhysicsWorld& x) {
                x.SetLayersCollide(0, 2, collide);
                return 0;
            });
        }
        w.Both([&](PhysicsWorld& x) {
            x.Step(step % 50 == 49 ? 0.0f : 0.02f);
            return 0;
        });
        const auto& got = w.kept.Events();
        const auto& want = w.plain.Events();
        ASSERT_EQ(Describe(got), Describe(want)) << "step " << step;
        for (const TriggerEvent& e : got) {
            enters += e.kind == TriggerEventKind::Enter;
            stays += e.kind == TriggerEventKind::Stay;
            exits += e.kind == TriggerEventKind::Exit;
        }
    }
    // The world is busy enough for the comparison to mean something.
    EXPECT_GT(enters, 300);
    EXPECT_GT(stays, 3000);
    EXPECT_GT(exits, 300);
}

// A kept pair trusts the slack: moving the shapes apart (or together) by a little less must keep
// the answer, and by a little more must change it, so the slack is neither generous nor lost.
TEST(TriggerPass, SlackIsTheDistanceToTheOtherAnswer) {
    using bullet::ExactShape;
    auto round = [](float radius, float halfSegment) {
        ExactShape s;
        s.type = halfSegment > 0 ? ShapeType::Capsule : ShapeType::Sphere;
        s.radius = radius;
        s.halfSegment = halfSegment;
        return s;
    };
    auto box = [](btVector3 half) {
        ExactShape s;
        s.type = ShapeType::Box;
        s.halfExtents = half;
        return s;
    };
    struct Case {
        const char* name;
        ExactShape a;
        ExactShape b;
        float x;       // b's centre on the x axis, a at the origin
        float slack;   // expected; 0 where no closed form gives one
        float toward;  // +1: the answer flips as b moves out along x, -1: moving in
    };
    const Case cases[] = {
        {"spheres apart", round(2, 0), round(1, 0), 4.0f, 1.0f, -1},
        {"spheres overlapping", round(2, 0), round(1, 0), 2.5f, 0.5f, +1},
        {"capsule beside a sphere", round(1, 0.8f), round(0.5f, 0), 1.2f, 0.3f, +1},
        {"sphere outside a box face", box({1, 1, 1}), round(0.5f, 0), 2.0f, 0.5f, -1},
        {"sphere centre inside a box", box({1, 1, 1}), round(0.5f, 0), 0.75f, 0.75f, +1},
        {"boxes", box({1, 1, 1}), box({1, 1, 1}), 1.5f, 0.0f, +1},
        {"capsule against a box", box({1, 1, 1}), round(0.5f, 0.5f), 1.2f, 0.0f, +1},
    };
    const btTransform at = btTransform::getIdentity();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto placed = [](float x) { return btTransform(btQuaternion::getIdentity(), {x, 0, 0}); };
        btScalar slack = -1;
        const bool overlaps = bullet::ExactOverlap::Test(c.a, at, c.b, placed(c.x), &slack);
        EXPECT_NEAR(slack, c.slack, 1e-4f);
        if (c.slack <= 0) continue;
        EXPECT_EQ(bullet::ExactOverlap::Test(c.a, at, c.b, placed(c.x + c.toward * 0.99f * slack)),
                  overlaps);
        EXPECT_NE(bullet::ExactOverlap::Test(c.a, at, c.b, placed(c.x + c.toward * 1.01f * slack)),
                  overlaps);
    }
}

}  // namespace platform::physics
