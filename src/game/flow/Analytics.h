#pragma once

#include <string>
#include <string_view>

#include "game/flow/LevelData.h"
#include "platform/services/AnalyticsReporter.h"

namespace game {

// Level progress, the rate-us answer and ad activity, reported to the analytics service. Called
// inside an engine: the parameter sets and the start time belong to the current engine and live
// as long as it does, across scenes.
class Analytics {
public:
    // The level counters, read from and written to the preference store on every access.
    // The number of the level being played, counting from 1 over every win.
    static constexpr int kMaxLevelNumber = 1'000'000'000;
    static int levelNumber();
    static void SetLevelNumber(int value);
    static int level();
    static void SetLevel(int value);

    static void SendLevelStart(const LevelData& levelData);
    static void SendLevelFinish(const LevelData& levelData, std::string_view Result);
    static void RateUs(int result);
    static void VideoAdsAvailable(std::string_view ad_type, std::string_view placement,
                                  std::string_view result);
    static void VideoAdsStarted(std::string_view ad_type, std::string_view placement,
                                std::string_view result);
    static void VideoAdsWatch(std::string_view ad_type, std::string_view placement,
                              std::string_view result);

    static const platform::AnalyticsParams& Data();
    // Forgets the parameter sets and the start time, as at application start (tests).
    static void Reset();

private:
    static void PutLevelParameters(const LevelData& levelData);
    static void SendAdEvent(std::string_view event, std::string_view ad_type,
                            std::string_view placement, std::string_view result, bool withLevel);
    static void Report(std::string_view event, const platform::AnalyticsParams& params);
    static int SecondsSinceStart();

    struct Record {
        platform::AnalyticsParams data;  // the level's parameters, from its start to its finish
        platform::AnalyticsParams adsData;
        platform::AnalyticsParams rateData;
        int startTime = 0;  // seconds since start-up when the level began
    };
    // The current engine's record, made on first use.
    static Record& Kept();
};

// Sets `key` in an ordered parameter set: replaces the value in place or appends.
void PutParam(platform::AnalyticsParams& params, std::string_view key,
              platform::AnalyticsValue value);

}  // namespace game
