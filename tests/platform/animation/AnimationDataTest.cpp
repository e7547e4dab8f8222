/*
 * Writes small animation files into a temporary folder and loads them, to pin down which mistakes
 * are refused and with what message. The helpers wrap JSON fragments into a valid clip or
 * controller, so that a case spells out little more than its own mistake. Most cases load an asset
 * directly through a fresh database; the last test goes through a scene, which pulls in a
 * controller and then its clip. Messages name the failing file first, then the JSON path inside
 * it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/RegisterAnimationTypes.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/SceneLoader.h"
#include "platform/storage/TempDir.h"

using namespace platform;

namespace {

// An assets folder a test writes into, read through the registered animation types.
class AnimationFiles : public ::testing::Test {
protected:
    // ok.json is a valid clip for controller cases to point at, so that what fails there is the
    // controller.
    AnimationFiles() {
        RegisterAnimationTypes(types);
        Write("animations/ok.json", R"({"type": "AnimationClip", "length": 1})");
    }
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before anything loads it. An existing file is overwritten.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir.Path() / path).parent_path());
        std::ofstream(dir.Path() / path) << text;
    }
    // The message loading `path` fails with; empty when it loads.
    std::string LoadFailure(const std::string& path) {
        // A new database for each call makes it read what the file holds now; the cases below
        // rewrite the same path again and again.
        AssetDatabase db(dir.Path(), types);
        try {
            db.LoadAsset(path);
        } catch (const LoadError& e) {
            // Only LoadError becomes a message. Any other exception escapes and fails the test.
            return e.what();
        }
        return "";
    }

    platform::testing::TempDir dir;
    TypeRegistry types;
};

// The clip lasts 1 second, so times from 0 to 1 are valid in `members`. The text follows a comma
// and must hold at least one member.
std::string Clip(const std::string& members) {
    return R"({"type": "AnimationClip", "length": 1, )" + members + "}";
}
std::string Controller(const std::string& members) {
    return R"({"type": "AnimatorController", )" + members + "}";
}
// `states` is one or more state objects separated by commas, without the enclosing brackets.
std::string OneLayer(const std::string& states) {
    return Controller(R"("layers": [{"states": [)" + states + "]}]");
}

}  // namespace

TEST_F(AnimationFiles, BadClipsFailWithFileAndJsonPath) {
    struct Case {
        const char* name;
        std::string clip;
        const char* message;
    };
    // Paths count from 0 and point at the entry to blame. In "keys out of order" the second key,
    // at 0.2, follows one at 0.5, so the path ends in /position/1/time; of two tracks for one
    // path, the later is blamed. The key at 1.5 and the event at 2 both lie past the 1 second that
    // Clip sets. A key without a value is reported at the key itself, but an event without a
    // method at the absent 'function' member.
    const Case cases[] = {
        {"no length", R"({"type": "AnimationClip", "loop": true})", "/: 'length' is missing"},
        {"zero length", R"({"type": "AnimationClip", "length": 0})",
         "/length: a clip lasts longer than 0 seconds"},
        {"keys out of order", Clip(R"("tracks": [{"path": "Hull", "position": [
            {"time": 0.5, "value": [0, 0, 0]}, {"time": 0.2, "value": [0, 1, 0]}]}])"),
         "/tracks/0/position/1/time: keys go in time order"},
        {"key after the end", Clip(R"("tracks": [{"rotation": [
            {"time": 0, "value": [0, 0, 0]}, {"time": 1.5, "value": [0, 90, 0]}]}])"),
         "/tracks/0/rotation/1/time: a key lies outside the clip (0 to 1 s)"},
        {"key without a value", Clip(R"("tracks": [{"scale": [{"time": 0}]}])"),
         "/tracks/0/scale/0: 'value' is missing"},
        {"value of the wrong shape",
         Clip(R"("tracks": [{"position": [{"time": 0, "value": [1, 2]}]}])"),
         "/tracks/0/position/0/value: expected an array of 3 numbers"},
        {"misspelt curve", Clip(R"("tracks": [{"positon": []}])"),
         "/tracks/0/positon: unknown field"},
        {"two tracks for one path", Clip(R"("tracks": [{"path": "Hull"}, {"path": "Hull"}])"),
         "/tracks/1/path: another track already animates 'Hull'"},
        {"event after the end",
         Clip(
             R"("events": [{"time": 0.5, "function": "Shoot"}, {"time": 2, "function": "Shoot"}])"),
         "/events/1/time: an event lies outside the clip (0 to 1 s)"},
        {"event without a method", Clip(R"("events": [{"time": 0.5}])"),
         "/events/0/function: an event names the method it calls"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("animations/c.json", c.clip);
        // The whole message is compared, so any change in its wording has to be made here too.
        EXPECT_EQ(LoadFailure("animations/c.json"), std::string("animations/c.json: ") + c.message);
    }
}

TEST_F(AnimationFiles, BadControllersFailWithFileAndJsonPath) {
    // A broken clip for the controllers to name. Its fault is its own, so the error must carry its
    // file name and not the controller's.
    Write("animations/bad.json", R"({"type": "AnimationClip", "length": -1})");
    // This controller is valid in itself; used as a clip, it can only fail for being of the wrong
    // type.
    Write("animations/other.json", OneLayer(R"({"name": "Idle", "clip": "animations/ok.json"})"));
    struct Case {
        const char* name;
        std::string controller;
        const char* message;  // the start of it; the file that fails comes first
    };
    // The first case expects the clip's file in front, the others expect k.json, where the faulty
    // entry stands. A clip that is absent or of another type counts as a fault of the state that
    // names it, so the path leads to that state's 'clip'.
    const Case cases[] = {
        {"a state's clip is broken", OneLayer(R"({"name": "Idle", "clip": "animations/bad.json"})"),
         "animations/bad.json: /length: a clip lasts longer than 0 seconds"},
        {"a state's clip is not there",
         OneLayer(R"({"name": "Idle", "clip": "animations/none.json"})"),
         "animations/k.json: /layers/0/states/0/clip: no data asset at 'animations/none.json'"},
        {"a state's clip is a controller",
         OneLayer(R"({"name": "Idle", "clip": "animations/other.json"})"),
         "animations/k.json: /layers/0/states/0/clip: the asset is of another type"},
        {"no layers", Controller(R"("layers": [])"),
         "animations/k.json: /layers: a controller has at least one layer"},
        {"a layer without states", Controller(R"("layers": [{"name": "Base"}])"),
         "animations/k.json: /layers/0/states: a layer has at least one state"},
        {"a state without a clip", OneLayer(R"({"name": "Idle"})"),
         "animations/k.json: /layers/0/states/0/clip: a state plays a clip"},
        {"two states of one name", OneLayer(R"({"name": "Idle", "clip": "animations/ok.json"},
                     {"name": "Idle", "clip": "animations/ok.json"})"),
         "animations/k.json: /layers/0/states/1/name: another state of this layer is named 'Idle'"},
        {"a speed parameter that is not declared",
         OneLayer(R"({"name": "Shoot", "clip": "animations/ok.json",
                      "speedParameter": "atackSpeed"})"),
         "animations/k.json: /layers/0/states/0/speedParameter: no parameter named 'atackSpeed'"},
        {"a default state that is not there", Controller(R"("layers": [{"defaultState": "Run",
                        "states": [{"name": "Idle", "clip": "animations/ok.json"}]}])"),
         "animations/k.json: /layers/0/defaultState: no state named 'Run' in this layer"},
        {"two parameters of one name",
         Controller(R"("parameters": [{"name": "attackSpeed"}, {"name": "attackSpeed"}],
                       "layers": [{"states": [{"name": "Idle", "clip": "animations/ok.json"}]}])"),
         "animations/k.json: /parameters/1/name: another parameter is named 'attackSpeed'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write("animations/k.json", c.controller);
        // Only the start is compared, so a message may go on with further detail.
        EXPECT_THAT(LoadFailure("animations/k.json"), ::testing::StartsWith(c.message));
    }
}

TEST_F(AnimationFiles, ASceneNamingABrokenClipDoesNotLoadAndAGoodOneIsReadyToPlay) {
    // The events are written out of order on purpose, 0.7 before 0.1, to show below that loading
    // sorts them. Keys get no such help: out of order they are an error.
    Write("animations/shoot.json", Clip(R"("loop": true,
        "tracks": [{"path": "Gun", "rotation": [{"time": 0, "value": [0, 90, 0]}]}],
        "events": [{"time": 0.7, "function": "Shoot"}, {"time": 0.1, "function": "Aim"}])"));
    // An event before the start is refused just like one after the end.
    Write("animations/bad.json", Clip(R"("events": [{"time": -0.5, "function": "Shoot"}])"));
    Write("animations/good.json",
          OneLayer(R"({"name": "Shoot", "clip": "animations/shoot.json"})"));
    Write("animations/broken.json",
          OneLayer(R"({"name": "Shoot", "clip": "animations/bad.json"})"));
    // Builds a scene with a single object, "Bot", whose Animator names the given controller.
    auto scene = [&](const char* controller) {
        return std::string(R"({"objects": [{"name": "Bot", "components": [
            {"type": "Animator", "controller": ")") +
               controller + R"("}]}]})";
    };
    // One database and loader serve both scenes, so the good scene also shows that an earlier
    // failure does not get in the way.
    AssetDatabase db(dir.Path(), types);
    SceneLoader loader(db);
    std::string error;

    Write("scenes/broken.json", scene("animations/broken.json"));
    EXPECT_FALSE(loader.BuildSceneFile("scenes/broken.json", 0, error));
    // The fault sits two steps below the scene, in the clip its controller names, and the error
    // names that innermost file.
    EXPECT_EQ(error,
              "animations/bad.json: /events/0/time: an event lies outside the clip (0 to 1 s)");

    Write("scenes/good.json", scene("animations/good.json"));
    auto built = loader.BuildSceneFile("scenes/good.json", 0, error);
    ASSERT_TRUE(built) << error;
    // The path written in the scene has become a pointer to the loaded controller, whose state in
    // turn points at its clip.
    const AnimatorController* c = built->Find("Bot")->GetComponent<Animator>()->controller;
    ASSERT_TRUE(c);
    const AnimationClip& shoot = *c->layers[0].states[0].clip;
    EXPECT_TRUE(shoot.loop);
    // Stops here on a wrong count, before the events are indexed.
    ASSERT_EQ(shoot.events.size(), 2u);
    EXPECT_EQ(shoot.events[0].function, "Aim");  // events play in time order, however written
    // Rotations are written in Euler degrees: a yaw of 90 faces +X.
    EXPECT_NEAR((shoot.tracks[0].rotation[0].value * kForward).x, 1.0f, 1e-5f);
}
