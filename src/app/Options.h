#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/services/AdSettings.h"

namespace app {

// The longest --seconds a run takes: a year of game time. Frames count up in floats and doubles,
// so much longer would never end.
inline constexpr double kMaxSeconds = 365.0 * 24 * 3600;

struct Options {
    bool headless = false;
    std::string dataDir;            // empty: the per-user folder
    int scene = 0;                  // build index to start at
    std::optional<double> seconds;  // quit after this much game time
    uint32_t seed = 1;
    std::string inputFile;
    std::string recordFile;  // where the session's input is written; empty: not recorded
    bool autoplay = false;
    bool autoplayShops = true;  // false: the pilot never spends coins of its own accord
    bool offline = false;
    std::string language;  // --lang: the string table to show; empty: the setting, then the locale
    bool cheats = false;   // development conveniences (Space adds 1000 coins)
    platform::AdSettings ads;
    std::string screenshot;
    std::string assetsDir;                  // empty: the assets folder the build knows
    std::string navmeshDir;                 // empty: the build's folder of kept navigation meshes
    int windowWidth = 0, windowHeight = 0;  // pixels; 0: fit the desktop
    bool verbose = false;  // the systems' running commentary on standard output too
    bool help = false;
    bool bakeNavmeshes = false;  // build every level's navigation mesh into navmeshDir and quit
    // Window frames per second at most; 0 lifts the cap. Unset: the display's rate (60 when
    // unknown) when there is no vsync.
    std::optional<int> fps;
    // Window builds: time each step of every frame (the driver finishing each one) and print
    // where the frames went at the end.
    bool frameProfile = false;
};

// Parses the command line. False with a message for a bad flag or value.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);
std::string UsageText();

}  // namespace app
