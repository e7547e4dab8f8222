/*
 * Collects clicks, drags, releases, key presses and focus changes as scripted-input events and
 * writes them out as JSON. New events go through Add, which stamps the time; OnFrameBegin stamps
 * again what arrived since the last frame. Three indexes into the event list carry the frame
 * logic: where unstamped events start, where the current frame's group starts, and which drag may
 * still be overwritten. ToJson turns the list into text that ScriptedInput can parse, and Save
 * puts it on disk.
 */
#include "platform/input/InputRecorder.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"

namespace platform {

namespace {
constexpr size_t kNone = static_cast<size_t>(-1);

// The names of the object's line from its scene's root, as a script names a button.
std::string PathOf(const GameObject& object) {
    std::string path = object.name;
    for (const GameObject* o = object.Parent(); o; o = o->Parent()) path = o->name + "/" + path;
    return path;
}

// The table follows the order of Key's enumerators and uses the spellings Input::KeyFromName
// accepts, so a new key needs an entry in both. A value past the table, such as Key::Count, comes
// out as "Space".
const char* KeyName(Key key) {
    static const char* const names[] = {"Space", "Escape", "Left", "Right", "Up",
                                        "Down",  "W",      "A",    "S",     "D"};
    const size_t i = static_cast<size_t>(key);
    return i < std::size(names) ? names[i] : "Space";
}
}  // namespace

InputRecorder::InputRecorder(std::string path) : path(std::move(path)) {}

InputRecorder* InputRecorder::Current() {
    Engine* e = Engine::Current();
    return e ? e->Service<InputRecorder>() : nullptr;
}

double InputRecorder::Now() const {
    Engine* e = Engine::Current();
    return e ? e->time() : 0;
}

// The reference points into the vector and holds only until the next event is added, so callers
// fill it in at once.
ScriptedInput::Event& InputRecorder::Add(ScriptedInput::Event::Kind kind) {
    ScriptedInput::Event& ev = events.emplace_back();
    ev.kind = kind;
    ev.t = Now();
    // Inside a frame the stamp is already final; between frames firstUnstamped stays put and
    // OnFrameBegin replaces the time.
    if (inFrame) firstUnstamped = events.size();
    // Only a drag right after a drag may be folded into the one before it.
    movable = kNone;
    return ev;
}

void InputRecorder::OnFrameBegin(float) {
    inFrame = true;
    const double t = Now();
    for (size_t i = firstUnstamped; i < events.size(); ++i) events[i].t = t;
    firstUnstamped = events.size();
}

void InputRecorder::OnFrameEnd() {
    inFrame = false;
    groupStart = events.size();
    // Without this, the next frame's first drag would overwrite this frame's last one.
    movable = kNone;
}

void InputRecorder::Clicked(const Button& button) {
    const GameObject* o = button.gameObject();
    if (!o) return;
    std::string p = PathOf(*o);
    Engine* e = Engine::Current();
    if (e && e->FindObject(p) != o)
        Log::Warning("Recording: another object shares the path \"" + p +
                     "\"; a replay taps the first one");
    Add(ScriptedInput::Event::Kind::Click).path = std::move(p);
}

void InputRecorder::Dragged(const Joystick&, Vector2 axes, bool starts) {
    if (!starts && dragging && axes == lastAxes) return;
    // A press that drags to 0.2, 0.5 and 0.9 in one frame leaves two events: 0.2 from the start,
    // then 0.5 overwritten by 0.9.
    if (!starts && movable != kNone) {
        events[movable].axes = axes;
    } else {
        ScriptedInput::Event& ev = Add(ScriptedInput::Event::Kind::Joystick);
        ev.axes = axes;
        // Set after Add, which clears it.
        if (!starts) movable = events.size() - 1;
    }
    dragging = true;
    lastAxes = axes;
}

void InputRecorder::Released(const Joystick&) {
    Add(ScriptedInput::Event::Kind::JoystickRelease);
    // With dragging off, the next drag is recorded even if its axes equal lastAxes.
    dragging = false;
    lastAxes = {0, 0};
}

void InputRecorder::KeyPressed(Key key) {
    // A key reads as down for the whole frame, however often it is pressed in it.
    for (size_t i = groupStart; i < events.size(); ++i)
        if (events[i].kind == ScriptedInput::Event::Kind::Key && events[i].key == key) return;
    Add(ScriptedInput::Event::Kind::Key).key = key;
}

void InputRecorder::FocusChanged(bool focused) {
    Add(ScriptedInput::Event::Kind::Focus).focused = focused;
}

std::string InputRecorder::ToJson() const {
    using nlohmann::ordered_json;
    // The wrapper is written by hand and each event dumped alone, which keeps one event to a line;
    // ordered_json keeps "t" first.
    std::string out = "{\"events\": [";
    for (size_t i = 0; i < events.size(); ++i) {
        const ScriptedInput::Event& ev = events[i];
        ordered_json j;
        j["t"] = ev.t;
        switch (ev.kind) {
            case ScriptedInput::Event::Kind::Click:
                j["click"] = ev.path;
                break;
            case ScriptedInput::Event::Kind::Key:
                j["key"] = KeyName(ev.key);
                break;
            case ScriptedInput::Event::Kind::Joystick:
                // Floats widen to doubles exactly, so the replay reads back the same axes.
                j["joystick"] = {static_cast<double>(ev.axes.x), static_cast<double>(ev.axes.y)};
                break;
            case ScriptedInput::Event::Kind::JoystickRelease:
                j["joystick"] = nullptr;
                break;
            case ScriptedInput::Event::Kind::Focus:
                j["focus"] = ev.focused;
                break;
        }
        out += i ? ",\n  " : "\n  ";
        out += j.dump();
    }
    out += events.empty() ? "]}\n" : "\n]}\n";
    return out;
}

bool InputRecorder::Save() const {
    const std::filesystem::path target(path);
    std::filesystem::path dir = target.parent_path();
    // A bare file name has an empty parent path and goes to the working directory.
    if (dir.empty()) dir = ".";
    std::optional<DataFolder> folder = DataFolder::Open(dir);
    if (!folder) {
        Log::Error("Recording: cannot write " + path);
        return false;
    }
    FileStore files(*folder);
    return files.Write(target.filename().string(), ToJson());
}

}  // namespace platform
