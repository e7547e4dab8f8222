#pragma once

#include <vector>

#include "game/flow/IPauseHandler.h"
#include "platform/core/Singleton.h"

namespace game {

// Pause is a broadcast: the engine's clock keeps running, registered objects stop themselves.
class PauseManager : public platform::Singleton<PauseManager>, public IPauseHandler {
public:
    bool IsPaused() const { return isPaused; }

    // A handler registered twice is called twice.
    void Register(IPauseHandler* handler);
    // Removes the first registration of `handler`.
    void UnRegister(IPauseHandler* handler);
    void SetPause(bool isPaused) override;

    template <class F>
    static void Reflect(F&) {}

private:
    std::vector<IPauseHandler*> pauseHandlers;
    bool isPaused = false;
};

}  // namespace game
