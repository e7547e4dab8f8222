#include "game/flow/TimerDisplay.h"

#include <cmath>

#include "platform/core/Format.h"

namespace game {

void TimerDisplay::SetTime(float time) {
    // As a time span: whole milliseconds, then the minutes and seconds parts.
    long long ms = std::llround(static_cast<double>(time) * 1000.0);
    long long totalSeconds = ms / 1000;
    long long minutes = (totalSeconds / 60) % 60;
    long long seconds = totalSeconds % 60;
    // Seconds always in two digits, as a clock reads: "5:00", "0:02".
    timerText->text = platform::Format("{0}:{1}{2}", minutes, seconds / 10, seconds % 10);
}

}  // namespace game
