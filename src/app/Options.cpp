/*
 * Turns the command line into an Options in one pass from left to right, storing settings as their
 * flags are met. The first bad flag or value ends the pass with a message, and whatever earlier
 * flags stored stays stored. Flags that take a value fetch it through one local helper, which also
 * moves the loop past it. Numbers then go through ParseNumber and a range check of their own where
 * one is needed.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

#include "platform/core/Format.h"
#include "platform/storage/PrintableText.h"

namespace app {

namespace {
// True only when the whole text is one number. For integers an empty text, a leading space or plus
// sign and a number too large for T all fail. "12abc" fails too, because parsing stops before the
// end, yet out already holds 12 by then, so a caller must not use out after false.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    // Decided at compile time, so each T compiles just the branch that fits it.
    if constexpr (std::is_floating_point_v<T>) {
        return platform::ParseDouble(s, out);
    } else {
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    }
}
}  // namespace

// Nothing ties this text to the chain of flags in ParseOptions: a flag or limit changed there has
// to be changed here by hand.
std::string UsageText() {
    return "usage: tankgame [--headless] [--data-dir DIR] [--scene N] [--seconds S] [--seed N]\n"
           "                [--input FILE] [--record FILE] [--autoplay] [--autoplay-no-shop]\n"
           "                [--offline] [--cheats] [--ads KINDS] [--screenshot FILE]\n"
           "                [--assets DIR] [--window WxH] [--fps N] [--navmesh-cache DIR]\n"
           "                [--bake-navmeshes] [--lang CODE] [--frame-profile] [--verbose]\n"
           "  --headless        no window or sound; fixed 1/60 s frames as fast as the CPU allows\n"
           "  --data-dir DIR    where saves, prefs.json and analytics.jsonl live\n"
           "  --scene N         start at build index N instead of the boot scene\n"
           "  --seconds S       quit after S seconds of game time (without it a headless run\n"
           "                    plays until it is stopped)\n"
           "  --seed N          the run's random seed\n"
           "  --input FILE      play a scripted input file\n"
           "  --record FILE     write what the player does as a scripted input file\n"
           "  --autoplay        the built-in pilot plays\n"
           "  --autoplay-no-shop  the pilot plays but spends no coins and sends no army unless\n"
           "                    the level waits for it (the tutorial)\n"
           "  --offline         the network counts as unreachable (a headless run counts it\n"
           "                    as reachable otherwise, whatever the machine's interfaces)\n"
           "  --cheats          development cheats: Space adds 1000 coins\n"
           "  --ads KINDS       ad kinds the local ad service offers: reward,inter,banner | all | "
           "none\n"
           "  --screenshot FILE write a PNG of the last frame (window builds)\n"
           "  --assets DIR      read the game's data from DIR\n"
           "  --navmesh-cache DIR  keep each level's navigation mesh in DIR and read it back\n"
           "                    while the level is unchanged (default: the build's navmesh/)\n"
           "  --bake-navmeshes  build every level's navigation mesh into that folder and quit\n"
           "                    (the build does this, so a level's first load reads its mesh)\n"
           "  --window WxH      the window's size in pixels (1080x1920: a phone's screen)\n"
           "  --fps N           window frames per second at most (0: no cap)\n"
           "  --frame-profile   window builds: time each step of each frame, the driver\n"
           "                    finishing each, and print where the frames went at the end\n"
           "  --lang CODE       the language of the texts (en, zh); without it the settings'\n"
           "                    choice, then the system's locale, then English\n"
           "  --verbose         also print each system's running commentary (ads, input, pauses)\n";
}

// The arguments must come without the program's name, since an entry that is no known flag is
// refused. Options is not reset first: flags that are not given leave the caller's values alone,
// and an empty list succeeds without changing anything.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the flag and advances i, which is captured by reference. With
        // "--scene 3 --offline", i goes from 0 to 1 here and the loop's own step brings it to 2,
        // so "3" is not read as a flag. A value starting with a minus is handed over like any
        // other, so "--seconds -5" fails at the range check.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // An empty value would read as "not given" and quietly change what the run does.
            if (args[i + 1].empty()) {
                error = a + " needs a value, not an empty text";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--frame-profile") {
            o.frameProfile = true;
        } else if (a == "--offline") {
            o.offline = true;
        } else if (a == "--cheats") {
            o.cheats = true;
        } else if (a == "--bake-navmeshes") {
            o.bakeNavmeshes = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad flag later in the line still makes the call
            // fail.
            o.help = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return false;
        } else if (a == "--navmesh-cache") {
            if (!value(o.navmeshDir)) return false;
        } else if (a == "--lang") {
            if (!value(o.language)) return false;
        } else if (a == "--input") {
            if (!value(o.inputFile)) return false;
        } else if (a == "--record") {
            if (!value(o.recordFile)) return false;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--autoplay-no-shop") {
            // Turns the pilot on by itself, without --autoplay beside it. Giving both works in
            // either order, since --autoplay leaves autoplayShops alone.
            o.autoplay = true;
            o.autoplayShops = false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--scene") {
            if (!value(v)) return false;
            // Only the lower bound is checked here; the number of scenes is not known to the
            // parser.
            if (!ParseNumber(v, o.scene) || o.scene < 0) {
                error = "--scene takes a build index, not '" + platform::PrintableText(v, 40) + "'";
                return false;
            }
        } else if (a == "--seconds") {
            if (!value(v)) return false;
            double s = 0;
            // The finite test must stay beside the range: a NaN compares false with both bounds
            // and would pass them. The text is parsed into a local, so the optional is set only by
            // an accepted value, and 0 is a real limit, unlike unset.
            if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0 || s > kMaxSeconds) {
                // The cast drops the decimals that to_string gives a double, so the message says
                // 31536000.
                error = "--seconds takes a number of seconds from 0 to " +
                        std::to_string(static_cast<long long>(kMaxSeconds)) + ", not '" +
                        platform::PrintableText(v, 40) + "'";
                return false;
            }
            o.seconds = s;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            // The seed is an unsigned 32-bit number: 4294967295 is the largest accepted, and -1
            // fails instead of wrapping round.
            if (!ParseNumber(v, o.seed)) {
                error = "--seed takes a whole number, not '" + platform::PrintableText(v, 40) + "'";
                return false;
            }
        } else if (a == "--window") {
            if (!value(v)) return false;
            const size_t x = v.find('x');
            // The test for a missing x has to come first, as both substrings are cut at its
            // position. "1080x1920" splits into 1080 and 1920, while "1080x1920x2" fails because
            // "1920x2" is not wholly a number. The minimums are compared last, once both sides
            // have been parsed.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), o.windowWidth) ||
                !ParseNumber(v.substr(x + 1), o.windowHeight) || o.windowWidth < 180 ||
                o.windowHeight < 320) {
                error = "--window takes a size like 1080x1920 (at least 180x320), not '" +
                        platform::PrintableText(v, 40) + "'";
                return false;
            }
        } else if (a == "--fps") {
            if (!value(v)) return false;
            int n = 0;
            // Zero passes on purpose, as it lifts the cap, whereas leaving the optional unset
            // means the display's rate.
            if (!ParseNumber(v, n) || n < 0) {
                error = "--fps takes a whole number of frames per second, not '" +
                        platform::PrintableText(v, 40) + "'";
                return false;
            }
            o.fps = n;
        } else if (a == "--ads") {
            if (!value(v)) return false;
            // The message already names the flag.
            if (!platform::ParseAdKinds(v, o.ads, error)) return false;
        } else {
            error = "unknown flag '" + platform::PrintableText(a, 40) + "'";
            return false;
        }
    }
    // Each value has passed its own test, but combinations are not compared: --input and
    // --autoplay, for example, can both be set.
    return true;
}

}  // namespace app
