#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Singleton.h"

namespace game {

// What the level's windows ask of the ad entry point: one rewarded video, with an interstitial in
// its place when none can be shown. The ads folder's ADManager provides it and registers itself
// when created; with none (a test, a scene started without the ad services) nothing is shown and
// nothing is granted. The ads folder sits above this one, so the windows never name it.
class RewardedAds {
public:
    static constexpr const char* REWARD_BONUS_LIFE = "bonus_life_r";
    static constexpr const char* INTER_BONUS_LIFE = "bonus_life_i";

    using OnFinishAd = std::function<void(bool)>;

    static RewardedAds* Current() { return platform::Engine::CurrentService<RewardedAds>(); }

    // The callback (may be empty) receives true when the reward is to be granted.
    virtual void ShowReward(OnFinishAd onFinish, const std::string& rewardPlacement,
                            const std::string& interPlacement) = 0;

    // The same, answered to a member function of a behaviour; the answer is dropped if the
    // behaviour is destroyed while the ad plays. One small allocation per request.
    template <class T>
    void ShowReward(T* subscriber, void (T::*onFinish)(bool), const std::string& rewardPlacement,
                    const std::string& interPlacement) {
        auto answer = std::make_shared<platform::Event<bool>>();
        answer->Subscribe(subscriber, onFinish);
        ShowReward([answer](bool ok) { answer->Invoke(ok); }, rewardPlacement, interPlacement);
    }

protected:
    RewardedAds() = default;
    virtual ~RewardedAds() = default;
    // Makes this the current engine's entry point until it goes.
    void RegisterAsCurrent() { seat.Take(this); }

private:
    platform::SubsystemSeat<RewardedAds> seat;
};

}  // namespace game
