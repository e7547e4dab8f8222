/*
 * Makes the tutorial's three components known to the type registry under fixed string names. The
 * additional headers give the registration templates full definitions of types that the component
 * headers only declare in advance.
 */
#include "game/tutorial/RegisterTutorialTypes.h"

#include "game/base/BarracksBuilder.h"
#include "game/hud/WayPointer.h"
#include "game/tutorial/Tutorial.h"
#include "game/tutorial/TutorialTargets.h"
#include "game/tutorial/TutorialUI.h"
#include "game/units/EnemyGroup.h"
#include "platform/core/GameObject.h"
#include "platform/data/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"

namespace game {

void RegisterTutorialTypes(platform::TypeRegistry& r) {
    r.RegisterComponent<Tutorial>("Tutorial");
    r.RegisterComponent<TutorialTargets>("TutorialTargets");
    r.RegisterComponent<TutorialUI>("TutorialUI");
}

}  // namespace game
