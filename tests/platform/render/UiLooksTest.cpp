/*
 * Checks the table that maps sprite names to drawn looks, loading it through the asset database
 * just as the program would. One test reads the shipped file, and the other writes a broken one to
 * a temporary folder to see the error. Both need the types registered before the first load.
 */
#include "platform/render/SpriteStyle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/GameApp.h"
#include "app/RegisterTypes.h"
#include "platform/data/AssetDatabase.h"
#include "platform/data/TypeRegistry.h"
#include "platform/storage/TempDir.h"

using namespace platform;

namespace {
// Each test calls this, so it can run alone or in any order; the flag keeps the global registry
// from being filled twice.
void Register() {
    static bool done = false;
    if (!done) app::RegisterTypes(TypeRegistry::Global());
    done = true;
}
}  // namespace

TEST(UiLooks, TheShippedLooksNameEverySpriteExactly) {
    Register();
    AssetDatabase db(app::GameApp::DefaultAssetsDir());
    std::string error;
    const UiLooks* looks = db.Load<UiLooks>(UiLooks::kPath, &error);
    ASSERT_TRUE(looks) << error;
    EXPECT_EQ(looks->For("joystick_base").shape, UiShape::Ring);
    EXPECT_EQ(looks->For("pointer_arrow").shape, UiShape::Arrow);
    EXPECT_EQ(looks->For("coin_panel").icon.size(), 2u);  // the coin is data, not code
    EXPECT_EQ(looks->For("button").bevel, 6);
    // No substring guessing: a name that merely contains "button" is the plain fallback.
    EXPECT_EQ(looks->For("my_button_2").shape, UiShape::Rect);
    // Comparing addresses shows that an unknown name yields the fallback entry itself, not a
    // lookalike.
    EXPECT_EQ(&looks->For("nothing"), &looks->fallback);
}

TEST(UiLooks, ABadShapeNameFailsNamingTheFileAndPlace) {
    Register();
    platform::testing::TempDir tmp;
    std::filesystem::create_directories(tmp.Path() / "data/ui");
    // The stream is a temporary, so the file is closed and fully written by the end of this
    // statement, before the database reads it.
    std::ofstream(tmp.Path() / "data/ui/looks.json")
        << R"({"type": "UiLooks", "looks": [{"sprite": "a", "shape": "Circle"},
                                            {"sprite": "b", "shape": "Hexagon"}]})";
    AssetDatabase db(tmp.Path().string());
    std::string error;
    EXPECT_EQ(db.Load<UiLooks>(UiLooks::kPath, &error), nullptr);
    EXPECT_NE(error.find("looks.json"), std::string::npos) << error;
    // Entries count from zero: index 1 is the second look, so the first one, a Circle, was
    // accepted.
    EXPECT_NE(error.find("/looks/1/shape"), std::string::npos) << error;
}
