#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/storage/DataFolder.h"

namespace platform {

using AnalyticsValue = std::variant<int32_t, std::string, bool>;
// In the order the game put them; the line keeps that order.
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

struct SentEvent {
    std::string name;
    AnalyticsParams params;
};

// Game events (level started, ad watched, ...) buffered during play and appended on Send to
// analytics.jsonl in the data folder, one JSON object a line:
//   {"event":"level_start","params":{"level":3,"mode":"story","retry":false}}
// Analytics never stops the game: a failed write is logged and the events are dropped. The
// file is only ever a regular file in the folder itself; a symbolic link there is refused.
class AnalyticsReporter {
public:
    static constexpr std::string_view kFileName = "analytics.jsonl";

    // Kept in memory: Send moves the events to Sent() instead of a file.
    AnalyticsReporter() = default;
    explicit AnalyticsReporter(DataFolder folder);
    // Sends what is still pending.
    ~AnalyticsReporter();
    AnalyticsReporter(const AnalyticsReporter&) = delete;
    AnalyticsReporter& operator=(const AnalyticsReporter&) = delete;

    void ReportEvent(std::string_view name, const AnalyticsParams& params);
    void Send();

    size_t PendingCount() const { return pendingCount; }
    // Only filled in memory; a long session writing to the file keeps nothing here.
    const std::vector<SentEvent>& Sent() const { return sent; }

    // The line written for one event, without the newline.
    static std::string EventLine(std::string_view name, const AnalyticsParams& params);

private:
    bool OpenFile(std::string& why);
    void CloseFile();

    std::optional<DataFolder> folder;
    std::FILE* file = nullptr;
    // Events stay in their slots after Send so their strings' storage is reused.
    std::vector<SentEvent> pending;
    size_t pendingCount = 0;
    std::vector<SentEvent> sent;
    std::string lines;
};

}  // namespace platform
