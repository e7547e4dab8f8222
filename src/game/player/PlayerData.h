#pragma once

// The tank's defaults live with the upgrade model, which falls back on them; the tank's own
// components keep including them from here.
#include "game/upgrades/PlayerData.h"
