/*
 * A routine started with the object recounts the living enemies every half second. Show compares
 * the result with the last one shown and touches the label only on a difference.
 */
#include "game/units/EnemiesLeftCounter.h"

#include "game/effects/FeedbackOptions.h"
#include "game/units/EnemyGroup.h"
#include "game/units/EnemyHandler.h"
#include "platform/core/Format.h"
#include "platform/ui/StringTable.h"

namespace game {

int EnemiesLeftCounter::Count() {
    EnemyHandler* handler = EnemyHandler::Instance();
    if (!handler) return 0;
    int alive = 0;
    for (const EnemyGroup* g : handler->Groups()) alive += g->EnemyCount();
    return alive;
}

void EnemiesLeftCounter::Start() {
    StartRoutine(Refresh());
}

platform::Routine EnemiesLeftCounter::Refresh() {
    for (;;) {
        Show();
        co_await platform::Seconds{0.5f};
    }
}

void EnemiesLeftCounter::Show() {
    const bool shown = FeedbackOptions::Current().enemyCounter && EnemyHandler::Instance() &&
                       !EnemyHandler::Instance()->Groups().empty();
    // Hidden counts as -1, which no sum of living members equals, and shownCount starts at -2, so
    // the first pass writes the label even when the text is empty.
    const int count = shown ? Count() : -1;
    if (count == shownCount) return;  // the label is made again only when it changes
    shownCount = count;
    label->text = shown ? platform::Format(platform::Tr("hud.enemies_left"), count) : std::string();
}

}  // namespace game
