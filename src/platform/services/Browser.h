#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Opens web pages (store page, privacy policy) in the player's browser. Only http and https
// are let through: the desktop opener would hand any other scheme (file:, a custom handler)
// to whatever program claims it.
class Browser {
public:
    // Headless runs only log the URL; a window build opens it through SDL.
    explicit Browser(bool headless) : headless(headless) {}

    // False, with a log line, for a refused URL or when the system could not open it.
    bool OpenUrl(std::string_view url);

    const std::vector<std::string>& Opened() const { return opened; }

    static bool IsWebUrl(std::string_view url);

private:
    bool headless;
    std::vector<std::string> opened;
};

}  // namespace platform
