#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/web/WebPage.h"
#include "platform/window/InputRouter.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#endif

namespace platform {

namespace {

constexpr int kMaxWindowHeight = 800;  // points; 450 x 800 keeps the phone's shape
constexpr float kDesktopShare = 0.9f;  // of the usable desktop height

// Returns false and leaves `key` unwritten for a scancode the game does not use, so the result
// must be tested before `key` is read.
bool KeyOf(SDL_Scancode code, Key* key) {
    // Scancodes: WASD stay where they are on any keyboard layout.
    switch (code) {
        case SDL_SCANCODE_SPACE:
            *key = Key::Space;
            return true;
        case SDL_SCANCODE_ESCAPE:
            *key = Key::Escape;
            return true;
        case SDL_SCANCODE_LEFT:
            *key = Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            *key = Key::Right;
            return true;
        case SDL_SCANCODE_UP:
            *key = Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            *key = Key::Down;
            return true;
        case SDL_SCANCODE_W:
            *key = Key::W;
            return true;
        case SDL_SCANCODE_A:
            *key = Key::A;
            return true;
        case SDL_SCANCODE_S:
            *key = Key::S;
            return true;
        case SDL_SCANCODE_D:
            *key = Key::D;
            return true;
        default:
            return false;
    }
}

// Sint16 reaches -32768, which divided by 32767 falls just below -1; the clamp brings it back.
float Axis(Sint16 v) {
    return std::clamp(static_cast<float>(v) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

#if defined(__EMSCRIPTEN__)
// The page's back gesture (web/index.html catches it as a step back in the page's history):
// the phone's back button, which the game reads as Escape.
extern "C" EMSCRIPTEN_KEEPALIVE void tank_web_back() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
}
#endif

Window::~Window() {
    // The controller has to close before its subsystem quits, and the context goes before the
    // window it was made for. Each step is guarded, so this also cleans up after an Open that
    // failed halfway.
    ClosePad();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

bool Window::Open(const std::string& title, std::string* error) {
    return Open(title, 0, 0, error);
}

bool Window::Open(const std::string& title, int askedWidth, int askedHeight, std::string* error) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " (" + SDL_GetError() + ")";
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        return fail("no display is available");
    started = true;
    // Without a display SDL falls back to drawing nowhere ("offscreen", "dummy") instead of
    // failing; a player would get no window, so that counts as no display unless asked for
    // by name through SDL_VIDEODRIVER.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && *asked)) {
        if (error)
            *error =
                std::string("no display is available (SDL has only its ") + driver + " driver)";
        return false;
    }

    int height = kMaxWindowHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0)
        height = std::min(height, static_cast<int>(usable.h * kDesktopShare));
    height = std::max(height, 320);
    int width = height * kReferenceWidth / kReferenceHeight;
    if (askedWidth > 0 && askedHeight > 0) {
        width = askedWidth;
        height = askedHeight;
    }

#if defined(__EMSCRIPTEN__)
    // The page's canvas fills the browser's window: the window takes the canvas's size in CSS
    // pixels and SDL follows the page's resizes (and the device's pixel ratio) from there.
    if (!(askedWidth > 0 && askedHeight > 0)) {
        double cssWidth = 0, cssHeight = 0;
        emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
        if (cssWidth >= 1 && cssHeight >= 1) {
            width = static_cast<int>(cssWidth);
            height = static_cast<int>(cssHeight);
        }
    }
    // WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#if defined(__EMSCRIPTEN__)
    // Smooth edges when the page's WebGL offers them; otherwise a plain buffer.
    const int sampleChoices[] = {4, 0};
#else
    // One sample per pixel: the renderer smooths edges in a multisampled target of its own
    // and copies it in. A multisampled window costs a software driver some 55 ms more to open
    // (its visual and context), before the first frame can be shown.
    const int sampleChoices[] = {0};
#endif
    for (int samples : sampleChoices) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  width, height, flags);
        if (!window) continue;
        context = SDL_GL_CreateContext(window);
        if (context) break;
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!window) return fail("cannot open an OpenGL 3.3 window");
    SDL_SetWindowMinimumSize(window, 180, 320);
    vsync = SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync) Log::Debug("Window: no vsync, frames held to the display's rate");

    for (int i = 0; i < SDL_NumJoysticks() && !pad; ++i)
        if (SDL_IsGameController(i)) OpenPad(i);
    return true;
}

