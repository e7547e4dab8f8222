/*
 * Simulates an ad provider with one slot per ad type, driven by the time passed to Tick. A slot
 * waits while offline, loads for a set time and is then loaded; Start turns a loaded slot into the
 * single running show, and Finish ends it and sends the slot back to loading. Tick ends a show
 * when its play time is up, CloseAd ends it early. Events and the finish callback are invoked
 * after the state has been updated, because handlers may call back into the service.
 */
#include "platform/services/AdService.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

namespace {

// Frame times summed in floating point fall a hair short of a round total; without slack
// three seconds of 1/60 s frames could need one frame more.
constexpr double kTimeSlack = 1e-4;

// Indexed by BannerPosition, so the order must match that enum.
constexpr std::string_view kPositionNames[] = {"TopLeft",    "TopCenter",    "TopRight",
                                               "BottomLeft", "BottomCenter", "BottomRight"};

}  // namespace

std::string_view ResultName(AdResultCode code) {
    switch (code) {
        case AdResultCode::OK:
            return "OK";
        case AdResultCode::NotLoaded:
            return "NotLoaded";
        case AdResultCode::NotReady:
            return "NotReady";
        case AdResultCode::AlreadyShowing:
            return "AlreadyShowing";
        case AdResultCode::Disabled:
            return "Disabled";
    }
    return "Unknown";
}

std::string_view AdService::TypeName(AdType type) {
    switch (type) {
        case AdType::REWARDED:
            return "rewarded";
        case AdType::INTER:
            return "interstitial";
        case AdType::BANNER:
            return "banner";
    }
    return "unknown";
}

AdService::AdService(AdSettings settings, NetworkReachability& network)
    : settings(settings), network(network) {
    // Indexed by the same i that is cast to AdType, so the order must match the enum's values.
    const bool enabled[] = {settings.rewarded, settings.interstitial, settings.banner};
    for (size_t i = 0; i < slots.size(); ++i) {
        slots[i].type = AdType(i);
        slots[i].enabled = enabled[i];
        slots[i].state = SlotState::Loading;
        slots[i].loadLeft = settings.loadSeconds;
    }
    if (Exists()) online = network.IsReachable();
}

void AdService::Tick(float seconds) {
    if (!Exists()) return;
    online = network.IsReachable();
    // Counts from the start of the last interstitial, so its own play time is part of the
    // cooldown.
    if (interstitialShown) sinceInterstitial += seconds;
    for (Slot& slot : slots)
        if (slot.enabled && slot.state != SlotState::Showing) UpdateSlot(slot, seconds);
    // After the slots, so the ad that ends here starts loading at the next Tick.
    if (showing) {
        showing->elapsed += seconds;
        if (showing->elapsed + kTimeSlack >= settings.playSeconds) Finish(true);
    }
}

// Going offline discards a loaded ad or a partial load, and the full load time starts again
// afterwards. With 2 seconds to load and Ticks of 0.5, the first Tick back online only sets the
// timer and the four after it complete the load.
void AdService::UpdateSlot(Slot& slot, float seconds) {
    if (!online) {
        slot.state = SlotState::Waiting;
        Report(slot, Reported::NotAvailable);
        return;
    }
    switch (slot.state) {
        case SlotState::Waiting:
            // The time before this Tick was offline; loading counts from here.
            slot.state = SlotState::Loading;
            slot.loadLeft = settings.loadSeconds;
            break;
        case SlotState::Loading:
            slot.loadLeft -= seconds;
            if (slot.loadLeft <= kTimeSlack) {
                slot.state = SlotState::Loaded;
                Report(slot, Reported::Available);
            }
            break;
        case SlotState::Loaded:
        case SlotState::Showing:
            break;
    }
}

void AdService::Report(Slot& slot, Reported what) {
    // Offline slots report at each Tick; only a change reaches the log and the listeners.
    if (slot.reported == what) return;
    // Stored before the event is raised, so a handler already finds the slot's new report in
    // place.
    slot.reported = what;
    const bool available = what == Reported::Available;
    Log::Debug(Format("Ads: {0} {1}", TypeName(slot.type),
                      available ? "available" : "not available (offline)"));
    OnAdAvailable.Invoke(Info(slot.type, "", available ? "available" : "not_available"));
}

AdInfo AdService::Info(AdType type, std::string_view placement,
                       std::string_view availability) const {
    return AdInfo{std::string(placement), type, online, std::string(availability)};
}

