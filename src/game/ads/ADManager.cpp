#include "game/ads/ADManager.h"

#include "game/flow/Game_UI.h"

#include "game/flow/Analytics.h"
#include "game/flow/PauseManager.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace game {

using platform::AdResultCode;
using platform::Log;

void ADManager::Awake() {
    Singleton::Awake();
    RegisterAsCurrent();
    platform::GameObject::DontDestroyOnLoad(gameObject());
}

void ADManager::Start() {
    service = platform::Engine::Current()->Service<platform::AdService>();
    if (!service) return;
    service->OnAdAvailable.Subscribe(this, &ADManager::OnAdAvailable);
    service->OnAdStarted.Subscribe(this, &ADManager::OnAdStarted);
    service->OnAdShown.Subscribe(this, &ADManager::OnAdWatched);
}

void ADManager::OnDestroy() {
    if (!service) return;
    service->OnAdAvailable.Unsubscribe(this, &ADManager::OnAdAvailable);
    service->OnAdStarted.Unsubscribe(this, &ADManager::OnAdStarted);
    service->OnAdShown.Unsubscribe(this, &ADManager::OnAdWatched);
    // Show requests hand the service this object as well, apart from the three subscriptions,
    // hence this separate call.
    service->Forget(this);
}

void ADManager::ShowReward(OnFinishAd onFinish, const std::string& rewardPlacement,
                           const std::string& interPlacement) {
    if (!service) service = platform::Engine::Current()->Service<platform::AdService>();
    // The game stands while an ad covers it: held from the ad's start to its close, released
    // before the asker hears the answer. The pause is the level's of the moment, so an ad that
    // outlives its level releases nothing in the next.
    OnFinishAd answer = [onFinish](bool granted) {
        if (PauseManager* pause = PauseManager::Instance()) pause->Hold(PauseSource::Ad, false);
        if (onFinish) onFinish(granted);
    };
    AdResultCode reward = AdResultCode::Disabled;
    if (service) reward = service->ShowRewardedVideo(this, answer, rewardPlacement);
    Log::Debug(platform::Format("Reward Code {0}", platform::ResultName(reward)));
    if (reward == AdResultCode::OK) return HoldWhileShown();

    AdResultCode inter = AdResultCode::Disabled;
    if (service) inter = service->ShowInterstitial(this, answer, interPlacement);
    Log::Debug(platform::Format("Inter Code {0}", platform::ResultName(inter)));
    if (inter == AdResultCode::OK) return HoldWhileShown();

    Log::Debug("Not Show");
    if (onFinish) onFinish(false);
    // The player asked for an ad: say that none can be shown rather than do nothing.
    if (Game_UI* ui = Game_UI::Instance()) ui->OpenAdsAlert();
}

void ADManager::HoldWhileShown() {
    // An ad that closed within its show call has answered already and holds nothing.
    if (service && service->IsShowing())
        if (PauseManager* pause = PauseManager::Instance()) pause->Hold(PauseSource::Ad, true);
}

void ADManager::ShowBanner() {
    if (service) service->ToggleBanner(true, platform::BannerPosition::BottomCenter);
}

const char* ADManager::TypeName(platform::AdType type) {
    switch (type) {
        case platform::AdType::REWARDED:
            return REWARD;
        case platform::AdType::INTER:
            return INTER;
        case platform::AdType::BANNER:
            return BANNER;
    }
    // A type outside the three cases yields null, which makes the handlers drop the notification
    // before it is joined into a string.
    return nullptr;
}

void ADManager::OnAdAvailable(const platform::AdInfo& info) {
    const char* type = TypeName(info.AdType);
    if (!type) return;
    Analytics::VideoAdsAvailable(type, info.Placement, info.Availability);
    Log::Debug(std::string(type) + " " + info.Placement + " " + info.Availability);
}

void ADManager::OnAdStarted(const platform::AdInfo& info) {
    const char* type = TypeName(info.AdType);
    if (!type) return;
    Analytics::VideoAdsStarted(type, info.Placement, START_RESULT);
    Log::Debug(std::string(type) + " " + info.Placement + " " + START_RESULT);
}

void ADManager::OnAdWatched(const platform::AdInfo& info) {
    const char* type = TypeName(info.AdType);
    if (!type) return;
    // A banner is reported as "watched" whatever its Availability says; the other two types pass
    // on the result the service gave.
    std::string result = info.AdType == platform::AdType::BANNER ? END_RESULT : info.Availability;
    Analytics::VideoAdsWatch(type, info.Placement, result);
    Log::Debug(std::string(type) + " " + info.Placement + " " + result);
}

}  // namespace game
