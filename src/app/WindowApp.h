#pragma once

#include <memory>

#include "app/Options.h"

namespace app {

// The frame cap's pacing: when the frame after the one due at `due` is due, `now` being the
// time a frame has just been shown (seconds). It moves on by whole budgets, so a sleep that
// overshoots is made up by the next, shorter one and N frames take N budgets; a frame behind
// by more than a whole budget starts the count again from `now` instead of rushing frames out
// to catch up.
double NextFrameDue(double due, double budget, double now);

// The game as a player runs it: a phone-shaped window, drawn with OpenGL, fed by the mouse,
// touches, keys and a pad, on the real-time clock.
class WindowApp {
public:
    explicit WindowApp(Options options);
    ~WindowApp();

    // Opens the window, boots the game and plays until the window closes, Escape is pressed
    // or --seconds of game time have passed; writes --screenshot of the last frame. The
    // process exit code (2 when the game cannot start, 3 when scripted input fails).
    int Run();

    struct Session;

private:
    Options opts;
};

}  // namespace app
