#pragma once

#include "platform/ui/Text.h"

#include "platform/core/Singleton.h"

namespace platform {
class Text;
}

namespace game {

// The label that counts the attacking army's survivors.
class SupportDispay : public platform::Singleton<SupportDispay> {
public:
    platform::Text* aliveCount = nullptr;

    // Shows "<value> 存活".
    void SetText(int value);

    template <class F>
    static void Reflect(F& f) {
        f.Field("aliveCount", &SupportDispay::aliveCount);
    }
};

}  // namespace game
