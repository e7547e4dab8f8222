/*
 * Checks a reporter that queues analytics events and hands them over on Send. Given a data folder,
 * it appends them to analytics.jsonl as one JSON object per line, and its destructor sends what is
 * still queued. Built without a folder, it keeps sent events in memory for Sent to return. The
 * file tests share a fixture that reads the log back from disk, and the failure tests put
 * something other than a plain file at that path and then check the log lines and the queue.
 */
#include "platform/services/AnalyticsReporter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/storage/TempDir.h"

namespace platform {

namespace {

using Json = nlohmann::ordered_json;

class AnalyticsReporterTest : public ::testing::Test {
protected:
    DataFolder Folder() const { return *DataFolder::Open(dir.Path()); }

    // Binary mode keeps any carriage return visible. A missing file gives an empty list, and a
    // last line without a newline is still returned, so the count alone does not prove the file
    // ends in one.
    std::vector<std::string> FileLines() const {
        std::ifstream in(dir.Path() / "analytics.jsonl", std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::string RawRead() const {
        std::ifstream in(dir.Path() / "analytics.jsonl", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The fixture outlives the test body, so a reporter local to a test can still send from its
    // destructor while this folder object exists.
    testing::TempDir dir;
};

}  // namespace

TEST_F(AnalyticsReporterTest, SendAppendsOneJsonObjectPerEvent) {
    AnalyticsReporter reporter(Folder());
    reporter.ReportEvent("level_start", {{"level", 3}, {"mode", "story"}, {"retry", false}});
    // A string literal converts to bool more readily than to a string class, so the text "true"
    // guards against a parameter silently becoming a boolean. Likewise 0 must stay a number and
    // not turn into false.
    reporter.ReportEvent("ad_watched", {{"text_true", "true"}, {"zero", 0}, {"flag", true}});
    reporter.ReportEvent("quit", {});
    EXPECT_EQ(reporter.PendingCount(), 3u);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "analytics.jsonl"));

    reporter.Send();
    EXPECT_EQ(reporter.PendingCount(), 0u);
    // Written and flushed by Send, readable while the reporter still holds the file.
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              R"({"event":"level_start","params":{"level":3,"mode":"story","retry":false}})");

    // The ordered JSON type keeps keys as they stand in the file. The plain nlohmann::json type
    // sorts them, which would hide a change of order.
    const Json second = Json::parse(lines[1]);
    ASSERT_TRUE(second["params"].is_object());
    std::vector<std::string> keys;
    for (auto it = second["params"].begin(); it != second["params"].end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"text_true", "zero", "flag"}));
    EXPECT_TRUE(second["params"]["text_true"].is_string());
    EXPECT_TRUE(second["params"]["zero"].is_number_integer());
    EXPECT_TRUE(second["params"]["flag"].is_boolean());
    EXPECT_EQ(Json::parse(lines[2]), Json::parse(R"({"event":"quit","params":{}})"));
}

TEST_F(AnalyticsReporterTest, TextThatCouldBreakALineStaysOnOne) {
    AnalyticsReporter reporter(Folder());
    // A raw newline in the name, key or value would split the record in two, so each must be
    // escaped. The byte 0xff is never valid UTF-8 and comes back as the replacement character,
    // whose three bytes are checked below.
    reporter.ReportEvent("say \"hi\"\n", {{"line\nbreak", "a\nb\r\"c\"\\"}, {"bad", "\xff"}});
    reporter.Send();
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 1u);
    const Json line = Json::parse(lines[0]);
    EXPECT_EQ(line["event"], "say \"hi\"\n");
    EXPECT_EQ(line["params"]["line\nbreak"], "a\nb\r\"c\"\\");
    EXPECT_EQ(line["params"]["bad"], "\xef\xbf\xbd");  // U+FFFD
}

TEST_F(AnalyticsReporterTest, LaterRunsAppendAndRepairAHalfWrittenLine) {
    // Stands for a run that ended in mid-write: the text has no closing brace and no newline.
    std::ofstream(dir.Path() / "analytics.jsonl", std::ios::binary) << "{\"event\":\"cut";
    AnalyticsReporter reporter(Folder());
    reporter.ReportEvent("first", {});
    reporter.Send();
    reporter.ReportEvent("second", {{"n", 2}});
    reporter.Send();
    {
        // Opens the same file while the first reporter is still alive. The order below holds
        // because that one has already sent both its events.
        AnalyticsReporter later(Folder());
        later.ReportEvent("third", {});
        later.Send();
        later.ReportEvent("last", {});  // sent when the reporter goes
    }
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 5u);
    // The broken line is kept as it was and only ended with a newline. Otherwise "first" would be
    // glued to it and lost to a reader that parses line by line.
    EXPECT_EQ(lines[0], "{\"event\":\"cut");
    EXPECT_EQ(Json::parse(lines[1])["event"], "first");
    EXPECT_EQ(Json::parse(lines[2])["params"]["n"], 2);
    EXPECT_EQ(Json::parse(lines[3])["event"], "third");
    EXPECT_EQ(Json::parse(lines[4])["event"], "last");
}

