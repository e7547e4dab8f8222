/*
 * Binds the ad classes to the names the type registry knows them by; a new component or asset of
 * this folder needs its own line here to be registered.
 */
#include "game/ads/RegisterAdsTypes.h"

#include "game/ads/ADManager.h"
#include "game/ads/AdWaitingOverlay.h"
#include "game/ads/BannerManager.h"
#include "game/ads/GDPRManager.h"
#include "game/ads/GDPRPanel.h"
#include "game/ads/RateUsPanel.h"
#include "game/ads/WebLinks.h"
#include "platform/data/TypeRegistry.h"

namespace game {

void RegisterAdsTypes(platform::TypeRegistry& r) {
    r.RegisterComponent<ADManager>("ADManager");
    r.RegisterComponent<BannerManager>("BannerManager");
    r.RegisterComponent<GDPRManager>("GDPRManager");
    r.RegisterComponent<GDPRPanel>("GDPRPanel");
    r.RegisterComponent<RateUsPanel>("RateUsPanel");
    r.RegisterComponent<AdWaitingOverlay>("AdWaitingOverlay");
    // Registered as an asset, not a component, because it derives from DataAsset.
    r.RegisterAsset<WebLinks>("WebLinks");
}

}  // namespace game
