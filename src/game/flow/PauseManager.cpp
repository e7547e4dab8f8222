/*
 * Keeps the pause sources as bits of one byte and derives both the paused flag and play time from
 * it. SetPause and Hold work out the new byte and hand it to Apply, which settles the clock before
 * it calls the handlers. The waits at the end measure themselves against play time, so they need
 * no registration.
 */
#include "game/flow/PauseManager.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace game {

namespace {
double Now() {
    const platform::Engine* e = platform::Engine::Current();
    return e ? e->time() : 0.0;
}
}  // namespace

void PauseManager::Register(IPauseHandler* handler) {
    pauseHandlers.push_back(handler);
}

void PauseManager::UnRegister(IPauseHandler* handler) {
    auto it = std::find(pauseHandlers.begin(), pauseHandlers.end(), handler);
    if (it != pauseHandlers.end()) pauseHandlers.erase(it);
}

void PauseManager::SetPause(bool paused) {
    const uint8_t bit = static_cast<uint8_t>(PauseSource::Switch);
    platform::Log::Debug(platform::Format("Pause is {0}", paused));
    Apply(paused ? holds | bit : holds & ~bit, true);
}

void PauseManager::Hold(PauseSource source, bool held) {
    const uint8_t bit = static_cast<uint8_t>(source);
    const uint8_t next = held ? holds | bit : holds & ~bit;
    if (next == holds) return;
    platform::Log::Debug(platform::Format("Pause is {0}", next != 0));
    Apply(next, false);
}

void PauseManager::Apply(uint8_t newHolds, bool broadcastAlways) {
    const bool was = holds != 0;
    const bool changed = newHolds != holds;
    holds = newHolds;
    const bool now = holds != 0;
    if (!was && now) pausedSince = Now();
    // Only the start and end of the whole pause move the clock; a second source joining changes
    // nothing here. Paused at 10 and released at 14 adds 4.
    if (was && !now) pausedBefore += Now() - pausedSince;
    if (!changed && !broadcastAlways) return;
    // By index: a handler may register another while the broadcast runs.
    for (size_t i = 0; i < pauseHandlers.size(); ++i) pauseHandlers[i]->SetPause(now);
}

double PauseManager::PlayTime() const {
    const double now = Now();
    // While paused, now cancels out and the value stands still: with pausedBefore 4 and a pause
    // begun at 20, it reads 16 at 20 and still 16 at 25.
    return now - pausedBefore - (IsPaused() ? now - pausedSince : 0.0);
}

double PauseManager::PlayNow() {
    const PauseManager* pm = Instance();
    return pm ? pm->PlayTime() : Now();
}

platform::Routine PlaySeconds(float seconds) {
    const PauseManager* pm = PauseManager::Instance();
    if (!pm) {
        co_await platform::Seconds{seconds};
        co_return;
    }
    // Asked for 3 seconds at play time 10, end is 13; if 2 of them were spent paused, play time
    // reads 11 after the first wait and 2 more are waited.
    const double end = pm->PlayTime() + seconds;
    co_await platform::Seconds{seconds};
    // What a pause took is waited again; a wait that ends inside a pause waits out the pause.
    for (double left = end - pm->PlayTime(); left > 1e-6; left = end - pm->PlayTime())
        co_await platform::Seconds{static_cast<float>(left)};
}

platform::Routine WhilePaused() {
    while (PauseManager::Paused()) co_await platform::NextFrame{};
}

}  // namespace game
