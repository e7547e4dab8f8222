#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/services/AdSettings.h"
#include "platform/services/NetworkReachability.h"

namespace platform {

enum class AdType { REWARDED = 0, INTER = 1, BANNER = 2 };

struct AdInfo {
    std::string Placement;  // "" for availability changes
    platform::AdType AdType = platform::AdType::REWARDED;
    bool HasInternet = false;
    // "available", "not_available", "started", "watched", or "closed" (ended early).
    std::string Availability;
};

// Why a show did not start. Consent does not block ads: without it a real mediation shows
// non-personalised ones, so there is no code for it.
enum class AdResultCode {
    OK = 0,
    NotLoaded,       // no ad of that kind is ready (still loading, or offline)
    NotReady,        // an interstitial within the cooldown after the last one
    AlreadyShowing,  // another ad is on screen
    Disabled,        // the kind is off in the settings
};

std::string_view ResultName(AdResultCode code);

enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight };

// A local stand-in for a phone's ad mediation: nothing goes over the network and nothing is
// shown, but ads load, play and report like real ones so every game path around them runs.
//
// Each enabled kind loads loadSeconds after the service starts, after one of its ads was shown,
// or after the network came back, then reports "available". While the network is unreachable
// nothing loads, ads already loaded are dropped, and each kind reports "not_available" once
// until its state changes again. An ad that is playing always plays on.
//
// The service reads no clock: the engine calls Tick each frame with the elapsed time, and
// every notification and callback fires from Tick or from the Show call, on the main thread.
// A phase that ends inside a Tick starts the next one at the following Tick.
class AdService {
public:
    using OnFinish = std::function<void(bool finished)>;

    AdService(AdSettings settings, NetworkReachability& network);

    Event<const AdInfo&> OnAdAvailable, OnAdStarted, OnAdShown;

    void Tick(float seconds);

    // OK when an ad of the kind is loaded and none is showing; OnAdStarted then fires at once,
    // and after playSeconds OnAdShown fires followed by onFinish(true), once. onFinish(false)
    // means the player closed the ad early (no reward).
    AdResultCode ShowRewardedVideo(const void* requester, OnFinish onFinish, std::string placement);
    AdResultCode ShowInterstitial(const void* requester, OnFinish onFinish, std::string placement);

    // Ends the showing ad early, as a player closing it would: onFinish(false).
    void CloseAd();
    // The requester is going away: its onFinish is dropped; the ad itself plays on.
    void Forget(const void* requester);

    bool IsLoaded(AdType type) const;
    bool IsShowing() const { return showing.has_value(); }

    // The banner appears whenever it is wanted and loaded.
    void ToggleBanner(bool show, BannerPosition position);
    bool IsBannerShown() const;
    BannerPosition GetBannerPosition() const { return bannerPosition; }

    // The player's answer to the consent question. Declined, ads still load and show, as a
    // mediation's non-personalised ones do; each start says which kind it is.
    void SetUserConsent(bool consent);
    bool HasUserConsent() const { return consent; }
    bool ConsentAnswered() const { return answered; }
    bool Personalised() const { return consent; }

    bool Exists() const { return settings.rewarded || settings.interstitial || settings.banner; }
    const AdSettings& Settings() const { return settings; }

    static std::string_view TypeName(AdType type);

private:
    enum class SlotState { Waiting, Loading, Loaded, Showing };
    enum class Reported { Nothing, Available, NotAvailable };

    struct Slot {
        AdType type = AdType::REWARDED;
        bool enabled = false;
        SlotState state = SlotState::Waiting;
        double loadLeft = 0;
        Reported reported = Reported::Nothing;
    };

    struct Show {
        Slot* slot = nullptr;
        const void* requester = nullptr;
        OnFinish onFinish;
        std::string placement;
        double elapsed = 0;
    };

    AdResultCode Start(Slot& slot, const void* requester, OnFinish onFinish, std::string placement);
    void Finish(bool finished);
    void UpdateSlot(Slot& slot, float seconds);
    void Report(Slot& slot, Reported what);
    AdInfo Info(AdType type, std::string_view placement, std::string_view availability) const;

    AdSettings settings;
    NetworkReachability& network;
    std::array<Slot, 3> slots;
    std::optional<Show> showing;
    bool online = false;
    bool interstitialShown = false;
    double sinceInterstitial = 0;
    bool bannerWanted = false;
    BannerPosition bannerPosition = BannerPosition::BottomCenter;
    bool consent = false;
    bool answered = false;
};

}  // namespace platform
