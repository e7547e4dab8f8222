/*
 * Writes the survivor count into the label; without a label it does nothing.
 */
#include "game/units/SupportDispay.h"

#include "platform/core/Format.h"
#include "platform/ui/Text.h"

namespace game {

void SupportDispay::SetText(int value) {
    if (aliveCount) aliveCount->text = platform::Format("{0} 存活", value);
}

}  // namespace game
