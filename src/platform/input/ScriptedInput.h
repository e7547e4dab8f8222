#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace platform {

// Timed input from a file: clicks on buttons by object path, key presses, joystick axes and
// releases. `t` is game time in seconds since the run began.
//   {"events": [{"t": 0.5, "click": "Canvas/Panel/AcceptButton"}, {"t": 1, "key": "Space"},
//               {"t": 2, "joystick": [1, 0]}, {"t": 3.5, "joystick": null},
//               {"t": 4, "focus": false}]}
// A focus change is the window's: losing it reads as Input::FocusLost that frame and lets go
// of every held key.
// Events apply at the start of the first frame whose game time reaches them, in file order.
// A click that names no object stops the run; one on a button that ignores taps is logged.
class ScriptedInput : public EngineSystem {
public:
    struct Event {
        double t = 0;
        enum class Kind { Click, Key, Joystick, JoystickRelease, Focus } kind = Kind::Click;
        std::string path;  // Click
        Key key = Key::Space;
        Vector2 axes{0, 0};
        bool focused = true;  // Focus
        std::string Describe() const;
    };

    // Parses a script. False with a message naming the bad event.
    bool Parse(std::string_view text, std::string* error);
    bool LoadFile(const std::string& path, std::string* error);
    void SetEvents(std::vector<Event> list);
    const std::vector<Event>& Events() const { return events; }

    void OnFrameBegin(float dt) override;

    // Set when an event could not be carried out; the run should stop with this message.
    const std::optional<std::string>& Failure() const { return failure; }
    bool Finished() const { return next >= events.size(); }

private:
    void Apply(const Event& e);
    std::vector<Event> events;
    size_t next = 0;
    std::optional<std::string> failure;
};

}  // namespace platform
