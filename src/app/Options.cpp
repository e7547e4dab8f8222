#include "app/Options.h"

#include <charconv>

namespace app {

namespace {
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

std::string UsageText() {
    return "usage: tankgame [--headless] [--data-dir DIR] [--scene N] [--seconds S] [--seed N]\n"
           "                [--input FILE] [--offline] [--ads KINDS]\n"
           "                [--screenshot FILE] [--assets DIR] [--fps N]\n"
           "  --headless        no window or sound; fixed 1/60 s frames as fast as the CPU allows\n"
           "  --data-dir DIR    where saves, prefs.json and analytics.jsonl live\n"
           "  --scene N         start at build index N instead of the boot scene\n"
           "  --seconds S       quit after S seconds of game time\n"
           "  --seed N          the run's random seed\n"
           "  --input FILE      play a scripted input file\n"
           "  --offline         the network counts as unreachable\n"
           "  --ads KINDS       ad kinds the local ad service offers: reward,inter,banner | all | "
           "none\n"
           "  --screenshot FILE write a PNG of the last frame (window builds)\n"
           "  --assets DIR      read the game's data from DIR\n"
           "  --fps N           window frames per second at most (0: no cap)\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return false;
        } else if (a == "--input") {
            if (!value(o.inputFile)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            if (!ParseNumber(v, o.scene) || o.scene < 0) {
                error = "--scene takes a build index, not '" + v + "'";
                return false;
            }
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            double s = 0;
            if (!ParseNumber(v, s) || !(s >= 0)) {
                error = "--seconds takes a number of seconds, not '" + v + "'";
                return false;
            }
            o.seconds = s;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            if (!ParseNumber(v, o.seed)) {
                error = "--seed takes a whole number, not '" + v + "'";
                return false;
            }
        } else if (a == "--fps") {
            if (!value(v)) return false;
            int n = 0;
            if (!ParseNumber(v, n) || n < 0) {
                error = "--fps takes a whole number of frames per second, not '" + v + "'";
                return false;
            }
            o.fps = n;
        } else if (a == "--ads") {
            if (!value(v)) return false;
            if (!platform::ParseAdKinds(v, o.ads, error)) {
                error = "--ads: " + error;
                return false;
            }
        } else {
            error = "unknown flag '" + a + "'";
            return false;
        }
    }
    return true;
}

}  // namespace app
