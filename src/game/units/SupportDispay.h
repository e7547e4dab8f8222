#pragma once

#include "platform/ui/Text.h"

#include "platform/core/Singleton.h"

namespace platform {
class Text;
}

namespace game {

// The label that counts the attacking army's survivors.
// Listens for its life (from Awake), the string table's change of language.
class SupportDispay : public platform::Singleton<SupportDispay> {
public:
    platform::Text* aliveCount = nullptr;

    // Shows the count in the table's "army.alive" format ("{0} ALIVE").
    void SetText(int value);

    void Awake() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("aliveCount", &SupportDispay::aliveCount).Required();
    }

private:
    void Show();
    int shown = -1;  // nothing set yet: the label keeps its authored text
};

}  // namespace game
