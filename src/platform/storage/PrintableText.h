#pragma once

#include <string>
#include <string_view>

namespace platform {

// Text from the game (file names, URLs) shown in a log line: control bytes become '?' so a
// name cannot break the line, and very long text is cut.
inline std::string PrintableText(std::string_view text, size_t maxLength = 120) {
    std::string out;
    const size_t n = text.size() < maxLength ? text.size() : maxLength;
    out.reserve(n + 3);
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
    }
    if (n < text.size()) out += "...";
    return out;
}

}  // namespace platform
