/*
 * Turns a JSON script of timed events into input for the running game. LoadFile reads the text,
 * Parse checks it and hands the list to SetEvents, and OnFrameBegin passes the events that have
 * come due to Apply. The list, the next index and the failure text are the shared state: next only
 * moves forward until SetEvents resets it, and a failure holds playback until then too.
 */
#include "platform/input/ScriptedInput.h"

#include <nlohmann/json.hpp>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/storage/JsonText.h"
#include "platform/storage/PrintableText.h"
#include "platform/storage/TextFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"

namespace platform {

namespace {
// Quoted script text in a message is cut to this many bytes.
constexpr size_t kMaxQuoted = 120;
}  // namespace

// Short text for messages, so a click's path is made printable and cut to kMaxQuoted. The return
// after the switch is reached only if kind holds no named value.
std::string ScriptedInput::Event::Describe() const {
    std::string at = Format("t={0}", t);
    switch (kind) {
        case Kind::Click:
            return "click \"" + PrintableText(path, kMaxQuoted) + "\" at " + at;
        case Kind::Key:
            return "key at " + at;
        case Kind::Joystick:
            return Format("joystick [{0}, {1}] at ", axes.x, axes.y) + at;
        case Kind::JoystickRelease:
            return "joystick release at " + at;
        case Kind::Focus:
            return std::string(focused ? "focus gained" : "focus lost") + " at " + at;
    }
    return at;
}

bool ScriptedInput::Parse(std::string_view text, std::string* error) {
    using nlohmann::json;
    json j;
    std::string why;
    auto fail = [&](const std::string& m) {
        if (error) *error = m;
        return false;
    };
    // A member named twice ("t" given twice, a merge of two edits) would keep one of its values
    // without a word: refused, as for game data.
    if (!ParseJson(text, j, why, /*rejectDuplicateKeys=*/true))
        return fail("the input script is " + why);
    // The order matters: the type and the member are checked before j["events"], which would throw
    // on an array and add a null member to an object without one.
    if (!j.is_object() || !j.contains("events") || !j["events"].is_array())
        return fail("the input script is {\"events\": [...]}");
    std::vector<Event> parsed;
    const json& list = j["events"];
    size_t i = 0;
    // The event as written, cut short: only built for a message.
    auto failAt = [&](const std::string& m) {
        // With the replace handler, dump writes a substitute for invalid UTF-8 instead of throwing
        // while an error is being reported.
        std::string shown = list[i].dump(-1, ' ', false, json::error_handler_t::replace);
        return fail("event " + std::to_string(i) + " " + PrintableText(shown, kMaxQuoted) + ": " +
                    m);
    };
    for (; i < list.size(); ++i) {
        const json& e = list[i];
        // e is const, and operator[] on a const object must not be given a missing key, so
        // contains comes first.
        if (!e.is_object() || !e.contains("t") || !e["t"].is_number())
            return failAt("needs a time \"t\" in seconds");
        Event ev;
        ev.t = e["t"].get<double>();
        if (ev.t < 0) return failAt("the time is negative");
        // Counts the members besides "t". They all write into the same ev, so {"t": 1, "click":
        // "A", "key": "Space"} counts 2 and is refused, as is {"t": 1} with 0.
        int kinds = 0;
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& k = it.key();
            if (k == "t") continue;
            ++kinds;
            if (k == "click") {
                if (!it->is_string() || it->get<std::string>().empty())
                    return failAt("\"click\" names a button by its object path");
                ev.kind = Event::Kind::Click;
                ev.path = it->get<std::string>();
            } else if (k == "key") {
                if (!it->is_string() || !Input::KeyFromName(it->get<std::string>(), &ev.key))
                    return failAt("unknown key");
                ev.kind = Event::Kind::Key;
            } else if (k == "joystick") {
                if (it->is_null()) {
                    ev.kind = Event::Kind::JoystickRelease;
                } else if (it->is_array() && it->size() == 2 && (*it)[0].is_number() &&
                           (*it)[1].is_number()) {
                    ev.kind = Event::Kind::Joystick;
                    ev.axes = {(*it)[0].get<float>(), (*it)[1].get<float>()};
                    // Each axis is checked alone, after rounding to float: [1, -1] passes although
                    // its length is about 1.41.
                    if (std::abs(ev.axes.x) > 1 || std::abs(ev.axes.y) > 1)
                        return failAt("joystick axes lie in -1..1");
                } else {
                    return failAt("\"joystick\" is [horizontal, vertical] or null");
                }
            } else if (k == "focus") {
                if (!it->is_boolean()) return failAt("\"focus\" is true (gained) or false (lost)");
                ev.kind = Event::Kind::Focus;
                ev.focused = it->get<bool>();
            } else {
                return failAt("unknown member \"" + PrintableText(k, kMaxQuoted) + "\"");
            }
        }
        if (kinds != 1) return failAt("an event does exactly one thing");
        parsed.push_back(std::move(ev));
    }
    // Equal times are allowed and keep their file order. Times 1, 1, 0.5 fail at event 2. This
    // uses fail, not failAt, because the outer i now equals list.size() and list[i] would be out
    // of range.
    for (size_t i = 1; i < parsed.size(); ++i)
        if (parsed[i].t < parsed[i - 1].t)
            return fail("event " + std::to_string(i) + ": events are in time order");
    // Reached only when the whole script is good, so a refused one leaves the current events and
    // playback position untouched.
    SetEvents(std::move(parsed));
    return true;
}

