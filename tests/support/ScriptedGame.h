#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "platform/storage/TempDir.h"

namespace testing_support {

// The whole game headless on a fresh data folder of its own, played by a script only, as the
// executable runs it. Start may be called again: the next game plays on the same folder.
class ScriptedGame : public ::testing::Test {
protected:
    void TearDown() override { app.reset(); }
    // Scene `scene` with `script` as its input file (none when empty), with the development
    // cheats (--cheats) when `cheats` says.
    void Start(int scene, const std::string& script, bool cheats = false) {
        app.reset();
        app::Options o;
        o.headless = true;
        o.dataDir = dir.string();
        o.scene = scene;
        o.cheats = cheats;
        if (!script.empty()) {
            std::ofstream(dir / "script.json") << script;
            o.inputFile = (dir / "script.json").string();
        }
        app = std::make_unique<app::GameApp>(o);
        std::string error;
        ASSERT_TRUE(app->Init(error)) << error;
    }
    // Plays frames until game time `t`.
    void RunTo(double t) {
        while (app->engine().time() < t - 1e-6) app->Frame();
    }

    platform::testing::TempDir tmp;
    const std::filesystem::path dir = tmp.Path();
    std::unique_ptr<app::GameApp> app;
};

}  // namespace testing_support
