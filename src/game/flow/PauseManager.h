#pragma once

#include <cstdint>
#include <vector>

#include "game/flow/IPauseHandler.h"
#include "platform/core/Routine.h"
#include "platform/core/Singleton.h"

namespace game {

// What holds the game paused. The game stands while any of them holds it and goes on when the
// last lets go, so a window that covers another (the upgrade window over the settings) or an
// ad over a window never leaves it paused for good, nor lets it run under a window still open.
enum class PauseSource : uint8_t {
    Switch = 1 << 0,  // SetPause: a direct switch
    Window = 1 << 1,  // a level window that covers the game (Game_UI)
    Ad = 1 << 2,      // an ad on screen
};

// Pause is a broadcast: the engine's clock keeps running, registered objects stop themselves.
// Every change of what holds the pause is broadcast, with the resulting flag, so a handler may
// hear the same flag twice and must take it calmly. Play time is the engine's game time less
// the time spent paused: waits of the fight are in play time (PlaySeconds), so a pause neither
// runs them out nor loses what was left of them.
class PauseManager : public platform::Singleton<PauseManager>, public IPauseHandler {
public:
    bool IsPaused() const { return holds != 0; }
    bool IsHeldBy(PauseSource source) const { return holds & static_cast<uint8_t>(source); }

    // A handler registered twice is called twice.
    void Register(IPauseHandler* handler);
    // Removes the first registration of `handler`.
    void UnRegister(IPauseHandler* handler);
    // The direct switch, logged as "Pause is {0}" and broadcast even when nothing changed.
    void SetPause(bool isPaused) override;
    // `source` starts or stops holding the pause; broadcast only when that changes something.
    void Hold(PauseSource source, bool held);

    // Seconds of game time that passed while the game was not paused.
    double PlayTime() const;

    // The pause of the level now loaded, if it has one.
    static bool Paused() {
        const PauseManager* pm = Instance();
        return pm && pm->IsPaused();
    }

    // Play time of the level now loaded; game time when it has no pause manager.
    static double PlayNow();

    template <class F>
    static void Reflect(F&) {}

private:
    void Apply(uint8_t newHolds, bool broadcastAlways);

    std::vector<IPauseHandler*> pauseHandlers;
    uint8_t holds = 0;
    double pausedBefore = 0;  // play time lost to pauses that ended
    double pausedSince = 0;   // game time the running pause began
};

// Waits `seconds` of play: time paused does not count. With no pause manager in the scene it
// is a plain wait of game time. At most one resume per frame while paused.
platform::Routine PlaySeconds(float seconds);
// Returns at once when the game is not paused, else in the first frame after the pause ends.
platform::Routine WhilePaused();

}  // namespace game