bool ScriptedInput::LoadFile(const std::string& path, std::string* error) {
    std::string text, why;
    switch (ReadTextFile(path, kMaxScriptFileBytes, text, why)) {
        // Gives its own reason, then shares the message built for an unreadable file.
        case TextFileStatus::Missing:
            why = "no such file";
            [[fallthrough]];
        case TextFileStatus::Unreadable:
            if (error) *error = "cannot read the input script " + path + " (" + why + ")";
            return false;
        case TextFileStatus::Read:
            break;
    }
    // Parse writes into why rather than error, so that the file's path can be put in front.
    if (!Parse(text, &why)) {
        if (error) *error = path + ": " + why;
        return false;
    }
    return true;
}

// Starts playback over and clears an earlier failure. The list must already be in time order,
// which is not checked here: OnFrameBegin stops at the first event not yet due, so a late one
// would hold back earlier ones behind it.
void ScriptedInput::SetEvents(std::vector<Event> list) {
    events = std::move(list);
    next = 0;
    failure.reset();
}

void ScriptedInput::OnFrameBegin(float) {
    Engine* e = Engine::Current();
    // The 1e-9 absorbs rounding in the clock: an event at 0.5 still runs when the time reads
    // 0.4999999999. next moves on before Apply runs, so a failed last event still makes Finished
    // true; ask Failure as well.
    while (!failure && next < events.size() && events[next].t <= e->time() + 1e-9)
        Apply(events[next++]);
}

void ScriptedInput::Apply(const Event& ev) {
    Engine* e = Engine::Current();
    switch (ev.kind) {
        case Event::Kind::Click: {
            GameObject* o = e->FindObject(ev.path);
            Button* b = o ? o->GetComponent<Button>() : nullptr;
            // A missing object and an object without a Button end the same way, with the failure
            // set and playback held.
            if (!b) {
                failure = "Scripted input: no button at \"" + PrintableText(ev.path, kMaxQuoted) +
                          "\" (" + ev.Describe() + ")";
                Log::Error(*failure);
                return;
            }
            std::string why;
            // A refused click is not a failure: the reason goes to the debug log and the script
            // carries on.
            if (b->Click(&why))
                Log::Debug("Input: click " + ev.path);
            else
                Log::Debug("Input: click " + ev.path + " ignored: " + why);
            return;
        }
        case Event::Kind::Key:
            // Without an Input service the key is dropped and the script carries on, unlike a
            // missing button or joystick.
            if (Input* in = e->Service<Input>()) in->PressKey(ev.key);
            return;
        case Event::Kind::Joystick:
        case Event::Kind::JoystickRelease: {
            Joystick* j = e->FindObjectOfType<Joystick>();
            if (!j) {
                failure = "Scripted input: no active joystick (" + ev.Describe() + ")";
                Log::Error(*failure);
                return;
            }
            if (ev.kind == Event::Kind::Joystick)
                j->Drag(ev.axes);
            else
                j->Release();
            return;
        }
        case Event::Kind::Focus:
            Log::Debug(ev.focused ? "Input: focus gained" : "Input: focus lost");
            // Only a loss acts on Input; a gain is just logged. Both calls are needed:
            // ReportFocusLost tells the game, ReleaseAll clears the held keys.
            if (Input* in = e->Service<Input>(); in && !ev.focused) {
                in->ReportFocusLost();
                in->ReleaseAll();
            }
            return;
    }
}

}  // namespace platform
