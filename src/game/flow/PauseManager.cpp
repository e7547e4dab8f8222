/*
 * Keeps a list of handler pointers it does not own and passes each pause change to them in
 * registration order.
 */
#include "game/flow/PauseManager.h"

#include <algorithm>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace game {

void PauseManager::Register(IPauseHandler* handler) {
    pauseHandlers.push_back(handler);
}

void PauseManager::UnRegister(IPauseHandler* handler) {
    auto it = std::find(pauseHandlers.begin(), pauseHandlers.end(), handler);
    // A handler that was never registered is ignored.
    if (it != pauseHandlers.end()) pauseHandlers.erase(it);
}

void PauseManager::SetPause(bool paused) {
    platform::Log::Debug(platform::Format("Pause is {0}", paused));
    // Stored before the broadcast, so a handler that asks IsPaused during its call already reads
    // the new state.
    isPaused = paused;
    // By index: a handler may register another while the broadcast runs.
    for (size_t i = 0; i < pauseHandlers.size(); ++i) pauseHandlers[i]->SetPause(isPaused);
}

}  // namespace game