TEST_F(AnalyticsReporterTest, ReusedBuffersCarryNothingOver) {
    AnalyticsReporter reporter(Folder());
    // The longer event goes first, so any characters or parameters left in a reused buffer would
    // show up in the shorter second line.
    reporter.ReportEvent("long_name_that_is_long", {{"a", 1}, {"b", "x"}, {"c", true}});
    reporter.Send();
    reporter.ReportEvent("short", {{"z", "y"}});
    reporter.Send();
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], R"({"event":"short","params":{"z":"y"}})");
}

TEST_F(AnalyticsReporterTest, UnwritableFileIsLoggedAndPlayGoesOn) {
    // A folder in the file's place makes opening it for writing fail even for root, which file
    // permissions would not.
    std::filesystem::create_directory(dir.Path() / "analytics.jsonl");
    AnalyticsReporter reporter(Folder());
    reporter.ReportEvent("level_start", {{"level", 1}});
    LogCapture log;
    reporter.Send();
    EXPECT_EQ(log.Lines().size(), 1u);
    // The event is dropped, not kept for another try, so a file that stays unwritable cannot make
    // the queue grow.
    EXPECT_EQ(reporter.PendingCount(), 0u);
    reporter.Send();  // nothing pending: nothing to say
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(AnalyticsReporterInMemory, KeepsSentEventsInOrder) {
    AnalyticsReporter reporter;
    reporter.ReportEvent("a", {{"k", 1}});
    // Sent lists only what Send has handed over, so a reported event stays out of it until then.
    EXPECT_TRUE(reporter.Sent().empty());
    reporter.Send();
    reporter.ReportEvent("b", {{"k", "v"}, {"on", true}});
    reporter.Send();
    ASSERT_EQ(reporter.Sent().size(), 2u);
    EXPECT_EQ(reporter.Sent()[0].name, "a");
    EXPECT_EQ(reporter.Sent()[1].name, "b");
    const AnalyticsParams want = {{"k", "v"}, {"on", true}};
    EXPECT_EQ(reporter.Sent()[1].params, want);
}

TEST_F(AnalyticsReporterTest, WritesOnlyToAPlainFileInTheFolder) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    };
    const auto victim = dir.Path() / "victim";
    // Each `make` puts one kind of obstacle at the log's path. The FIFO has no reader, so a plain
    // blocking open for writing would hang there instead of failing.
    const Case cases[] = {
        {"a link to another file",
         [&](const std::filesystem::path& p) {
             std::ofstream(victim) << "kept\n";
             std::filesystem::create_symlink(victim, p);
         },
         "it is a symbolic link"},
        {"a link to nowhere",
         [&](const std::filesystem::path& p) { std::filesystem::create_symlink(victim, p); },
         "it is a symbolic link"},
        {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "not a regular file"},
        {"a hard link to another file",
         [&](const std::filesystem::path& p) {
             std::ofstream(victim) << "kept\n";
             std::filesystem::create_hard_link(victim, p);
         },
         "it is a hard link to a file with other names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.Path() / "analytics.jsonl";
        // Removing a symbolic link removes the link and not its target, so the victim needs its
        // own call. Both calls do nothing when the file is absent, as on the first pass.
        std::filesystem::remove(path);
        std::filesystem::remove(victim);
        c.make(path);
        LogCapture log;
        {
            AnalyticsReporter reporter(Folder());
            reporter.ReportEvent("level_start", {{"level", 3}});
            reporter.Send();
        }
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_EQ(log.Lines()[0],
                  std::string("Analytics: dropped 1 event(s), cannot open analytics.jsonl (") +
                      c.reason + ")");
        // The check follows what is on disk, not the case. If the reporter had written through the
        // link to nowhere, the victim would now exist and fail the comparison with "kept", so both
        // branches catch a stray write.
        if (std::filesystem::exists(victim)) {
            std::ifstream in(victim);
            std::stringstream text;
            text << in.rdbuf();
            EXPECT_EQ(text.str(), "kept\n");
        } else {
            EXPECT_FALSE(std::filesystem::exists(victim));  // nothing created at the far end
        }
    }
}

}  // namespace platform
