/*
 * Feeds argument lists, without a program name, straight to ParseOptions and checks both outcomes.
 * A refused list must return false and leave its reason in the error string, and an accepted one
 * must fill the Options passed in. No game is started, so only the parsing is under test.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

namespace app {

TEST(Options, BadArgumentListsAreRefusedWithOneClearMessage) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Messages are compared whole, so a change to a flag's wording or limits has to be made here
    // too.
    const Case cases[] = {
        {{"--seconds", "inf"}, "--seconds takes a number of seconds from 0 to 31536000, not 'inf'"},
        {{"--seconds", "1e308"},
         "--seconds takes a number of seconds from 0 to 31536000, not '1e308'"},
        {{"--seconds", "nan"}, "--seconds takes a number of seconds from 0 to 31536000, not 'nan'"},
        {{"--seconds", "-1"}, "--seconds takes a number of seconds from 0 to 31536000, not '-1'"},
        {{"--seconds", "10s"}, "--seconds takes a number of seconds from 0 to 31536000, not '10s'"},
        {{"--seconds"}, "--seconds needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a value, not an empty text"},
        {{"--input", ""}, "--input needs a value, not an empty text"},
        {{"--assets", ""}, "--assets needs a value, not an empty text"},
        {{"--screenshot", ""}, "--screenshot needs a value, not an empty text"},
        {{"--ads", "bogus"}, "--ads: unknown ad kind \"bogus\" (use reward, inter, banner)"},
        {{"--ads", "reward,all"}, "--ads: \"all\" stands alone, not in a list"},
        {{"--scene", "-1"}, "--scene takes a build index, not '-1'"},
        {{"--seed", "x"}, "--seed takes a whole number, not 'x'"},
        {{"--bogus"}, "unknown flag '--bogus'"},
        // A value is echoed printable and cut short, whichever flag it was given to.
        {{"--window", "9x9\x1b[2J"},
         "--window takes a size like 1080x1920 (at least 180x320), "
         "not '9x9?[2J'"},
        {{"--fps", std::string(100, '9')},
         "--fps takes a whole number of frames per second, not '" + std::string(40, '9') + "...'"},
        {{std::string(1000, '-')}, "unknown flag '" + std::string(40, '-') + "...'"},
    };
    for (const Case& c : cases) {
        // Reads args[0] unchecked, so a case needs at least one argument; the second is optional,
        // as in the lone "--seconds".
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        // Made anew for each case, so a message left by one case cannot pass for the next one's.
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, o, error));
        EXPECT_EQ(error, c.message);
    }
}

TEST(Options, GoodValuesAreTaken) {
    Options o;
    std::string error;
    // Takes the upper limit itself, 31536000, so the range includes its end.
    ASSERT_TRUE(ParseOptions({"--headless", "--seconds", "31536000", "--scene", "7", "--seed", "9",
                              "--ads", "reward,banner", "--data-dir", "/tmp/x"},
                             o, error))
        << error;
    EXPECT_EQ(o.seconds, 31536000.0);
    EXPECT_EQ(o.scene, 7);
    EXPECT_EQ(o.seed, 9u);
    EXPECT_TRUE(o.ads.rewarded && o.ads.banner && !o.ads.interstitial);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    // Parses into the same Options, where seconds is still 31536000, so reading 0 afterwards shows
    // it was stored and not merely a default.
    ASSERT_TRUE(ParseOptions({"--seconds", "0"}, o, error));
    EXPECT_EQ(o.seconds, 0.0);
}

}  // namespace app
