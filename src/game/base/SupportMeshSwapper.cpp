/*
 * Keeps a unit's visible model in step with its barrack by listening to OnMeshChanged while the
 * unit is enabled. Start and OnEnable both lead to Bind, and OnDisable undoes it, so a reused unit
 * can be tied to another barrack.
 */
#include "game/base/SupportMeshSwapper.h"

#include "game/base/BarrackUpgrader.h"
#include "game/units/StatsHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game {

// A level with no matching entry hides every mesh.
void SupportMeshSwapper::SetMesh(int level) {
    for (size_t i = 0; i < meshes.size(); ++i)
        if (meshes[i]) meshes[i]->SetActive(static_cast<int>(i) == level);
}

void SupportMeshSwapper::Start() {
    started = true;
    Bind();
}

void SupportMeshSwapper::OnEnable() {
    // On the first hand-out the factory ties the unit after this; Start binds then.
    if (started) Bind();
}

void SupportMeshSwapper::Bind() {
    // Keeps a second call from subscribing twice.
    if (bound) return;
    auto* stats = GetComponent<StatsHandler>();
    BarrackStatsSource* source = stats ? stats->BarrackUpgrader() : nullptr;
    if (!source) return;
    barrackUpgrader = dynamic_cast<RiflemanBarrackUpgrader*>(source);
    if (!barrackUpgrader) {
        platform::Log::Error("SupportMeshSwapper on '" + gameObject()->name +
                             "': its barrack is no rifleman barrack");
        return;
    }
    barrackUpgrader->OnMeshChanged.Subscribe(this, &SupportMeshSwapper::SetMesh);
    bound = true;
    // The event tells of later changes, so the level already reached has to be applied here.
    SetMesh(barrackUpgrader->MeshLevel());
}

void SupportMeshSwapper::OnDisable() {
    if (barrackUpgrader && bound)
        barrackUpgrader->OnMeshChanged.Unsubscribe(this, &SupportMeshSwapper::SetMesh);
    bound = false;
}

}  // namespace game
