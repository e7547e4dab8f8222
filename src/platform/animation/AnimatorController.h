#pragma once

#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/data/Reflection.h"

namespace platform {

// A named float the game sets at run time.
struct AnimatorParameter {
    std::string name;
    float defaultValue = 0;

    template <class F>
    static void Reflect(F& f) {
        f.Field("name", &AnimatorParameter::name);
        f.Field("defaultValue", &AnimatorParameter::defaultValue);
    }
};

// One clip as a layer plays it. The clip runs at `speed` times game time, and when
// `speedParameter` names a parameter, at `speed` times that parameter's value too (negative
// products count as 0: states do not play backwards).
struct AnimatorState {
    std::string name;
    const AnimationClip* clip = nullptr;  // in data, the clip's asset path
    float speed = 1;
    std::string speedParameter;

    template <class F>
    static void Reflect(F& f) {
        f.Field("name", &AnimatorState::name);
        f.Field("clip", &AnimatorState::clip);
        f.Field("speed", &AnimatorState::speed);
        f.Field("speedParameter", &AnimatorState::speedParameter);
    }
};

// States of which one plays at a time. A layer replaces the channels its playing states
// animate and leaves the others to the layers before it.
struct AnimatorLayer {
    std::string name;
    std::string defaultState;  // empty: the first state
    std::vector<AnimatorState> states;

    template <class F>
    static void Reflect(F& f) {
        f.Field("name", &AnimatorLayer::name);
        f.Field("defaultState", &AnimatorLayer::defaultState);
        f.Field("states", &AnimatorLayer::states);
    }
};

// Layers of states and the parameters they follow, in assets/animations/*.json:
//   {"type": "AnimatorController",
//    "parameters": [{"name": "attackSpeed", "defaultValue": 1}],
//    "layers": [{"name": "Base", "defaultState": "Idle", "states": [
//        {"name": "Idle", "clip": "animations/soldier/idle.json"},
//        {"name": "Shoot", "clip": "animations/soldier/shoot.json",
//         "speedParameter": "attackSpeed"}]}]}
// Clips load with the controller, so a bad clip fails the file that names the controller.
class AnimatorController : public DataAsset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    template <class F>
    static void Reflect(F& f) {
        f.Field("parameters", &AnimatorController::parameters);
        f.Field("layers", &AnimatorController::layers);
    }

    // At least one layer, each with states; every state named (uniquely and without a hash
    // shared with another state of its layer) and with a clip; default states and speed
    // parameters that exist; parameter names unique. Fails at the offending member.
    void Check(ReadContext& ctx) const;
};

// The type registry's unqualified ReadFields call finds this overload for controllers.
void ReadFields(AnimatorController& controller, const Json& j, ReadContext& ctx);

}  // namespace platform
