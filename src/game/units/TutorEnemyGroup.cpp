/*
 * Start-up here consists of the Register() call and nothing else.
 */
#include "game/units/TutorEnemyGroup.h"

namespace game {

void TutorEnemyGroup::Start() {
    Register();
}

}  // namespace game
