/*
 * Fills one type registry by handing it, by reference, to the registration function of each engine
 * folder and then of each game folder, so scene and data files can name the types those functions
 * add. It keeps no state and returns nothing: the filled registry is the whole result.
 */
#include "app/RegisterTypes.h"

#include "game/ads/RegisterAdsTypes.h"
#include "game/base/RegisterBaseTypes.h"
#include "game/camera/RegisterCameraTypes.h"
#include "game/combat/RegisterCombatTypes.h"
#include "game/effects/RegisterEffectsTypes.h"
#include "game/flow/RegisterFlowTypes.h"
#include "game/hud/RegisterHudTypes.h"
#include "game/loot/RegisterLootTypes.h"
#include "game/player/RegisterPlayerTypes.h"
#include "game/tutorial/RegisterTutorialTypes.h"
#include "game/units/RegisterUnitsTypes.h"
#include "game/upgrades/RegisterUpgradesTypes.h"
#include "platform/animation/RegisterAnimationTypes.h"
#include "platform/audio/RegisterAudioTypes.h"
#include "platform/camera/RegisterVirtualCameraTypes.h"
#include "platform/navigation/RegisterNavigationTypes.h"
#include "platform/physics/RegisterPhysicsTypes.h"
#include "platform/render/RegisterRenderTypes.h"
#include "platform/ui/RegisterUiTypes.h"

namespace app {

// The engine's folders first: game data refers to engine types, never the other way.
void RegisterTypes(platform::TypeRegistry& r) {
    // Nothing here guards against a repeat: a second call with the same registry runs every
    // registration again.
    platform::RegisterUiTypes(r);
    platform::RegisterAnimationTypes(r);
    platform::RegisterAudioTypes(r);
    platform::RegisterPhysicsTypes(r);
    platform::RegisterNavigationTypes(r);
    platform::RegisterRenderTypes(r);
    platform::RegisterVirtualCameraTypes(r);

    // A new game folder needs both its include above and a call in this block; the include alone
    // registers nothing.
    game::RegisterFlowTypes(r);
    game::RegisterAdsTypes(r);
    game::RegisterEffectsTypes(r);
    game::RegisterCameraTypes(r);
    game::RegisterCombatTypes(r);
    game::RegisterHudTypes(r);
    game::RegisterUpgradesTypes(r);
    game::RegisterUnitsTypes(r);
    game::RegisterPlayerTypes(r);
    game::RegisterLootTypes(r);
    game::RegisterBaseTypes(r);
    game::RegisterTutorialTypes(r);
}

}  // namespace app
