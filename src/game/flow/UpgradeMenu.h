#pragma once

namespace game {

// What the window switcher asks of the upgrade menu when the Upgrade window opens. The upgrade
// model (a floor above) provides it and hands itself to Game_UI while it runs.
class UpgradeMenu {
public:
    virtual void OpenUpgradeMenu() = 0;
    // Another window took the upgrade window's place (a defeat, a win): the menu is closed and
    // its camera gone, whatever state the caller moves the game to.
    virtual void UpgradeWindowClosed() = 0;

protected:
    ~UpgradeMenu() = default;
};

}  // namespace game
