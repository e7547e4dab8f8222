/*
 * Looks the renderer up through the current engine; a missing engine or service gives the default
 * size.
 */
#include "platform/render/Renderer.h"

namespace platform {

Renderer* Renderer::Current() {
    Engine* e = Engine::Current();
    return e ? e->Service<Renderer>() : nullptr;
}

Vector2 Renderer::CurrentScreenSize() {
    Renderer* r = Current();
    return r ? r->ScreenSize() : kDefaultScreen;
}

}  // namespace platform
