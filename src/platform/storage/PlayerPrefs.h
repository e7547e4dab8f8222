#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Game code's door to the preference store the app set on the engine. Without one (a bare test
// world) values live in memory for the run.
class PlayerPrefs {
public:
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static void SetInt(std::string_view key, int32_t value);
    static bool HasKey(std::string_view key);
};

}  // namespace platform
