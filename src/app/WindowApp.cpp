#include "app/WindowApp.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#include "app/GameApp.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteStyle.h"
#include "platform/render/UiLayout.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/Joystick.h"
#include "platform/window/InputRouter.h"
#include "platform/window/Window.h"

namespace app {

namespace {
// The device's input, read as a frame begins (where scripted input acts too), so a tap or a
// drag reaches the game at the same point of the same frame when a recording is replayed.
class DeviceInput : public platform::EngineSystem {
public:
    DeviceInput(platform::Window& window, platform::GlRenderer& renderer, platform::Input& input)
        : window(window), renderer(renderer), input(input) {}

    void OnFrameBegin(float) override {
        platform::Engine& engine = *platform::Engine::Current();
        const platform::Vector2 size = window.DrawableSize();
        renderer.SetScreenSize(size);
        // Rebuilt here, not taken from the renderer: objects destroyed at the end of the last
        // frame must not be reachable from the input.
        layout.Build(engine, size);
        router.SetJoystick(engine.FindObjectOfType<platform::Joystick>());
        if (!window.PollEvents(input, router, layout)) open = false;
        router.Apply();
        platform::UiPressState press;
        press.pressed = router.PressedButton();
        router.FloatingJoystick(&press.floating, &press.floatingCentre);
        renderer.SetPressState(press);
    }

    bool open = true;

private:
    platform::Window& window;
    platform::GlRenderer& renderer;
    platform::Input& input;
    platform::InputRouter router;
    platform::UiLayout layout;
};
}  // namespace

int WindowApp::Run() {
    std::string error;
    platform::Window window;
    if (!window.Open("Tank", opts.windowWidth, opts.windowHeight, &error)) {
        std::fprintf(stderr, "tankgame: %s.\nRun it with --headless to play without a window.\n",
                     error.c_str());
        return 2;
    }
    platform::GlRenderer renderer;
    renderer.SetScreenSize(window.DrawableSize());
    if (!renderer.Init(&error)) {
        std::fprintf(stderr, "tankgame: %s\n", error.c_str());
        return 2;
    }

    // Declared after the window and renderer so it goes first: its scenes still draw-free
    // objects in a live GL context, and its haptics hold a hook into the window.
    GameApp game(opts);
    if (!game.Init(error)) {
        std::fprintf(stderr, "tankgame: %s\n", error.c_str());
        return 2;
    }
    // The interface's looks are data: a damaged file stops the window before play begins.
    const auto* looks =
        game.assetDatabase().Load<platform::UiLooks>(platform::UiLooks::kPath, &error);
    if (!looks) {
        std::fprintf(stderr, "tankgame: %s\n", error.c_str());
        return 2;
    }
    renderer.SetUiLooks(looks);
    platform::Engine& engine = game.engine();
    engine.Install<platform::Renderer>(&renderer);
    game.haptics().SetRumble(
        [&window](float low, float high, float seconds) { window.Rumble(low, high, seconds); });

    DeviceInput device(window, renderer, game.input());
    engine.Install(&device);
    // A recorded or replayed session runs on the headless clock, one 1/60 s frame per frame
    // shown and never faster than real time, so its replay runs the very same frames. So does
    // the pilot: with the same seed it plays the same game as headless, whatever the display.
    const bool fixedClock = !opts.recordFile.empty() || !opts.inputFile.empty() || opts.autoplay;
    // --fps paces it too: N of those frames a second, 0 as fast as they draw.
    const double fixedPace = !opts.fps ? 1.0 / 60.0 : *opts.fps > 0 ? 1.0 / *opts.fps : 0.0;
    // Without vsync nothing else holds the real-time loop back: it waits out the rest of each
    // frame at the display's rate (60 when unknown), or at --fps (0: no cap).
    int cap = opts.fps.value_or(0);
    if (!opts.fps && !window.HasVsync()) cap = window.DisplayRate() > 0 ? window.DisplayRate() : 60;
    const double frameBudget = cap > 0 ? 1.0 / cap : 0;
    int code = 0;
    bool lastFrameInBuffer = false;
    const double started = platform::Window::Now();
    double last = started;
    for (;;) {
        if (fixedClock) {
            const double wait = last + fixedPace - platform::Window::Now();
            if (fixedPace > 0 && wait > 0)
                std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            last = platform::Window::Now();
            game.Frame();
        } else {
            const double now = platform::Window::Now();
            game.Frame(static_cast<float>(now - last));
            last = now;
        }
        if (!device.open) break;
        if (auto failure = game.Failure()) {
            std::fprintf(stderr, "tankgame: %s\n", failure->c_str());
            code = 3;
            break;
        }
        if (opts.seconds && engine.time() + 1e-9 >= *opts.seconds) {
            lastFrameInBuffer = true;
            break;
        }
        window.Swap();
        if (!fixedClock && frameBudget > 0) {
            const double wait = last + frameBudget - platform::Window::Now();
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }

    if (!opts.screenshot.empty()) {
        // After a swap the back buffer holds nothing defined: draw the world once more.
        if (!lastFrameInBuffer) renderer.Draw(engine);
        if (renderer.SaveScreenshot(opts.screenshot, &error))
            platform::Log::Info("Screenshot: " + opts.screenshot);
        else
            platform::Log::Error("Screenshot: " + error);
    }
    const double wall = platform::Window::Now() - started;
    if (wall > 0)
        platform::Log::Info(
            platform::Format("Window: {0} frames in {1} s", renderer.FramesDrawn(),
                             std::round(wall * 100) / 100) +
            platform::Format(" ({0} per second)", std::round(renderer.FramesDrawn() / wall)));
    game.analytics().Send();
    engine.Uninstall(&device);
    engine.Uninstall(&renderer);
    return code;
}

}  // namespace app
