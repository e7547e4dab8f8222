#pragma once

namespace game {

// Development conveniences, switched on by the app's --cheats flag for tests and development.
// A player's build has no cheats: without this service on the engine, none of them acts.
struct Cheats {
    bool coinKey = false;  // Space adds 1000 coins
};

}  // namespace game
