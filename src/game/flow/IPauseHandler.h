/*
 * Lets a broadcaster pause or resume objects without knowing their concrete types.
 */
#pragma once

namespace game {

class IPauseHandler {
public:
    virtual ~IPauseHandler() = default;
    virtual void SetPause(bool isPaused) = 0;
};

}  // namespace game
