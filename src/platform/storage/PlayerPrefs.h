#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Game code's door to the current engine's preference store. An engine the app gave none (a
// bare test world) keeps values in a store of its own, in memory, for as long as it lives. With
// no engine at all nothing is kept: reads give the default.
class PlayerPrefs {
public:
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetInt(std::string_view key, int32_t value);
    static bool HasKey(std::string_view key);
};

}  // namespace platform
