#include "platform/core/Format.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

namespace {

template <class F>
F ReadBack(const char* text) {
    if constexpr (std::is_same_v<F, float>)
        return std::strtof(text, nullptr);
    else
        return std::strtod(text, nullptr);
}

// The shortest decimal digits (no trailing zeros) and the power of ten of the first of them
// that read back as `a` (finite, above zero). printf rounds correctly, so the nearest text of
// p digits is tried for p = 1, 2, ...; when it misses, the text one unit beside it on the
// value's side may still read back (the interval of values that round to `a` is uneven at a
// power of two), and then no other text of p digits does.
template <class F>
void ShortestDigits(F a, std::string& digits, int& exponent) {
    constexpr int kMaxDigits = std::is_same_v<F, float> ? 9 : 17;
    char text[48];
    for (int p = 1; p <= kMaxDigits; ++p) {
        std::snprintf(text, sizeof text, "%.*e", p - 1, static_cast<double>(a));
        const char* e = std::strchr(text, 'e');
        uint64_t mantissa = 0;
        for (const char* c = text; c < e; ++c)
            if (*c >= '0' && *c <= '9') mantissa = mantissa * 10 + static_cast<uint64_t>(*c - '0');
        exponent = std::atoi(e + 1);
        bool found = ReadBack<F>(text) == a;
        if (!found) {
            const bool above = ReadBack<F>(text) > a;
            const uint64_t beside = above ? mantissa - 1 : mantissa + 1;
            char other[48];
            std::snprintf(other, sizeof other, "%llue%d", static_cast<unsigned long long>(beside),
                          exponent - (p - 1));
            if (ReadBack<F>(other) == a) {
                found = true;
                mantissa = beside;
                // 99 + 1 makes a digit more; 10 - 1 one less.
                const int length = std::snprintf(other, sizeof other, "%llu",
                                                 static_cast<unsigned long long>(mantissa));
                exponent += length - p;
            }
        }
        if (found) {
            digits = std::to_string(mantissa);
            while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
            return;
        }
    }
}

template <class F>
std::string ShortestFallback(F v) {
    const bool negative = std::signbit(v);
    const F a = std::fabs(v);
    if (a == 0) return negative ? "-0" : "0";
    std::string digits;
    int e = 0;
    ShortestDigits(a, digits, e);
    const int n = static_cast<int>(digits.size());

    std::string sci = digits.substr(0, 1);
    if (n > 1) sci += "." + digits.substr(1);
    char exp[8];
    std::snprintf(exp, sizeof exp, "e%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    sci += exp;

    std::string fixed;
    if (e >= n - 1) {
        // A whole number: its exact digits, as printf's %f has them (the shortest digits
        // padded with zeros may name another value than the one stored).
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(a));
        fixed = whole;
    } else if (e >= 0) {
        fixed = digits.substr(0, static_cast<size_t>(e) + 1) + "." +
                digits.substr(static_cast<size_t>(e) + 1);
    } else {
        fixed = "0." + std::string(static_cast<size_t>(-e - 1), '0') + digits;
    }
    std::string out = negative ? "-" : "";
    return out + (fixed.size() <= sci.size() ? fixed : sci);
}

template <class F>
std::string Shortest(F v) {
#if defined(__cpp_lib_to_chars)
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
#else
    return ShortestFallback(v);
#endif
}

}  // namespace

std::string ShortestText(double v) {
    return Shortest(v);
}
std::string ShortestText(float v) {
    return Shortest(v);
}
std::string ShortestTextFallback(double v) {
    return ShortestFallback(v);
}
std::string ShortestTextFallback(float v) {
    return ShortestFallback(v);
}

bool ParseDouble(std::string_view text, double& out) {
#if defined(__cpp_lib_to_chars)
    auto r = std::from_chars(text.data(), text.data() + text.size(), out);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
#else
    if (text.empty() || text.size() > 400 || text[0] == '+' ||
        std::strchr(" \t\n\v\f\r", text[0]) || text.find_first_of("xX") != std::string_view::npos)
        return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) return false;
    out = v;
    return true;
#endif
}

std::string FormatValue(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return ShortestText(v);
}

std::string FormatValue(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return ShortestText(v);
}

double ShortestDouble(float v) {
    if (!std::isfinite(v)) return v;
    double d = v;
    ParseDouble(ShortestText(v), d);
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
