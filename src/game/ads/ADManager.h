#pragma once

#include <functional>
#include <string>

#include "game/flow/RewardedAds.h"
#include "platform/core/Singleton.h"
#include "platform/services/AdService.h"

namespace game {

// The game's one entry point to the ad service: rewarded videos with an interstitial in their
// place when none can be shown, the banner, and every ad notification passed on to analytics.
// Survives scene loads.
// Listens for its life (from Start), the ad service's OnAdAvailable, OnAdStarted and OnAdShown.
class ADManager : public platform::Singleton<ADManager>, public RewardedAds {
public:
    static constexpr const char* REWARD = "reward";
    static constexpr const char* INTER = "interstitial";
    static constexpr const char* BANNER = "banner";
    static constexpr const char* REWARD_BONUS_LIFE = RewardedAds::REWARD_BONUS_LIFE;
    static constexpr const char* INTER_BONUS_LIFE = RewardedAds::INTER_BONUS_LIFE;
    static constexpr const char* REWARD_UPGRADE = "upgrade_r";
    static constexpr const char* INTER_UPGRADE = "upgrade_i";
    static constexpr const char* START_RESULT = "started";
    static constexpr const char* END_RESULT = "watched";

    using OnFinishAd = RewardedAds::OnFinishAd;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The callback (may be empty) receives true when the reward is to be granted.
    void ShowReward(OnFinishAd OnFinishAd, const std::string& REWARD_PLACEMENT,
                    const std::string& INTER_PLACEMENT) override;
    void ShowBanner();

    template <class F>
    static void Reflect(F&) {}

private:
    void OnAdAvailable(const platform::AdInfo& info);
    void OnAdStarted(const platform::AdInfo& info);
    void OnAdWatched(const platform::AdInfo& info);
    static const char* TypeName(platform::AdType type);
    void HoldWhileShown();

    platform::AdService* service = nullptr;
};

}  // namespace game
