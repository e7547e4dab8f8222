#pragma once

#include "platform/core/Singleton.h"
#include "platform/ui/Text.h"

namespace game {

// The level clock on screen: minutes, then seconds in two digits ("1:05"), no hours.
class TimerDisplay : public platform::Singleton<TimerDisplay> {
public:
    platform::Text* timerText = nullptr;

    void SetTime(float time);

    template <class F>
    static void Reflect(F& f) {
        f.Field("timerText", &TimerDisplay::timerText).Required();
    }
};

}  // namespace game
