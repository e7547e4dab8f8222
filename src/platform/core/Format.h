#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// Text of one value as a composite format shows it: booleans as True/False, integers in plain
// decimal, floating-point in the shortest form that reads back the same.
std::string FormatValue(bool v);
std::string FormatValue(int64_t v);
std::string FormatValue(uint64_t v);
std::string FormatValue(double v);
inline std::string FormatValue(std::string_view v) {
    return std::string(v);
}
inline std::string FormatValue(const std::string& v) {
    return v;
}
inline std::string FormatValue(const char* v) {
    return v;
}
template <class T>
requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)std::string FormatValue(T v) {
    if constexpr (std::is_signed_v<T>)
        return FormatValue(static_cast<int64_t>(v));
    else
        return FormatValue(static_cast<uint64_t>(v));
}
// A float as the float it is: 0.05f prints "0.05", not the 0.05000000074505806 of its double.
std::string FormatValue(float v);

// The double with the float's shortest text (0.1f gives 0.1): a float kept through a double, as
// JSON keeps numbers, then prints without the widening's noise and reads back as the same float.
double ShortestDouble(float v);

// The shortest text that reads back as the same value (std::to_chars without a format: fixed or
// scientific, whichever is shorter, fixed on a tie), for finite values. Saves and replays keep
// numbers in this text, so every build must give the same characters.
std::string ShortestText(double v);
std::string ShortestText(float v);
// The same worked out with the C library's printf and strtod, for a standard library without
// floating-point std::to_chars; the build uses it only there.
std::string ShortestTextFallback(double v);
std::string ShortestTextFallback(float v);

// Reads the whole of `text` as a double as std::from_chars does (no leading space or '+', no hex
// digits). False when it is not such a number.
bool ParseDouble(std::string_view text, double& out);

// Fills "{0}", "{1}", ... with the arguments in order. "{{" and "}}" stand for braces.
// An index with no argument is left as written.
std::string FormatArgs(std::string_view format, const std::string* args, size_t count);

template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    const std::string values[] = {FormatValue(args)..., std::string()};
    return FormatArgs(format, values, sizeof...(Args));
}

}  // namespace platform