AdResultCode AdService::ShowRewardedVideo(const void* requester, OnFinish onFinish,
                                          std::string placement) {
    return Start(slots[size_t(AdType::REWARDED)], requester, std::move(onFinish),
                 std::move(placement));
}

AdResultCode AdService::ShowInterstitial(const void* requester, OnFinish onFinish,
                                         std::string placement) {
    return Start(slots[size_t(AdType::INTER)], requester, std::move(onFinish),
                 std::move(placement));
}

// The first failing check decides the code, so a disabled type answers Disabled even while another
// ad runs. A refusal changes no state and never calls onFinish.
AdResultCode AdService::Start(Slot& slot, const void* requester, OnFinish onFinish,
                              std::string placement) {
    AdResultCode code = AdResultCode::OK;
    if (!slot.enabled)
        code = AdResultCode::Disabled;
    else if (showing)
        code = AdResultCode::AlreadyShowing;
    else if (slot.state != SlotState::Loaded)
        code = AdResultCode::NotLoaded;
    else if (slot.type == AdType::INTER && interstitialShown &&
             sinceInterstitial + kTimeSlack < settings.interstitialCooldown)
        code = AdResultCode::NotReady;
    if (code != AdResultCode::OK) {
        Log::Debug(Format("Ads: {0} at {1} refused: {2}", TypeName(slot.type), placement,
                          ResultName(code)));
        return code;
    }

    slot.state = SlotState::Showing;
    // Shown means used up: the next load reports "available" again.
    slot.reported = Reported::Nothing;
    if (slot.type == AdType::INTER) {
        interstitialShown = true;
        sinceInterstitial = 0;
    }
    Log::Debug(Format("Ads: {0} at {1} started ({2})", TypeName(slot.type), placement,
                      consent ? "personalised" : "not personalised"));
    // Built before the next line moves placement away.
    AdInfo info = Info(slot.type, placement, "started");
    showing = Show{&slot, requester, std::move(onFinish), std::move(placement), 0};
    // Last: a handler may close the ad or show another.
    OnAdStarted.Invoke(info);
    return AdResultCode::OK;
}

// Requires a running show. The callback gets true when the ad was watched to its end and false
// when it was closed.
void AdService::Finish(bool finished) {
    // Moved into a local first, because a handler that starts another ad refills showing while
    // this one is still being reported.
    Show show = std::move(*showing);
    showing.reset();
    show.slot->state = SlotState::Loading;
    show.slot->loadLeft = settings.loadSeconds;
    Log::Debug(Format("Ads: {0} at {1} {2}", TypeName(show.slot->type), show.placement,
                      finished ? "watched" : "closed early"));
    // The service is settled before the game hears of it, so either handler may show the
    // next ad straight away.
    OnAdShown.Invoke(Info(show.slot->type, show.placement, finished ? "watched" : "closed"));
    // Empty when the caller passed none or Forget has cleared it.
    if (show.onFinish) show.onFinish(finished);
}

void AdService::CloseAd() {
    if (showing) Finish(false);
}

// Lets a requester go away during its ad: the ad plays on and OnAdShown is still raised, but the
// callback is dropped. A null requester matches nothing.
void AdService::Forget(const void* requester) {
    if (showing && requester && showing->requester == requester) showing->onFinish = nullptr;
}

bool AdService::IsLoaded(AdType type) const {
    const Slot& slot = slots[size_t(type)];
    return slot.enabled && slot.state == SlotState::Loaded;
}

void AdService::ToggleBanner(bool show, BannerPosition position) {
    // Only the wish is stored, whatever the banner's load state.
    bannerWanted = show;
    bannerPosition = position;
    if (show)
        Log::Debug(Format("Ads: banner wanted at {0}", kPositionNames[size_t(position)]));
    else
        Log::Debug("Ads: banner hidden");
}

bool AdService::IsBannerShown() const {
    // The wish outlasts a lost connection, so the banner returns once its slot has loaded again,
    // without another ToggleBanner.
    return bannerWanted && IsLoaded(AdType::BANNER);
}

void AdService::SetUserConsent(bool given) {
    consent = given;
    // Set for a refusal too, which tells a declined consent from a question not yet answered.
    answered = true;
    Log::Debug(given ? "Ads: consent given" : "Ads: consent declined; ads are not personalised");
}

}  // namespace platform
