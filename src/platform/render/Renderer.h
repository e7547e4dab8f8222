#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace platform {

// What draws the world. Installed on the engine as its Renderer, running in the frame: it
// draws after the LateUpdate moment. Game code only asks it for the screen size (cameras and
// widgets need it); without a renderer the screen is the phone's 720 x 1280.
class Renderer : public EngineSystem {
public:
    static constexpr Vector2 kDefaultScreen{720, 1280};

    // Pixels of the drawn picture, origin bottom-left.
    virtual Vector2 ScreenSize() const = 0;

    // The current engine's renderer, or nullptr.
    static Renderer* Current();
    static Vector2 CurrentScreenSize();
};

}  // namespace platform
