#pragma once

#include "platform/render/Renderer.h"

namespace platform {

// The headless renderer: a phone-sized screen that is never drawn.
class NullRenderer : public Renderer {
public:
    Vector2 ScreenSize() const override { return kDefaultScreen; }
};

}  // namespace platform
