/*
 * Keeps the pad's sign in step with the army by polling: a routine started once gathers the
 * barracks, then picks a sign every half second and rewrites the text only if the sign or the
 * count differs.
 */
#include "game/base/ArmyPadLabel.h"

#include <algorithm>

#include "game/base/BarracksBuilder.h"
#include "game/units/BotStateProvider.h"
#include "platform/core/Engine.h"
#include "platform/core/Format.h"
#include "platform/ui/StringTable.h"

namespace game {

void ArmyPadLabel::Start() {
    if (platform::Scene* scene = gameObject()->scene())
        for (const auto& root : scene->Roots()) root->GetComponentsInChildren(barracks, true);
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
    Sign sign = Sign::Empty;
    // The order decides: with 3 units parked and others attacking, the sign is Ready with 3.
    // Fighting shows only when none is parked, and Coming only when none is attacking either.
    if (parked > 0)
        sign = Sign::Ready;
    else if (army && !army->BotsInAttack().empty())
        sign = Sign::Fighting;
    else if (std::any_of(barracks.begin(), barracks.end(),
                         [](const BarracksBuilder* b) { return b->IsBuilded(); }))
        sign = Sign::Coming;
    // The first pass always writes, since shown starts as None, which is never chosen above, and
    // shownParked as -1.
    if (sign == shown && parked == shownParked) return;
    shown = sign;
    shownParked = parked;
    switch (sign) {
        case Sign::Ready:
            label->text = platform::Format(platform::Tr("pad.army_ready"), parked);
            break;
        case Sign::Fighting:
            label->text = platform::Tr("pad.army_fighting");
            break;
        case Sign::Coming:
            label->text = platform::Tr("pad.army_coming");
            break;
        default:
            label->text = platform::Tr("pad.army_empty");
    }
}

}  // namespace game
