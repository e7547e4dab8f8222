#include "app/NavMeshBake.h"

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "app/GameApp.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/navigation/NavigationSystem.h"

namespace app {

namespace {

constexpr float kFrame = 1.0f / 60.0f;

Options SceneOptions(const Options& base, int scene, const std::filesystem::path& dataDir) {
    Options o;
    o.headless = true;
    o.offline = true;
    o.scene = scene;
    o.seed = base.seed;
    o.assetsDir = base.assetsDir;
    o.navmeshDir = base.navmeshDir;
    o.dataDir = dataDir.string();
    return o;
}

// The scenes' own commentary (loads, agents snapped onto the mesh) is for play, not for the
// build's output; errors still show. The scratch folder goes with the bake, however it ends.
class BakeScope {
public:
    BakeScope() {
        previous = platform::Log::SetSink([](platform::LogLevel level, std::string_view line) {
            if (level == platform::LogLevel::Error)
                std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
        });
        // One scratch folder per bake: bakes may run side by side (tests, two builds).
        static int bakes = 0;
        std::error_code ec;
        scratch =
            std::filesystem::temp_directory_path(ec) /
            platform::Format("tank-navmesh-bake-{0}-{1}", static_cast<long>(getpid()), ++bakes);
        std::filesystem::remove_all(scratch, ec);
    }
    ~BakeScope() {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
        platform::Log::SetSink(previous);
    }
    BakeScope(const BakeScope&) = delete;
    BakeScope& operator=(const BakeScope&) = delete;

    std::filesystem::path scratch;

private:
    platform::Log::Sink previous;
};

}  // namespace

int BakeNavMeshes(const Options& options, std::string& error) {
    const BakeScope scope;
    const std::filesystem::path& scratch = scope.scratch;
    int scenes = 0;
    {
        GameApp boot(SceneOptions(options, 0, scratch / "boot"));
        if (!boot.Init(error)) return -1;
        scenes = boot.loader().SceneCount();
    }
    int kept = 0;
    for (int scene = 1; scene < scenes; ++scene) {
        const std::filesystem::path dataDir = scratch / std::to_string(scene);
        GameApp game(SceneOptions(options, scene, dataDir));
        std::string why;
        if (!game.Init(why)) {
            error = platform::Format("scene {0}: {1}", scene, why);
            return -1;
        }
        // The first frame builds the mesh and keeps it, or finds it kept already.
        game.engine().Tick(kFrame);
        const platform::NavWorld& nav = game.navigation().world();
        if (!nav.IsBuilt()) continue;  // a scene without walkable ground
        if (!nav.LastBuildStats().kept) {
            error = platform::Format("scene {0}: its navigation mesh could not be kept", scene);
            return -1;
        }
        ++kept;
    }
    return kept;
}

}  // namespace app
