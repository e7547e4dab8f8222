/*
 * Forwards static preference calls to the PreferenceStore on the current engine, looked up anew
 * for each call.
 */
#include "platform/storage/PlayerPrefs.h"

#include "platform/core/Engine.h"
#include "platform/storage/PreferenceStore.h"

namespace platform {

namespace {
PreferenceStore* Store() {
    Engine* e = Engine::Current();
    if (PreferenceStore* s = e ? e->Service<PreferenceStore>() : nullptr) return s;
    // Shared by all calls that find no service; its values are not carried over to a service added
    // later.
    static PreferenceStore memoryOnly;
    return &memoryOnly;
}
}  // namespace

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    return Store()->GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    Store()->SetInt(key, value);
}
bool PlayerPrefs::HasKey(std::string_view key) {
    return Store()->HasKey(key);
}

}  // namespace platform
