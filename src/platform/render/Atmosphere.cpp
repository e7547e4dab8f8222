/*
 * Keeps the enabled atmospheres in a list in the order they were enabled, so main() returns the
 * oldest one still running, or null.
 */
#include "platform/render/Atmosphere.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {
std::vector<Atmosphere*>& Running() {
    static std::vector<Atmosphere*> all;
    return all;
}
}  // namespace

Atmosphere* Atmosphere::main() {
    const auto& all = Running();
    return all.empty() ? nullptr : all.front();
}

void Atmosphere::OnEnable() {
    Running().push_back(this);
}

void Atmosphere::OnDisable() {
    std::erase(Running(), this);
}

}  // namespace platform
