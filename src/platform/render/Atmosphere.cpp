/*
 * Tracks enabled atmospheres in a running set: OnEnable joins it, OnDisable leaves it, and main()
 * returns the front entry, or null when empty.
 */
#include "platform/render/Atmosphere.h"

#include <algorithm>
#include <vector>

#include "platform/core/RunningSet.h"

namespace platform {

namespace {
using RunningAtmospheres = RunningSet<Atmosphere>;
}  // namespace

Atmosphere* Atmosphere::main() {
    const auto& all = RunningAtmospheres::List();
    return all.empty() ? nullptr : all.front();
}

void Atmosphere::OnEnable() {
    RunningAtmospheres::Join(this);
}

void Atmosphere::OnDisable() {
    RunningAtmospheres::Leave(this);
}

}  // namespace platform
