/*
 * Sends each line to the installed sink if there is one, otherwise to stdout or stderr by level;
 * LogCapture installs a sink that stores lines and puts the previous one back when it ends.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace platform {

namespace {
Log::Sink& CurrentSink() {
    // Built on first use, so logging from another static object's constructor works.
    static Log::Sink sink;
    return sink;
}
bool quietOutput = false;
bool verboseOutput = false;
}  // namespace

void Log::Debug(std::string_view line) {
    Write(LogLevel::Debug, line);
}
void Log::Info(std::string_view line) {
    Write(LogLevel::Info, line);
}
void Log::Warning(std::string_view line) {
    Write(LogLevel::Warning, line);
}
void Log::Error(std::string_view line) {
    Write(LogLevel::Error, line);
}

void Log::Write(LogLevel level, std::string_view line) {
    auto& sink = CurrentSink();
    if (sink) {
        sink(level, line);
        return;
    }
    if (quietOutput || (level == LogLevel::Debug && !verboseOutput)) return;
    std::FILE* out = level <= LogLevel::Info ? stdout : stderr;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    if (level > LogLevel::Info) std::fflush(out);
}

Log::Sink Log::SetSink(Sink sink) {
    Sink old = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return old;
}

void Log::SetQuiet(bool quiet) {
    quietOutput = quiet;
}

void Log::SetVerbose(bool verbose) {
    verboseOutput = verbose;
}

LogCapture::LogCapture() {
    // The sink holds this, so captures must end in reverse order of creation; while nested, only
    // the innermost records.
    previous = Log::SetSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(previous));
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

// Counts lines, not occurrences: a line holding the text twice adds one.
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace platform
