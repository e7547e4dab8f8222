#include "game/effects/PadFill.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace game {

void PadFill::Awake() {
    fullScale = transform()->localScale();
    awoken = true;
    Show();
}

void PadFill::SetShare(float value) {
    share = std::clamp(value, 0.0f, 1.0f);
    pulse = -1;
    Show();
}

void PadFill::Pulse() {
    share = 1;
    pulse = 0;
    Show();
}

void PadFill::Update() {
    if (pulse < 0) return;
    pulse += platform::Engine::Current()->deltaTime();
    const float left = pulseSeconds > 0 ? 1 - pulse / pulseSeconds : 0;
    share = std::max(left, 0.0f);
    if (share <= 0) pulse = -1;
    Show();
}

void PadFill::Show() {
    // An owner may set the share before this object first woke; its full size is known then.
    if (!awoken) return;
    const bool shown = share > 0;
    if (auto* r = GetComponent<platform::MeshRenderer>()) r->SetEnabled(shown);
    // Across the ground only: a flat disc never scaled to nothing keeps its normals sound.
    if (shown) transform()->SetLocalScale({fullScale.x * share, fullScale.y, fullScale.z * share});
}

}  // namespace game
