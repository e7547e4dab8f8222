/*
 * Writes the survivor count into a label; SetText stores the number so that Show, which also runs
 * on a language change, can format it again in the new language.
 */
#include "game/units/SupportDispay.h"

#include "platform/core/Format.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/Text.h"

namespace game {

void SupportDispay::Awake() {
    Singleton::Awake();
    if (platform::StringTable* strings = platform::CurrentStringTable())
        strings->onLanguageChanged.Subscribe(this, &SupportDispay::Show);
}

void SupportDispay::SetText(int value) {
    shown = value;
    Show();
}

void SupportDispay::Show() {
    if (shown >= 0) aliveCount->text = platform::Format(platform::Tr("army.alive"), shown);
}

}  // namespace game
