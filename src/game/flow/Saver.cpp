/*
 * Looks the file store up afresh on every call; with no engine or no store, a load yields nothing
 * instead of failing.
 */
#include "game/flow/Saver.h"

namespace game {

platform::FileStore* Saver::Files() {
    platform::Engine* e = platform::Engine::Current();
    return e ? e->Service<platform::FileStore>() : nullptr;
}

std::optional<std::string> Saver::Load(std::string_view fileName) {
    platform::FileStore* files = Files();
    if (!files) return std::nullopt;
    return files->Read(fileName);
}

}  // namespace game
