/*
 * Builds named parameter sets for level, rating and ad events and hands each to the reporter
 * service at once. The level counters live in the preference store, while the parameter sets and
 * the start time are shared state in memory. A level start records the time that the finish is
 * measured against, so the start has to be sent first. The level's set stays filled after its
 * event, and the ad-watch event copies from it.
 */
#include "game/flow/Analytics.h"

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/services/NetworkReachability.h"
#include "platform/storage/PlayerPrefs.h"

namespace game {

using platform::AnalyticsParams;
using platform::PlayerPrefs;

// Refilled by each level event and left in place afterwards, because SendAdEvent reads the level's
// parameters from here.
AnalyticsParams Analytics::data;
AnalyticsParams Analytics::adsData;
AnalyticsParams Analytics::rateData;
int Analytics::startTime = 0;

// A linear search keeps keys unique and in order of first insertion; a replaced value stays at its
// old position.
void PutParam(AnalyticsParams& params, std::string_view key, platform::AnalyticsValue value) {
    for (auto& [k, v] : params)
        if (k == key) {
            v = std::move(value);
            return;
        }
    params.emplace_back(std::string(key), std::move(value));
}

int Analytics::levelNumber() {
    // Counted up at every win and read from prefs.json: a value no game reaches (a damaged or
    // edited file) would overflow the count, so it counts as the first level's.
    const int n = PlayerPrefs::GetInt("levelNumber", 1);
    // An out-of-range value is only read as 1 here; the stored one stays until the next
    // SetLevelNumber.
    return n >= 1 && n <= kMaxLevelNumber ? n : 1;
}
void Analytics::SetLevelNumber(int value) {
    PlayerPrefs::SetInt("levelNumber", value);
}
// Returned without a range check, so a caller that indexes with it must check the bounds itself,
// as GameStateHandler::CurrentLevelData does.
int Analytics::level() {
    return PlayerPrefs::GetInt("level", 0);
}
void Analytics::SetLevel(int value) {
    PlayerPrefs::SetInt("level", value);
}

void Analytics::Reset() {
    data.clear();
    adsData.clear();
    rateData.clear();
    startTime = 0;
}

// The fraction is cut off, so a difference of two readings can be almost a second off: 10.9 and
// 12.1 give 12 - 10 = 2.
int Analytics::SecondsSinceStart() {
    platform::Engine* e = platform::Engine::Current();
    return e ? static_cast<int>(e->realtimeSinceStartup()) : 0;
}

// Without a reporter the event is dropped with a warning; it is not queued for later.
void Analytics::Report(std::string_view event, const AnalyticsParams& params) {
    auto* reporter = platform::Engine::CurrentService<platform::AnalyticsReporter>();
    if (!reporter) {
        platform::Log::Warning("Analytics: no reporter for " + std::string(event));
        return;
    }
    reporter->ReportEvent(event, params);
    reporter->Send();
}

void Analytics::PutLevelParameters(const LevelData& levelData) {
    int n = levelNumber();
    PutParam(data, "level_number", n);
    // The leading 0 is literal text, not padding: level 7 on map "Hill" gives "07_Hill", and level
    // 12 gives "012_Hill".
    PutParam(data, "level_name", platform::Format("0{0}_{1}", n, levelData.mapName));
    PutParam(data, "level_count", n);
    PutParam(data, "level_diff", levelData.difficult);
    // Integer division: levels 1 to 3 report 0, levels 4 to 7 report 1.
    PutParam(data, "level_loop", n / 4);
    PutParam(data, "level_random", 0);
    PutParam(data, "level_type", levelData.levelType);
    PutParam(data, "game_mode", std::string("classic"));
}

void Analytics::SendLevelStart(const LevelData& levelData) {
    data.clear();
    startTime = SecondsSinceStart();
    PutLevelParameters(levelData);
    Report("level_start", data);
}

// Clears and rebuilds the whole set, so the level parameters come from the counters and levelData
// as they are at this call, not from the start event.
void Analytics::SendLevelFinish(const LevelData& levelData, std::string_view Result) {
    data.clear();
    int now = SecondsSinceStart();
    PutLevelParameters(levelData);
    PutParam(data, "result", std::string(Result));
    PutParam(data, "time", now - startTime);
    PutParam(data, "continue", 0);
    Report("level_finish", data);
}

void Analytics::RateUs(int result) {
    rateData.clear();
    PutParam(rateData, "show_reason", std::string("new_player"));
    PutParam(rateData, "rate_result", result);
    Report("rate_us", rateData);
}

void Analytics::SendAdEvent(std::string_view event, std::string_view ad_type,
                            std::string_view placement, std::string_view result, bool withLevel) {
    auto* network = platform::Engine::CurrentService<platform::NetworkReachability>();
    // With no reachability service the connection is reported as false.
    bool connection = network ? network->IsReachable() : false;
    adsData.clear();
    PutParam(adsData, "ad_type", std::string(ad_type));
    PutParam(adsData, "placement", std::string(placement));
    PutParam(adsData, "result", std::string(result));
    PutParam(adsData, "connection", connection);
    if (withLevel) {
        bool known = false;
        for (const auto& [k, v] : data) known = known || k == "level_number";
        // The keys are listed one by one because after a finish the level's set also holds its own
        // "result", which PutParam would write over the ad's result. Before the first level event
        // the set is empty and the ad event goes out without level parameters.
        if (known)
            for (const char* key : {"level_number", "level_name", "level_count", "level_diff",
                                    "level_loop", "level_random", "level_type"})
                for (const auto& [k, v] : data)
                    if (k == key) PutParam(adsData, key, v);
    }
    Report(event, adsData);
}

void Analytics::VideoAdsAvailable(std::string_view ad_type, std::string_view placement,
                                  std::string_view result) {
    SendAdEvent("video_ads_available", ad_type, placement, result, false);
}
void Analytics::VideoAdsStarted(std::string_view ad_type, std::string_view placement,
                                std::string_view result) {
    SendAdEvent("video_ads_started", ad_type, placement, result, false);
}
// The one ad event that asks for the level parameters.
void Analytics::VideoAdsWatch(std::string_view ad_type, std::string_view placement,
                              std::string_view result) {
    SendAdEvent("video_ads_watch", ad_type, placement, result, true);
}

}  // namespace game
