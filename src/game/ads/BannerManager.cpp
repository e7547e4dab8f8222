/*
 * Polls in a routine until the ad service, a reachable network and the ADManager are all present,
 * then asks for the banner and ends.
 */
#include "game/ads/BannerManager.h"

#include "game/ads/ADManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/AdService.h"
#include "platform/services/NetworkReachability.h"

namespace game {

void BannerManager::Awake() {
    Singleton::Awake();
    platform::GameObject::DontDestroyOnLoad(gameObject());
}

void BannerManager::Start() {
    StartRoutine(ShowWhenReady());
}

platform::Routine BannerManager::ShowWhenReady() {
    for (;;) {
        // The wait comes before the check, so the banner is requested three seconds after Start at
        // the earliest, and each failed attempt costs another three.
        co_await platform::Seconds{3.0f};
        platform::Engine* e = platform::Engine::Current();
        auto* service = e->Service<platform::AdService>();
        auto* network = e->Service<platform::NetworkReachability>();
        ADManager* ads = ADManager::Instance();
        if (service && service->Exists() && network && network->IsReachable() && ads) {
            ads->ShowBanner();
            co_return;
        }
        platform::Log::Debug("Banner: the ad service is missing or the internet is lost");
    }
}

}  // namespace game
