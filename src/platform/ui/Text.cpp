#include "platform/ui/Text.h"

#include "platform/ui/StringTable.h"

namespace platform {

void Text::Awake() {
    if (key.empty()) return;
    Translate();
    // The subscription ends by itself when the label goes.
    if (StringTable* table = CurrentStringTable())
        table->onLanguageChanged.Subscribe(this, &Text::Translate);
}

void Text::Translate() {
    StringTable* table = CurrentStringTable();
    if (table && table->Contains(key)) text = table->Get(key);
}

}  // namespace platform
