// SDL.h beside main: on the platforms whose programs start in SDL's own entry point (phones
// among them) it renames main for SDL to call.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/NavMeshBake.h"
#include "app/Options.h"
#include "app/WindowApp.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    app::Options options;
    std::string error;
    if (!app::ParseOptions(args, options, error)) {
        std::fprintf(stderr, "tankgame: %s\n%s", error.c_str(), app::UsageText().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(app::UsageText().c_str(), stdout);
        return 0;
    }
    platform::Log::SetVerbose(options.verbose);
    if (options.bakeNavmeshes) {
        const int kept = app::BakeNavMeshes(options, error);
        if (kept < 0) {
            std::fprintf(stderr, "tankgame: baking navigation meshes: %s\n", error.c_str());
            return 1;
        }
        std::printf("tankgame: %d navigation meshes kept\n", kept);
        return 0;
    }
    // The window finds out for itself whether there is a display, and says so the same way.
    if (!options.headless) return app::WindowApp(options).Run();
    app::GameApp game(options);
    if (!game.Init(error)) {
        std::fprintf(stderr, "tankgame: %s\n", error.c_str());
        return 2;
    }
    int code = game.RunHeadless();
    if (auto failure = game.Failure()) std::fprintf(stderr, "tankgame: %s\n", failure->c_str());
    return code;
}
