/*
 * Renders single values as text and splices them into a numbered format string. The header's
 * Format template first turns each argument into a string through the FormatValue overloads, so
 * FormatArgs handles only finished text and needs no types.
 */
#include "platform/core/Format.h"

#include <charconv>
#include <cmath>

namespace platform {

std::string FormatValue(bool v) {
    return v ? "True" : "False";
}
std::string FormatValue(int64_t v) {
    return std::to_string(v);
}
std::string FormatValue(uint64_t v) {
    return std::to_string(v);
}

std::string FormatValue(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // to_chars writes no terminating null, so the end pointer sets the length; the shortest form
    // of a double takes at most 24 characters and fits.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string FormatValue(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

double ShortestDouble(float v) {
    if (!std::isfinite(v)) return v;
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // Plain widening turns 0.1f into 0.10000000149011612; parsing its text "0.1" as a double gives
    // 0.1.
    double d = v;
    std::from_chars(buf, r.ptr, d);
    return d;
}

std::string FormatArgs(std::string_view format, const std::string* args, size_t count) {
    // No reserve ahead: a short text (a count, a clock) stays in the string's own buffer, so
    // labels refreshed in play do not reach the heap.
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // Doubled braces are tested before placeholders, so "{{0}}" gives "{0}" whatever the
        // arguments.
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            // Anything but a bare index below count falls through and copies the brace alone, so
            // with two arguments "{5}" and "{x}" come out unchanged.
            size_t close = format.find('}', i);
            if (close != std::string_view::npos) {
                size_t index = 0;
                auto digits = format.substr(i + 1, close - i - 1);
                auto r = std::from_chars(digits.data(), digits.data() + digits.size(), index);
                if (!digits.empty() && r.ec == std::errc() &&
                    r.ptr == digits.data() + digits.size() && index < count) {
                    out += args[index];
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}  // namespace platform
