#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Reading what a run left in its data folder: whole files as bytes, and how often a line occurs.
namespace testsupport {

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Occurrences of needle in text, overlapping ones included.
inline int Count(const std::string& text, const std::string& needle) {
    int n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++n;
    return n;
}

}  // namespace testsupport
