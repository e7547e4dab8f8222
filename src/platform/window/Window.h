#pragma once

#include <string>

#include "platform/core/Math.h"

struct SDL_Window;
struct _SDL_GameController;

namespace platform {

class Input;
class InputRouter;
class UiLayout;

// The game's window: an SDL window shaped like a phone held upright, with an OpenGL 3.3 core
// context (vsync on) current on the calling thread, and the first game controller plugged in.
class Window {
public:
    // The phone screen the layout is made for; the window opens at this shape.
    static constexpr int kReferenceWidth = 720;
    static constexpr int kReferenceHeight = 1280;

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens a resizable window that fits the desktop (at most 450 x 800 points). False with
    // SDL's reason when there is no display or no suitable GL.
    bool Open(const std::string& title, std::string* error);
    // The same at a size of its own in pixels (a phone's 1080 x 1920), whatever the desktop.
    bool Open(const std::string& title, int width, int height, std::string* error);

    // Pixels of the GL drawable (more than the window's points on high-density screens).
    Vector2 DrawableSize() const;

    // Reads every pending event: keys go to `input` (and, for arrows and WASD, to the router
    // as held directions), presses and drags to the router against `layout`, the pad's left
    // stick and A button likewise; losing focus or being minimised is reported to `input`.
    // False once the player closed the window (Escape is a key like the others: the game's
    // back button).
    bool PollEvents(Input& input, InputRouter& router, const UiLayout& layout);

    void Swap();
    // Frames per second of the display the window is on; 0 when unknown.
    int DisplayRate() const;
    // Whether the last Open got vsync.
    bool HasVsync() const { return vsync; }

    // Runs the pad's motors (strengths 0..1) for `seconds`; nothing without a pad.
    void Rumble(float low, float high, float seconds);
    bool HasPad() const { return pad != nullptr; }

    // Seconds on a steady high-resolution clock.
    static double Now();

private:
    Vector2 ToPixels(float x, float y) const;
    void OpenPad(int deviceIndex);
    void ClosePad();

    SDL_Window* window = nullptr;
    void* context = nullptr;
    _SDL_GameController* pad = nullptr;
    int padId = -1;
    bool mouseDown = false;
    bool started = false;
    bool vsync = false;
};

}  // namespace platform
