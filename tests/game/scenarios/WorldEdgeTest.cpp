#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/player/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/ScriptedGame.h"

namespace {

// A level played headless on a fresh data folder from a scripted input file.
class World : public testing_support::ScriptedGame {
protected:
    platform::Vector3 Tank() const {
        return game::PlayerController::Instance()->transform()->position();
    }
};

}  // namespace

// Holding the stick for 40 s drives the tank to the edge of the level's ground (240 units
// across) and no further, west, east or north (south, the base's pads and props lie on the
// way; every level's four edges are checked below).
TEST_F(World, TheTankStopsAtTheEdgeOfTheGround) {
    struct Case {
        float x, z;
    };
    for (const Case c : {Case{-1, 0}, Case{1, 0}, Case{0, 1}}) {
        SCOPED_TRACE(testing::Message() << "stick " << c.x << ", " << c.z);
        Start(2, R"({"events": [{"t": 0.5, "joystick": [)" + std::to_string(c.x) + ", " +
                     std::to_string(c.z) + R"(]}, {"t": 40.5, "joystick": null}]})");
        RunTo(41);
        const platform::Vector3 at = Tank();
        EXPECT_LE(std::abs(at.x), 120);
        EXPECT_LE(std::abs(at.z), 120);
        // It got there: stopped by the edge, not by something on the way.
        EXPECT_GE(std::abs(std::abs(c.x) > std::abs(c.z) ? at.x : at.z), 110);
    }
}

// Every level's ground carries its edges, and its solid props (ruins, rocks, crates, tank traps,
// sandbags, fences, trunks) block the tank and are cut out of the walkable mesh; a prop's centre
// is never a place a unit can stand.
TEST_F(World, EveryLevelHasEdgesAndSolidPropsCarvedIntoItsNavigation) {
    for (int scene : {1, 2, 3, 4, 5, 6, 7}) {
        SCOPED_TRACE(scene);
        Start(scene, "");
        RunTo(0.1);
        platform::Engine& e = app->engine();
        for (const char* edge : {"EdgeNorth", "EdgeSouth", "EdgeEast", "EdgeWest"}) {
            platform::GameObject* wall = e.FindObject(std::string("Ground/") + edge);
            ASSERT_TRUE(wall) << edge;
            EXPECT_TRUE(wall->GetComponent<platform::BoxCollider>());
        }
        platform::GameObject* props = e.FindObject("Props");
        if (!props) continue;  // a level without a theme's props
        std::vector<platform::NavMeshObstacle*> solid;
        props->GetComponentsInChildren(solid, false);
        EXPECT_GE(solid.size(), 40u);
        auto* nav = platform::NavigationSystem::Current();
        ASSERT_TRUE(nav && nav->IsBuilt());
        for (platform::NavMeshObstacle* o : solid) {
            ASSERT_TRUE(o->GetComponent<platform::BoxCollider>()) << o->gameObject()->name;
            platform::Vector3 centre = o->transform()->position();
            platform::Vector3 nearest;
            if (!nav->world().NearestPoint(centre, {2, 2, 2}, &nearest)) continue;
            centre.y = nearest.y = 0;
            EXPECT_GT(glm::length(nearest - centre), 0.2f) << o->gameObject()->name;
        }
    }
}

// Driven straight at a solid prop wider than its hull, the tank stops short of it and stays
// there while the stick is held.
TEST_F(World, TheTankStopsAtASolidProp) {
    Start(2, R"({"events": [{"t": 1.0, "joystick": [0.0, 1.0]}, {"t": 5.0, "joystick": null}]})");
    RunTo(0.5);
    platform::GameObject* props = app->engine().FindObject("Props");
    ASSERT_TRUE(props);
    std::vector<platform::NavMeshObstacle*> solid;
    props->GetComponentsInChildren(solid, false);
    platform::NavMeshObstacle* wide = nullptr;
    for (platform::NavMeshObstacle* o : solid) {
        const platform::Vector3 size = o->size * o->transform()->lossyScale();
        if (std::min(size.x, size.z) >= 1.2f && std::abs(o->transform()->position().x) < 100 &&
            std::abs(o->transform()->position().z) < 100) {
            wide = o;
            break;
        }
    }
    ASSERT_TRUE(wide);
    // The tank 10 units south of the prop's centre, facing it.
    const platform::Vector3 prop = wide->transform()->TransformPoint(wide->center);
    auto* tank = game::PlayerController::Instance()->gameObject();
    tank->transform().SetPosition({prop.x, tank->transform().position().y, prop.z - 10});
    tank->transform().SetRotation(platform::Quaternion(1, 0, 0, 0));
    tank->GetComponent<platform::Rigidbody>()->SyncPose();
    RunTo(4.5);
    const platform::Vector3 at = Tank();
    EXPECT_LT(at.z, prop.z - 0.5f) << wide->gameObject()->name;
    EXPECT_GT(at.z, prop.z - 6) << "it drove up to the prop";
    EXPECT_NEAR(at.x, prop.x, 0.5f);
}
