#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "game/camera/CameraTarget.h"
#include "game/player/PlayerController.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/storage/TempDir.h"

namespace {

// One trip of the camera anchor as the player sees it: the place it went to, whether the view
// got there, and whether it came back to the tank afterwards.
struct Trip {
    std::string place;
    bool reached = false;
    bool back = false;
    // How far the main camera stood, over the ground, from the place and from the tank as the
    // anchor reached the place.
    float eyeToPlace = 0, eyeToTank = 0;
};

}  // namespace

// The tutorial scene as shipped, played by the pilot: each step that points out a place pans
// the view there and back, in the order of the script — the upgrade area once the first group
// falls, the barrack's build place when the menu is left, the battle pad once it is built.
// The main camera follows the anchor there: it stands off the place as it stands off the tank
// in play, wherever the tank is.
TEST(TutorialTrips, TheViewVisitsTheUpgradeAreaTheBarrackAndTheBattlePadAndReturns) {
    platform::testing::TempDir tmp;
    std::ofstream(tmp.Path() / "prefs.json") << R"({"GDPR Accept": 1})";
    app::Options o;
    o.headless = true;
    o.dataDir = tmp.Path().string();
    o.scene = 1;
    o.seed = 1;
    o.autoplay = true;
    app::GameApp game(o);
    std::string error;
    ASSERT_TRUE(game.Init(error)) << error;

    std::vector<Trip> trips;
    auto ground = [](platform::Vector3 a, platform::Vector3 b) {
        return glm::length(platform::Vector2(a.x - b.x, a.z - b.z));
    };
    while (game.engine().time() < 120 && !(trips.size() == 3 && trips.back().back)) {
        game.Frame();
        auto* anchor = game::CameraTarget::Instance();
        auto* tank = game::PlayerController::Instance();
        platform::GameObject* aim = anchor ? anchor->target.Get() : nullptr;
        if (!tank || !aim) continue;
        const platform::Vector3 at = anchor->transform()->position();
        if (anchor->showTarget && aim != anchor->player.Get()) {
            if (trips.empty() || trips.back().place != aim->name || trips.back().back)
                trips.push_back({aim->name});
            const platform::Vector3 place = aim->transform().position();
            if (platform::Distance(at, place) < 0.5f && !trips.back().reached) {
                trips.back().reached = true;
                const platform::Vector3 eye = platform::Camera::main()->transform()->position();
                trips.back().eyeToPlace = ground(eye, place);
                trips.back().eyeToTank = ground(eye, tank->transform()->position());
            }
        } else if (!trips.empty() && !anchor->showTarget) {
            trips.back().back = true;
        }
    }
    ASSERT_EQ(trips.size(), 3u);
    // The eye keeps the live camera's follow offset from what it watches.
    auto* rig = game.engine().FindObject("Level/CameraRig/BaseCamera");
    ASSERT_TRUE(rig);
    const platform::Vector3 offset = rig->GetComponent<platform::VirtualCamera>()->followOffset;
    const float behind = glm::length(platform::Vector2(offset.x, offset.z));
    const char* places[] = {"UpgradeArea", "Rifleman", "BattlePad"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(places[i]);
        EXPECT_EQ(trips[i].place, places[i]);
        EXPECT_TRUE(trips[i].reached);
        EXPECT_TRUE(trips[i].back);
        // (The barrack's trip starts as the menu closes, in the blend back from the upgrade
        // camera, which stands closer.)
        EXPECT_NEAR(trips[i].eyeToPlace, behind, 3.0f);
    }
    EXPECT_GT(trips[0].eyeToTank, 2 * behind) << "the view stayed on the tank";
}
