/*
 * Runs a table of flag texts through ParseAdKinds and checks three things for each: the returned
 * verdict, the three ad kind switches and the error text. A good text must set the switches fully
 * and leave the error empty. A bad one must leave the settings as they were and put the offending
 * item in the error.
 */
#include "platform/services/AdSettings.h"

#include <gtest/gtest.h>

namespace platform {

TEST(AdSettings, ParsesTheAdsFlag) {
    struct Case {
        std::string value;
        bool ok;
        bool rewarded, interstitial, banner;
        std::string errorNames;  // text the error must hold
    };
    // Items are split at commas, trimmed and matched by case, so "banner, reward ,inter" turns on
    // three kinds while "Reward" fails. "all" and "none" are accepted only on their own.
    const Case cases[] = {
        {"all", true, true, true, true, ""},
        {"none", true, false, false, false, ""},
        {"reward", true, true, false, false, ""},
        {"inter,banner", true, false, true, true, ""},
        {"banner, reward ,inter", true, true, true, true, ""},
        {"reward,reward", true, true, false, false, ""},
        {" none ", true, false, false, false, ""},
        {"rewarded", false, false, false, false, "\"rewarded\""},
        {"reward,video", false, false, false, false, "\"video\""},
        {"Reward", false, false, false, false, "\"Reward\""},
        {"reward,,inter", false, false, false, false, "\"\""},
        {"reward,", false, false, false, false, "\"\""},
        {"reward,none", false, false, false, false, "\"none\""},
        {"all,banner", false, false, false, false, "\"all\""},
        {"", false, false, false, false, "empty"},
    };
    for (const auto& c : cases) {
        // Start from the opposite of what a good parse yields, so every kind must be set.
        AdSettings s;
        s.rewarded = !c.rewarded;
        s.interstitial = !c.interstitial;
        s.banner = !c.banner;
        s.playSeconds = 7;
        // For "reward,video" all three switches start true. A parser that cleared them before it
        // met "video" would leave interstitial and banner false and be caught here.
        const AdSettings before = s;
        std::string error;
        EXPECT_EQ(ParseAdKinds(c.value, s, error), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(s.rewarded, c.rewarded) << c.value;
            EXPECT_EQ(s.interstitial, c.interstitial) << c.value;
            EXPECT_EQ(s.banner, c.banner) << c.value;
            EXPECT_TRUE(error.empty()) << c.value;
        } else {
            EXPECT_NE(error.find(c.errorNames), std::string::npos) << c.value << ": " << error;
            EXPECT_EQ(s.rewarded, before.rewarded) << c.value;
            EXPECT_EQ(s.interstitial, before.interstitial) << c.value;
            EXPECT_EQ(s.banner, before.banner) << c.value;
        }
        EXPECT_EQ(s.playSeconds, 7) << c.value;
    }
}

}  // namespace platform