Vector2 Window::DrawableSize() const {
    // The zeros stand when there is no window yet, giving a size of (0, 0).
    int w = 0, h = 0;
    if (window) SDL_GL_GetDrawableSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Takes window points with +Y down. In a 450 x 800 window with a 900 x 1600 drawable, (100, 200)
// scales by 2 and flips to (200, 1200).
Vector2 Window::ToPixels(float x, float y) const {
    int pw = 0, ph = 0;
    SDL_GetWindowSize(window, &pw, &ph);
    const Vector2 d = DrawableSize();
    // A window side reported as 0 falls back to a scale of 1 instead of dividing by zero.
    const float sx = pw > 0 ? d.x / pw : 1, sy = ph > 0 ? d.y / ph : 1;
    return {x * sx, d.y - y * sy};
}

void Window::OpenPad(int deviceIndex) {
    pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) return;
    // A device index is only good for opening; later events name the controller by its instance
    // id, which is kept to match them.
    padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    const char* name = SDL_GameControllerName(pad);
    Log::Debug(std::string("Game controller: ") + (name ? name : "unnamed"));
}

void Window::ClosePad() {
    if (pad) SDL_GameControllerClose(pad);
    pad = nullptr;
    // No controller has the instance id -1, so later events match nothing.
    padId = -1;
}

bool Window::PollEvents(Input& input, InputRouter& router, const UiLayout& layout) {
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                running = false;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                Key key;
                if (!KeyOf(e.key.keysym.scancode, &key)) break;
                const bool down = e.type == SDL_KEYDOWN;
                if (down && !e.key.repeat) input.PressKey(key);
                if (!down) input.ReleaseKey(key);
                router.SetKeyHeld(key, down);
                break;
            }
            // Touches arrive as fingers; SDL's mouse copies of them are skipped.
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                mouseDown = true;
                router.PointerDown(InputRouter::kMouse, ToPixels(e.button.x, e.button.y), layout);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
                router.PointerMove(InputRouter::kMouse, ToPixels(e.motion.x, e.motion.y), layout);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                mouseDown = false;
                router.PointerUp(InputRouter::kMouse, ToPixels(e.button.x, e.button.y), layout);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // Finger positions are shares of the window, +Y down.
                const Vector2 d = DrawableSize();
                const Vector2 p{e.tfinger.x * d.x, (1 - e.tfinger.y) * d.y};
                const int64_t id = static_cast<int64_t>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN)
                    router.PointerDown(id, p, layout);
                else if (e.type == SDL_FINGERMOTION)
                    router.PointerMove(id, p, layout);
                else
                    router.PointerUp(id, p, layout);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                if (!pad) OpenPad(e.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (e.cdevice.which == padId) {
                    ClosePad();
                    router.SetPadStick({0, 0});
                }
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (pad && e.caxis.which == padId &&
                    (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
                     e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)) {
                    // The stick reads +Y down; the joystick's +Y is up.
                    const float x = Axis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
                    const float y = Axis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
                    router.SetPadStick({x, -y});
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) input.PressKey(Key::Space);
                break;
            case SDL_CONTROLLERBUTTONUP:
                if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) input.ReleaseKey(Key::Space);
                break;
            case SDL_WINDOWEVENT:
                // Sent to the background, as a phone game is: the game hears of it like a key.
                // (A browser's page hidden behind another tab or app is hidden, not minimised.)
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                    e.window.event == SDL_WINDOWEVENT_HIDDEN)
                    input.ReportFocusLost();
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    if (InputRecorder* r = InputRecorder::Current()) r->FocusChanged(true);
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Keys and presses that end while another window has focus never
                    // report their end here.
                    router.CancelPointers();
                    mouseDown = false;
                    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down, Key::W, Key::A, Key::S,
                                  Key::D, Key::Space}) {
                        router.SetKeyHeld(k, false);
                        input.ReleaseKey(k);
                    }
                }
                break;
            default:
                break;
        }
    }
    return running;
}

// Gives 0 when the rate is unknown, either because the query failed or because SDL reports no rate
// for the mode. Without a window, or when its display cannot be found, display 0 is asked.
int Window::DisplayRate() const {
    SDL_DisplayMode mode;
    const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

void Window::Swap() {
    if (window) SDL_GL_SwapWindow(window);
}

void Window::Rumble(float low, float high, float seconds) {
    // A phone's browser has one motor and no strengths: the pulse's length is its feel.
    if (web::IsWebBuild() && std::max(low, high) > 0) web::Vibrate(seconds);
    if (!pad) return;
    auto strength = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535); };
    const auto ms = static_cast<Uint32>(std::max(seconds, 0.0f) * 1000);
    SDL_GameControllerRumble(pad, strength(low), strength(high), ms);
}

double Window::Now() {
    // The counter's frequency is fixed while the system runs, so it is read once, on the first
    // call. The counter starts at an arbitrary point: only differences between two results mean
    // anything.
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

}  // namespace platform
