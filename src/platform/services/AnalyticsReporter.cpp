#include "platform/services/AnalyticsReporter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

using Json = nlohmann::ordered_json;

AnalyticsReporter::AnalyticsReporter(DataFolder folder) : folder(std::move(folder)) {}

AnalyticsReporter::~AnalyticsReporter() {
    // The last events of a session (quit, session length) come right before shutdown.
    Send();
    CloseFile();
}

void AnalyticsReporter::ReportEvent(std::string_view name, const AnalyticsParams& params) {
    if (pendingCount == pending.size()) pending.emplace_back();
    SentEvent& e = pending[pendingCount++];
    e.name.assign(name);
    e.params.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        e.params[i].first.assign(params[i].first);
        e.params[i].second = params[i].second;
    }
}

std::string AnalyticsReporter::EventLine(std::string_view name, const AnalyticsParams& params) {
    Json values = Json::object();
    for (const auto& param : params) {
        const auto& key = param.first;
        std::visit([&values, &key](const auto& v) { values[key] = v; }, param.second);
    }
    Json line = Json::object();
    line["event"] = std::string(name);
    line["params"] = std::move(values);
    // Bytes that are not UTF-8 become U+FFFD rather than costing the event.
    return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void AnalyticsReporter::Send() {
    if (pendingCount == 0) return;
    if (!folder) {
        for (size_t i = 0; i < pendingCount; ++i) sent.push_back(pending[i]);
        pendingCount = 0;
        return;
    }

    lines.clear();
    for (size_t i = 0; i < pendingCount; ++i) {
        lines += EventLine(pending[i].name, pending[i].params);
        lines += '\n';
    }
    const size_t count = pendingCount;
    pendingCount = 0;

    std::string why;
    if (!OpenFile(why)) {
        Log::Error(Format("Analytics: dropped {0} event(s), cannot open {1} ({2})", count,
                          kFileName, why));
        return;
    }
    if (std::fwrite(lines.data(), 1, lines.size(), file) != lines.size() ||
        std::fflush(file) != 0) {
        Log::Error(Format("Analytics: dropped {0} event(s), cannot write {1} ({2})", count,
                          kFileName, std::strerror(errno)));
        // Reopened on the next Send, in case the folder comes back.
        CloseFile();
    }
}

bool AnalyticsReporter::OpenFile(std::string& why) {
    if (file) return true;
    auto path = folder->Resolve(kFileName);
    if (!path) return why = "refused name", false;
    // Never through a link, and never onto anything but a plain file: the folder may be shared
    // and the game may run with more rights than whoever placed the link. O_NONBLOCK keeps a
    // FIFO in its place from stalling the open.
    const int fd = ::open(path->c_str(),
                          O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return false;
    }
    // A second name for the file (a hard link) may stand anywhere on the disk: appending to it
    // would write outside the folder just as a symbolic link would.
    if (st.st_nlink > 1) {
        ::close(fd);
        why = "it is a hard link to a file with other names";
        return false;
    }
    if (!(file = ::fdopen(fd, "a+b"))) {
        why = std::strerror(errno);
        ::close(fd);
        return false;
    }
    // A run that died mid-write left half a line; start ours on a fresh one so only that line
    // is lost.
    const bool brokenLine = std::fseek(file, -1, SEEK_END) == 0 && std::fgetc(file) != '\n';
    // Reading then writing needs a seek in between.
    std::fseek(file, 0, SEEK_END);
    if (brokenLine) std::fputc('\n', file);
    return true;
}

void AnalyticsReporter::CloseFile() {
    if (file) std::fclose(file);
    file = nullptr;
}

}  // namespace platform
