#include "platform/storage/PlayerPrefs.h"

#include "platform/core/Engine.h"
#include "platform/storage/PreferenceStore.h"

namespace platform {

namespace {
// The current engine's store; an engine the app gave none keeps one in memory of its own.
PreferenceStore* Store() {
    Engine* e = Engine::Current();
    return e ? &e->ServiceOrOwn<PreferenceStore>() : nullptr;
}
}  // namespace

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    PreferenceStore* s = Store();
    return s ? s->GetInt(key, defaultValue) : defaultValue;
}
void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    if (PreferenceStore* s = Store()) s->SetInt(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    const PreferenceStore* s = Store();
    return s && s->HasKey(key);
}

}  // namespace platform
