#pragma once

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/WidgetObserver.h"

namespace platform {

// Writes down everything the player did, as it reached the game, in the scripted-input format:
// taps that went through to a button (by its object path), joystick drags and releases, key
// presses and the window's focus changes. Played back with `--input`, the same seed and a copy
// of the starting data folder, the session runs the same frames to the same outcome.
//
// The sinks report here while a recorder is installed on the engine: Input::PressKey as the
// InputRecorder, Button::Click and Joystick::Drag and Release as the WidgetObserver. An event is
// stamped with the game time of the frame it acts in, which is the frame whose start a replay
// applies it at:
// - input that arrives while a frame begins (window polling, scripted input, the autopilot)
//   takes that frame's time;
// - input that arrives between frames (a test driving a widget) takes the next frame's time.
// Input made later inside a frame (game code) would replay at that frame's start instead.
//
// Joystick movement is kept as it ends each frame: several drags in one frame make one event,
// except that the drag that starts a press stays its own, so a press and lift within one
// frame still replays as both. Drags that leave the axes as they were add nothing.
//
// Install it as the engine's first system, so that its frame start runs before any input
// arrives, and as its WidgetObserver.
class InputRecorder : public EngineSystem, public WidgetObserver {
public:
    // `path` is where Save writes; its folder is created if missing.
    explicit InputRecorder(std::string path);

    // The engine's recorder (nullptr when the session is not recorded).
    static InputRecorder* Current();

    void Clicked(const Button& button) override;
    void Dragged(const Joystick& joystick, Vector2 axes, bool starts) override;
    void Released(const Joystick& joystick) override;
    void KeyPressed(Key key);
    void FocusChanged(bool focused);

    const std::vector<ScriptedInput::Event>& Events() const { return events; }
    // The recording as a script: one event a line, times with every digit they have.
    std::string ToJson() const;
    // Replaces the file atomically. False, with one log line, when it cannot.
    bool Save() const;
    const std::string& Path() const { return path; }

    void OnFrameBegin(float dt) override;
    void OnFrameEnd() override;
    // Kept on disk at every level change, so a session that ends badly still leaves its input.
    void OnSceneActivating(Scene& scene) override { Save(); }

private:
    ScriptedInput::Event& Add(ScriptedInput::Event::Kind kind);
    double Now() const;

    std::string path;
    std::vector<ScriptedInput::Event> events;
    // Events made between frames, waiting for the next frame's time, start here.
    size_t firstUnstamped = 0;
    // The events that replay in one frame: since the end of the last one.
    size_t groupStart = 0;
    bool inFrame = false;
    // The axes of the last joystick event, to drop repeats (keys held, a pad at rest).
    bool dragging = false;
    Vector2 lastAxes{0, 0};
    // The joystick event this frame may still overwrite (an index into events, or none).
    size_t movable = static_cast<size_t>(-1);
};

}  // namespace platform
