#pragma once

#include <array>
#include <string_view>

#include "platform/core/Engine.h"

namespace platform {

enum class Key { Space, Escape, Left, Right, Up, Down, W, A, S, D, Count };

// Keys by frame: a key pressed during a frame reads as down in that frame's moments only.
// The window, a gamepad or scripted input press keys; game code asks GetKeyDown.
class Input : public EngineSystem {
public:
    void PressKey(Key key);
    void ReleaseKey(Key key);
    // Every held key comes up (the window lost focus).
    void ReleaseAll() { held.fill(false); }
    bool GetKeyDown(Key key) const { return downThisFrame[Index(key)]; }
    bool GetKey(Key key) const { return held[Index(key)]; }
    // The window lost the player's attention (focus gone, minimised) during this frame; read
    // like a key press, in that frame's moments only.
    void ReportFocusLost();
    bool FocusLost() const { return focusLost; }

    static bool KeyFromName(std::string_view name, Key* out);
    // The engine's input service (nullptr when the app set none).
    static Input* Current();

    void OnFrameEnd() override {
        downThisFrame.fill(false);
        focusLost = false;
    }

private:
    static size_t Index(Key k) { return static_cast<size_t>(k); }
    std::array<bool, static_cast<size_t>(Key::Count)> downThisFrame{};
    std::array<bool, static_cast<size_t>(Key::Count)> held{};
    bool focusLost = false;
};

}  // namespace platform
