/*
 * Feeds scripts to ScriptedInput and checks what it reports, first from text through Parse and
 * then from disk through LoadFile. Refused input is listed in tables of cases, and a fresh
 * ScriptedInput takes each case, so no state passes from one to the next. A refusal must return
 * false and fill the error string. Parse must also leave the event list empty, while a good script
 * must keep its events in the order written.
 */
#include "platform/input/ScriptedInput.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/storage/TempDir.h"
#include "platform/storage/TextFile.h"

namespace platform {

namespace {
std::string Events(const std::string& list) {
    // The raw string ends at the bracket, so Events("") gives {"events": []} and a list of several
    // events needs its own commas.
    return R"({"events": [)" + list + "]}";
}
}  // namespace

// Every bad script stops before the run with one short message that says where it went wrong.
TEST(ScriptedInputParse, BadScriptsSayWhichEventAndWhy) {
    // The message is only the start of the expected error, so the JSON library's own wording may
    // follow it.
    struct Case {
        const char* name;
        std::string script;
        std::string message;
    };
    const std::string longKey(1 << 20, 'k');
    // Errors quote the event as parsed and written out again: no spaces, members in alphabetical
    // order, so "key" comes before "t" whatever the script's order. The quote is cut at 120
    // characters, which is why the huge name shows 118 k's after the brace and quote mark. The
    // allowed deep event has 40 arrays inside an object, a list and an event, 43 levels against a
    // limit of 64.
    const Case cases[] = {
        {"not JSON", "{", "the input script is not valid JSON: [json.exception.parse_error.101]"},
        {"a deep event", Events(std::string(100000, '[') + std::string(100000, ']')),
         "the input script is not valid JSON: nested deeper than 64 levels"},
        {"a deep but allowed event",
         Events(R"({"t": 1, "key": )" + std::string(40, '[') + std::string(40, ']') + "}"),
         "event 0 "
         "{\"key\":[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
         "]]]]]],\"t\":1}: unknown key"},
        {"no events list", R"({"evnts": []})", "the input script is {\"events\": [...]}"},
        {"no time", Events(R"({"key": "Space"})"),
         "event 0 {\"key\":\"Space\"}: needs a time \"t\" in seconds"},
        {"a negative time", Events(R"({"t": -1, "key": "Space"})"),
         "event 0 {\"key\":\"Space\",\"t\":-1}: the time is negative"},
        {"a huge member name", Events(R"({"t": 1, ")" + longKey + R"(": 1})"),
         "event 0 {\"" + std::string(118, 'k') + "...: unknown member \"" + std::string(120, 'k') +
             "...\""},
        {"two things at once", Events(R"({"t": 1, "key": "Space", "joystick": null})"),
         "event 0 {\"joystick\":null,\"key\":\"Space\",\"t\":1}: an event does exactly one thing"},
        {"axes out of range", Events(R"({"t": 1, "joystick": [2, 0]})"),
         "event 0 {\"joystick\":[2,0],\"t\":1}: joystick axes lie in -1..1"},
        {"out of order", Events(R"({"t": 2, "key": "A"}, {"t": 1, "key": "A"})"),
         "event 1: events are in time order"},
        {"bytes that are not text", Events("{\"t\": 1, \"click\": 5, \"x\xff\": 1}"),
         "the input script is not valid JSON"},
        {"a time given twice", Events(R"({"t": 1, "t": 9, "key": "Space"})"),
         "the input script is not valid JSON: the member \"t\" appears twice in one object"},
        {"a click given twice", Events(R"({"t": 1, "click": "A", "click": "B"})"),
         "the input script is not valid JSON: the member \"click\" appears twice in one object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInput input;
        std::string error;
        EXPECT_FALSE(input.Parse(c.script, &error));
        EXPECT_EQ(error.substr(0, c.message.size()), c.message);
        // The huge name is a megabyte long, so this fails if an error repeats the input uncut.
        EXPECT_LT(error.size(), 600u);
        // In the out of order case the first event is good by itself, yet it must not stay behind.
        EXPECT_TRUE(input.Events().empty());
    }
}

TEST(ScriptedInputParse, AGoodScriptKeepsItsEventsInOrder) {
    ScriptedInput input;
    std::string error;
    // Two events share the time 2: equal times count as in order, and the null joystick is the
    // release.
    ASSERT_TRUE(input.Parse(Events(R"({"t": 0.5, "click": "Canvas/Button"}, {"t": 1, "key": "W"},
        {"t": 2, "joystick": [1, -1]}, {"t": 2, "joystick": null})"),
                            &error))
        << error;
    ASSERT_EQ(input.Events().size(), 4u);
    EXPECT_EQ(input.Events()[0].path, "Canvas/Button");
    EXPECT_EQ(input.Events()[3].kind, ScriptedInput::Event::Kind::JoystickRelease);
}

TEST(ScriptedInputFile, OnlyAPlainFileOfSaneSizeIsRead) {
    testing::TempDir dir;
    const auto path = [&](const char* n) { return (dir.Path() / n).string(); };
    // Opening a pipe with no writer for reading normally blocks, so a loader that opened before
    // looking at the file's type could hang here.
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(path("folder"));
    // One byte over the limit. The unnamed stream closes at the end of the statement, so the full
    // size is on disk before the load.
    std::ofstream(path("big")) << std::string(kMaxScriptFileBytes + 1, ' ');
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {path("none"), "cannot read the input script " + path("none") + " (no such file)"},
        {path("fifo"), "cannot read the input script " + path("fifo") + " (not a regular file)"},
        {path("folder"),
         "cannot read the input script " + path("folder") + " (a folder, not a file)"},
        {"/dev/zero", "cannot read the input script /dev/zero (not a regular file)"},
        {path("big"),
         "cannot read the input script " + path("big") + " (larger than the 4 MB a file may have)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ScriptedInput input;
        std::string error;
        EXPECT_FALSE(input.LoadFile(c.file, &error));
        // The whole message is compared here, not only its start.
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace platform
