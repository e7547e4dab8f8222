#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Debug is the systems' running commentary (ads, network, input, pauses), shown only when
// verbose; Info is what a player running the game wants to see (scene loads, results).
enum class LogLevel { Debug, Info, Warning, Error };

// The engine log: plain lines to standard output. Tests capture it with a sink.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view line);
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    // Replaces where lines go; an empty sink restores standard output. Returns the old sink.
    static Sink SetSink(Sink sink);
    // Mutes standard output (lines still reach a sink). Benchmarks use it.
    static void SetQuiet(bool quiet);
    // Lets Debug lines reach standard output (`--verbose`). A sink always gets every line.
    static void SetVerbose(bool verbose);
};

// Collects log lines while alive; restores the previous sink when destroyed.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return lines; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { lines.clear(); }

private:
    std::vector<std::string> lines;
    Log::Sink previous;
};

}  // namespace platform
