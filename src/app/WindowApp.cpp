#include "app/WindowApp.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "app/GameApp.h"
#include "app/LoadErrorScreen.h"
#include "game/flow/CoinWallet.h"
#include "game/player/PlayerController.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/render/SpriteStyle.h"
#include "platform/render/UiLayout.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/ui/Joystick.h"
#include "platform/window/InputRouter.h"
#include "platform/window/Window.h"

namespace app {

double NextFrameDue(double due, double budget, double now) {
    const double next = due + budget;
    return now - next > budget ? now : next;
}

namespace {
// Whether a frame may wait out its time: the browser's page must hand each frame back.
#if defined(__EMSCRIPTEN__)
constexpr bool kCanWait = false;
#else
constexpr bool kCanWait = true;
#endif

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

// Everything a window session holds, on the heap: in the browser the page's frames call Step
// after Run has returned to it, so nothing of the session may live on Run's stack.
struct WindowApp::Session {
    explicit Session(Options opts) : opts(std::move(opts)) {}

    // Opens the window, boots the game; 0, or the exit code of a game that cannot start.
    int Start();
    // One frame; false once the session is over (window closed, --seconds reached, scripted
    // input failed).
    bool Step();
    // Writes --screenshot and the session's summary; the exit code.
    int Finish();

    const Options opts;
    platform::Window window;
    platform::GlRenderer renderer;
    // After the window and renderer so it goes first: its scenes still draw-free objects in a
    // live GL context, and its haptics hold a hook into the window.
    std::unique_ptr<GameApp> game;
    std::unique_ptr<DeviceInput> device;
    bool fixedClock = false;
    double fixedPace = 0;
    double frameBudget = 0;
    int code = 0;
    bool lastFrameInBuffer = false;
    double started = 0;
    double last = 0;
    double due = 0;  // when the capped real-time loop starts its next frame
    std::unique_ptr<platform::GlFrameProfile> profile;  // --frame-profile
};

int WindowApp::Session::Start() {
    std::string error;
    // The font is read while the window and its GL context are made: neither waits for the
    // other, and the first frame finds it done.
    renderer.StartLoading();
    if (!window.Open("Tank", opts.windowWidth, opts.windowHeight, &error)) {
        std::fprintf(stderr, "tankgame: %s.\nRun it with --headless to play without a window.\n",
                     error.c_str());
        return 2;
    }
    renderer.SetScreenSize(window.DrawableSize());
    if (!renderer.Init(&error)) {
        std::fprintf(stderr, "tankgame: %s\n", error.c_str());
        return 2;
    }

    game = std::make_unique<GameApp>(opts);
    if (!game->Init(error)) {
        std::fprintf(stderr, "tankgame: %s\n", error.c_str());
        return 2;
    }
    // The interface's looks are data: a damaged file stops the window before play begins.
    const auto* looks =
        game->assetDatabase().Load<platform::UiLooks>(platform::UiLooks::kPath, &error);
    if (!looks) {
        std::fprintf(stderr, "tankgame: %s\n", error.c_str());
        return 2;
    }
    renderer.SetUiLooks(looks);
    platform::Engine& engine = game->engine();
    engine.Install<platform::Renderer>(&renderer);
    game->haptics().SetRumble(
        [this](float low, float high, float seconds) { window.Rumble(low, high, seconds); });

    device = std::make_unique<DeviceInput>(window, renderer, game->input());
    engine.Install(device.get());
    // A recorded or replayed session runs on the headless clock, one 1/60 s frame per frame
    // shown and never faster than real time, so its replay runs the very same frames. So does
    // the pilot: with the same seed it plays the same game as headless, whatever the display.
    fixedClock = !opts.recordFile.empty() || !opts.inputFile.empty() || opts.autoplay;
    // --fps paces it too: N of those frames a second, 0 as fast as they draw.
    fixedPace = !opts.fps ? 1.0 / 60.0 : *opts.fps > 0 ? 1.0 / *opts.fps : 0.0;
    // Without vsync nothing else holds the real-time loop back: it waits out the rest of each
    // frame at the display's rate (60 when unknown), or at --fps (0: no cap).
    int cap = opts.fps.value_or(0);
    if (!opts.fps && !window.HasVsync()) cap = window.DisplayRate() > 0 ? window.DisplayRate() : 60;
    frameBudget = cap > 0 ? 1.0 / cap : 0;
    if (opts.frameProfile) {
        profile = std::make_unique<platform::GlFrameProfile>();
        renderer.SetProfile(profile.get());
    }
    started = platform::Window::Now();
    last = started;
    due = started;
    return 0;
}

bool WindowApp::Session::Step() {
    platform::Engine& engine = game->engine();
    if (profile) profile->BeginFrame();
    if (fixedClock) {
        // The browser calls at the display's rate and cannot be held back: a frame comes when
        // its time has come, so a 60 Hz page plays the headless clock in real time.
        const double wait = last + fixedPace - platform::Window::Now();
        if (fixedPace > 0 && wait > 0) {
            if (!kCanWait) return true;
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
        if (profile) profile->Mark(platform::GlFrameProfile::kWait);
        last = platform::Window::Now();
        game->Frame();
    } else {
        const double now = platform::Window::Now();
        game->Frame(static_cast<float>(now - last));
        last = now;
    }
    if (profile) profile->Mark(platform::GlFrameProfile::kLate);
    if (!device->open) return false;
    if (engine.LoadFailure()) {
        // Once: the screen stays up until the window is closed, and the exit says it failed.
        if (code != GameApp::kLoadFailedExit) {
            std::fprintf(stderr, "tankgame: %s\n", engine.LoadFailure()->c_str());
            ShowLoadError(engine, *engine.LoadFailure());
            code = GameApp::kLoadFailedExit;
        }
    } else if (auto failure = game->Failure()) {
        std::fprintf(stderr, "tankgame: %s\n", failure->c_str());
        code = 3;
        return false;
    }
    if (opts.seconds && engine.time() + 1e-9 >= *opts.seconds) {
        lastFrameInBuffer = true;
        return false;
    }
    window.Swap();
    if (profile) profile->Mark(platform::GlFrameProfile::kSwap);
    if (!fixedClock && frameBudget > 0 && kCanWait) {
        const double now = platform::Window::Now();
        due = NextFrameDue(due, frameBudget, now);
        if (due > now) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
    }
    if (profile) {
        profile->Mark(platform::GlFrameProfile::kWait);
        profile->EndFrame();
    }
    return true;
}

int WindowApp::Session::Finish() {
    std::string error;
    platform::Engine& engine = game->engine();
    renderer.SetProfile(nullptr);  // the frames are over: the screenshot's redraw is not one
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
    if (profile) platform::Log::Info(profile->Report());
    game->analytics().Send();
    engine.Uninstall(device.get());
    engine.Uninstall(&renderer);
    return code;
}

#if defined(__EMSCRIPTEN__)
namespace {
WindowApp::Session* running = nullptr;
}  // namespace

// What the page's scripts (and its browser test) can read of the running game: one line of
// JSON with the scene, the game time, the tank's place and the coins.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tank_web_status() {
    static std::string line;
    line = "{";
    if (running && running->game) {
        platform::Engine& e = running->game->engine();
        const platform::Scene* scene = e.GetActiveScene();
        line += platform::Format("\"scene\":\"{0}\",\"time\":{1}", scene ? scene->name() : "",
                                 e.time());
        if (game::PlayerController* tank = game::PlayerController::Instance()) {
            const platform::Vector3 p = tank->transform()->position();
            line += platform::Format(",\"x\":{0},\"z\":{1}", p.x, p.z);
        }
        if (game::CoinWallet* wallet = game::CoinWallet::Instance())
            line += platform::Format(",\"coins\":{0}", wallet->Coins());
    }
    line += "}";
    return line.c_str();
}
#endif

WindowApp::WindowApp(Options options) : opts(std::move(options)) {}
WindowApp::~WindowApp() = default;

int WindowApp::Run() {
    auto session = std::make_unique<Session>(opts);
    if (int code = session->Start()) return code;
#if defined(__EMSCRIPTEN__)
    // The page draws a frame each time the browser asks (requestAnimationFrame) and never
    // returns here: the session is left to the page, which ends with it.
    running = session.release();
    emscripten_set_main_loop(
        [] {
            if (running->Step()) return;
            emscripten_cancel_main_loop();
            const int code = running->Finish();
            running->game.reset();
            emscripten_force_exit(code);
        },
        0, 1);
    return 0;
#else
    while (session->Step()) {
    }
    return session->Finish();
#endif
}

}  // namespace app
