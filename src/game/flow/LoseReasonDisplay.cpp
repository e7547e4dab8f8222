/*
 * Writes the defeat texts from the reason the game state holds at that moment, so one handler
 * without arguments serves both a defeat and a change of language.
 */
#include "game/flow/LoseReasonDisplay.h"

#include "game/flow/GameStateHandler.h"
#include "platform/ui/StringTable.h"

namespace game {

void LoseReasonDisplay::Start() {
    stateHandler = GameStateHandler::Instance();
    if (stateHandler) stateHandler->OnDefeated.Subscribe(this, &LoseReasonDisplay::Show);
    if (platform::StringTable* strings = platform::CurrentStringTable())
        strings->onLanguageChanged.Subscribe(this, &LoseReasonDisplay::Show);
}

void LoseReasonDisplay::Show() {
    const LoseReason reason = stateHandler ? stateHandler->loseReason() : LoseReason::None;
    // A language change can arrive before there is a defeat; with no reason to tell, the texts
    // stay as they are.
    if (reason == LoseReason::None) return;
    const bool timeUp = reason == LoseReason::TimeUp;
    reasonText->text = platform::Tr(timeUp ? "lose.time_up" : "lose.destroyed");
    if (tipText) tipText->text = platform::Tr(timeUp ? "lose.tip_army" : "lose.tip_upgrade");
}

}  // namespace game
