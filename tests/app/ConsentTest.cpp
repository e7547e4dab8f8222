#include <gtest/gtest.h>

#include <fstream>

#include "app/GameApp.h"
#include "platform/services/AdService.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/TempDir.h"

namespace app {

// The ad service takes the player's consent from "GDPR Accept", whichever scene the run starts
// at; the key earlier versions kept beside it counts once for their folders and then goes.
TEST(AdConsent, ComesFromTheConsentPanelsPreference) {
    struct Case {
        const char* name;
        const char* prefs;
        bool consent;
        bool gdprAfter;
        bool answered;  // the ads run (personalised or not)
    };
    const Case cases[] = {
        {"accepted, starting at a level", R"({"GDPR Accept": 1})", true, true, true},
        {"declined, starting at a level", R"({"GDPR Accept": -1})", false, false, true},
        {"a fresh folder", "{}", false, false, false},
        {"an old folder", R"({"AdServiceConsent": 1})", true, true, true},
        {"an old folder, declined", R"({"AdServiceConsent": 0})", false, false, false},
        {"both keys", R"({"GDPR Accept": 1, "AdServiceConsent": 1})", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::testing::TempDir dir;
        std::ofstream(dir.Path() / "prefs.json") << c.prefs;
        Options o;
        o.headless = true;
        o.dataDir = dir.Path().string();
        o.scene = 2;
        GameApp game(o);
        std::string error;
        ASSERT_TRUE(game.Init(error)) << error;
        auto* ads = game.engine().Service<platform::AdService>();
        ASSERT_TRUE(ads);
        EXPECT_EQ(ads->HasUserConsent(), c.consent);
        EXPECT_EQ(ads->ConsentAnswered(), c.answered);
        EXPECT_FALSE(game.prefs().HasKey("AdServiceConsent"));
        EXPECT_EQ(game.prefs().GetInt("GDPR Accept", 0) > 0, c.gdprAfter);
        game.Frame();
        EXPECT_FALSE(game.prefs().HasKey("AdServiceConsent"));
    }
}

}  // namespace app
