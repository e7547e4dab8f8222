#include <gtest/gtest.h>

#include <functional>

#include "game/combat/SteadyRotation.h"
#include "platform/core/GameObject.h"

using namespace game;
using namespace platform;

namespace {

// A turret on a hull: the turret is turned to `aim` once, something may happen, and the turret
// is asked for `aim` (or another rotation) again.
struct Rig {
    GameObject hull{"Hull"};
    GameObject* turret = hull.AddChild(std::make_unique<GameObject>("Turret"));
    GameObject other{"Other"};
    SteadyRotation turn;
    Quaternion aim = EulerToQuaternion({0, 30, 0});
    Rig() { hull.transform().SetRotation(EulerToQuaternion({0, 10, 0})); }
    Transform& t() { return turret->transform(); }
};

}  // namespace

// The second write of a rotation is skipped only when it would store what the transform holds;
// every other change between the writes makes it go through, and the turret ends where asked.
TEST(SteadyRotation, SkipsOnlyAWriteThatWouldStoreWhatIsThere) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> between;
        Quaternion again;  // identity: the same aim again
        bool skipped;
    };
    const Quaternion same{1, 0, 0, 0};
    const Case cases[] = {
        {"nothing changed", [](Rig&) {}, same, true},
        {"another rotation asked", [](Rig&) {}, EulerToQuaternion({0, 31, 0}), false},
        {"someone else turned it",
         [](Rig& r) {
             r.t().SetLocalRotation(EulerToQuaternion({0, 50, 0}));
         },
         same, false},
        {"the hull turned",
         [](Rig& r) {
             r.hull.transform().SetRotation(EulerToQuaternion({0, 90, 0}));
         },
         same, false},
        {"the hull moved only",
         [](Rig& r) {
             r.hull.transform().SetPosition({5, 0, 5});
         },
         same, true},
        {"forgotten", [](Rig& r) { r.turn.Reset(); }, same, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        r.turn.Set(r.t(), r.aim);
        c.between(r);
        const uint64_t before = r.t().poseVersion();
        const Quaternion again = c.again == same ? r.aim : c.again;
        r.turn.Set(r.t(), again);
        EXPECT_EQ(r.t().poseVersion() == before, c.skipped);
        EXPECT_LT(Angle(r.t().rotation(), again), 1e-3f);
    }
    // The same writer on another transform writes it.
    Rig r;
    r.turn.Set(r.t(), r.aim);
    r.turn.Set(r.other.transform(), r.aim);
    EXPECT_LT(Angle(r.other.transform().rotation(), r.aim), 1e-3f);
}
