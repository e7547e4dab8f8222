/*
 * Turns the command line into one of four runs: printing the usage, baking navigation meshes,
 * playing in a window or playing headless. Parsing comes first because every later choice reads
 * the options. The exit code is 2 for bad options, no display or a failed Init, 1 for failed
 * baking, and otherwise 0 or whatever the run itself returns.
 */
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
        // Only a negative count means failure, with the reason in error; keeping 0 meshes still
        // exits with 0.
        if (kept < 0) {
            std::fprintf(stderr, "tankgame: baking navigation meshes: %s\n", error.c_str());
            return 1;
        }
        std::printf("tankgame: %d navigation meshes kept\n", kept);
        return 0;
    }
    if (!options.headless) {
        // This only probes for a display: SDL is shut down again before WindowApp is constructed.
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr,
                         "tankgame: no display is available (%s).\n"
                         "Run it with --headless to play without a window.\n",
                         SDL_GetError());
            return 2;
        }
        SDL_Quit();
        return app::WindowApp(options).Run();
    }
    app::GameApp game(options);
    if (!game.Init(error)) {
        std::fprintf(stderr, "tankgame: %s\n", error.c_str());
        return 2;
    }
    int code = game.RunHeadless();
    if (auto failure = game.Failure()) std::fprintf(stderr, "tankgame: %s\n", failure->c_str());
    return code;
}
