/*
 * Turns key presses and focus loss into the flags that Input's getters read, and passes them on to
 * the engine's recorder when there is one.
 */
#include "platform/input/Input.h"

#include "platform/input/InputRecorder.h"

namespace platform {

void Input::PressKey(Key key) {
    if (InputRecorder* r = InputRecorder::Current()) r->KeyPressed(key);
    downThisFrame[Index(key)] = true;
    held[Index(key)] = true;
}

void Input::ReportFocusLost() {
    // OnFrameEnd clears focusLost, so a second report within the same frame adds no second event.
    if (!focusLost)
        if (InputRecorder* r = InputRecorder::Current()) r->FocusChanged(false);
    focusLost = true;
}

void Input::ReleaseKey(Key key) {
    // downThisFrame stays set, so a key pressed and released within one frame still reads as down
    // in it.
    held[Index(key)] = false;
}

// Matching is exact, so "space" finds nothing; *out is left untouched then.
bool Input::KeyFromName(std::string_view name, Key* out) {
    struct Named {
        std::string_view name;
        Key key;
    };
    static const Named names[] = {{"Space", Key::Space}, {"Escape", Key::Escape},
                                  {"Left", Key::Left},   {"Right", Key::Right},
                                  {"Up", Key::Up},       {"Down", Key::Down},
                                  {"W", Key::W},         {"A", Key::A},
                                  {"S", Key::S},         {"D", Key::D}};
    for (const auto& n : names)
        if (n.name == name) {
            *out = n.key;
            return true;
        }
    return false;
}

Input* Input::Current() {
    Engine* e = Engine::Current();
    return e ? e->Service<Input>() : nullptr;
}

}  // namespace platform
