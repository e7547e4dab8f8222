/*
 * Polls the army every half second and rewrites a sign's text only when the parked count or the
 * fighting flag differs from what was last shown.
 */
#include "game/units/ArmyPadLabel.h"

#include "game/units/BotStateProvider.h"
#include "platform/core/Format.h"
#include "platform/ui/StringTable.h"

namespace game {

void ArmyPadLabel::Start() {
    StartRoutine(Refresh());
}

platform::Routine ArmyPadLabel::Refresh() {
    for (;;) {
        Show();
        co_await platform::Seconds{0.5f};
    }
}

void ArmyPadLabel::Show() {
    const BotStateProvider* army = BotStateProvider::Instance();
    const int parked = army ? static_cast<int>(army->BotsOnBase().size()) : 0;
    const bool fighting = army && !army->BotsInAttack().empty();
    // shownParked starts at -1, which a list size cannot equal, so the first pass writes the text
    // even with no army.
    if (parked == shownParked && fighting == shownFighting) return;
    shownParked = parked;
    shownFighting = fighting;
    if (parked > 0)
        label->text = platform::Format(platform::Tr("pad.army_ready"), parked);
    else
        label->text = platform::Tr(fighting ? "pad.army_fighting" : "pad.army_empty");
}

}  // namespace game
