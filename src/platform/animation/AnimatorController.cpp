/*
 * Fills a controller from JSON, then checks rules that span several members, which reading one
 * field at a time cannot judge. Check walks the parameters first, then each layer's states and
 * default state. Each PointerScope adds a path segment for as long as it lives, so a failure is
 * reported at the member being looked at, such as layers/0/states/2/clip.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/animation/Animator.h"
#include "platform/core/Format.h"

namespace platform {

void AnimatorController::Check(ReadContext& ctx) const {
    if (!parameters.empty()) {
        PointerScope list(ctx, "parameters");
        for (size_t i = 0; i < parameters.size(); ++i) {
            PointerScope item(ctx, std::to_string(i));
            PointerScope name(ctx, "name");
            if (parameters[i].name.empty()) ctx.Fail("a parameter has a name");
            // Looks only at earlier entries, so the later of two equal names is blamed: with a, b,
            // a the failure is at parameters/2/name.
            for (size_t k = 0; k < i; ++k)
                if (parameters[k].name == parameters[i].name)
                    ctx.Fail("another parameter is named '" + parameters[i].name + "'");
        }
    }
    PointerScope list(ctx, "layers");
    if (layers.empty()) ctx.Fail("a controller has at least one layer");
    for (size_t li = 0; li < layers.size(); ++li) {
        PointerScope layerScope(ctx, std::to_string(li));
        const AnimatorLayer& layer = layers[li];
        {
            PointerScope states(ctx, "states");
            if (layer.states.empty()) ctx.Fail("a layer has at least one state");
            for (size_t si = 0; si < layer.states.size(); ++si) {
                PointerScope item(ctx, std::to_string(si));
                const AnimatorState& s = layer.states[si];
                {
                    PointerScope name(ctx, "name");
                    if (s.name.empty()) ctx.Fail("a state has a name");
                    for (size_t k = 0; k < si; ++k) {
                        const std::string& other = layer.states[k].name;
                        // Compared before the hashes, since equal names also hash equally and
                        // would get the wrong message.
                        if (other == s.name)
                            ctx.Fail("another state of this layer is named '" + s.name + "'");
                        // Play and CrossFade take a hash and a layer, so a clash matters only
                        // within one layer.
                        if (Animator::StringToHash(other) == Animator::StringToHash(s.name))
                            ctx.Fail("'" + s.name + "' and '" + other +
                                     "' have the same hash; rename one");
                    }
                }
                {
                    PointerScope clip(ctx, "clip");
                    if (!s.clip) ctx.Fail("a state plays a clip");
                }
                if (!s.speedParameter.empty()) {
                    bool found = false;
                    for (const auto& p : parameters) found = found || p.name == s.speedParameter;
                    PointerScope param(ctx, "speedParameter");
                    if (!found) ctx.Fail("no parameter named '" + s.speedParameter + "'");
                }
            }
        }
        if (!layer.defaultState.empty()) {
            bool found = false;
            for (const auto& s : layer.states) found = found || s.name == layer.defaultState;
            PointerScope def(ctx, "defaultState");
            if (!found) ctx.Fail("no state named '" + layer.defaultState + "' in this layer");
        }
    }
}

void ReadFields(AnimatorController& controller, const Json& j, ReadContext& ctx) {
    // The explicit template argument selects the generic reader; a plain call would pick this
    // overload again and recurse without end.
    ReadFields<AnimatorController>(controller, j, ctx);
    controller.Check(ctx);
}

}  // namespace platform
