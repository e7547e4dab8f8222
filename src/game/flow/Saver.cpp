/*
 * Reaches the current engine's file store for the save templates, with a quiet result when there
 * is none.
 */
#include "game/flow/Saver.h"

namespace game {

platform::FileStore* Saver::Files() {
    return platform::Engine::CurrentService<platform::FileStore>();
}

std::optional<std::string> Saver::Load(std::string_view fileName) {
    platform::FileStore* files = Files();
    if (!files) return std::nullopt;
    return files->Read(fileName);
}

std::string Saver::KeepDamaged(std::string_view fileName, const std::string& text) {
    platform::FileStore* files = Files();
    if (!files) return {};
    const std::optional<std::string> copy = files->KeepDamaged(fileName, text);
    // The words are appended to a warning, hence the leading semicolon.
    return copy ? "; kept as " + *copy : "; no copy could be kept";
}

SavedTogether::SavedTogether() {
    // Built in place, the group lasts exactly as long as this object; without a store it stays
    // empty.
    if (platform::FileStore* files = Saver::Files()) group.emplace(*files);
}

}  // namespace game
