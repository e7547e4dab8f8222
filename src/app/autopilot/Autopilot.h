#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace platform {
class Button;
class CanvasGroup;
class GameObject;
class Joystick;
}  // namespace platform

namespace platform {
class Text;
}

namespace game {
class BarrackUpgrader;
class BarracksBuilder;
class BaseBotAI;
class Loot;
class StartBattleArea;
class UpgradeArea;
}  // namespace game

namespace app {

// A pilot that plays the game the way a player does: it looks at the screen and works the
// same controls. What it reads is what a player sees: which window is shown (a canvas group
// at full opacity), which buttons are there and take taps, where the tank, the enemies, the
// coins and the places of the level are, the tank's health bar. What it does is what a player
// does: taps buttons, drags the joystick, presses keys. It never calls into the game's logic,
// so a session it plays records and replays like anyone's.
//
// It acts as a frame begins, where scripted input acts, and decides every kThinkFrames
// frames (a player's reaction), holding the stick in between. Its few random choices come
// from a generator of its own seeded with the run's seed, never the game's, so a replay of
// its recording draws the very numbers the game drew.
//
// In a level: accept consent, take the bonus life, answer the rate-us question, go on after a
// win and try again after a loss. In play: drive at the nearest enemy until it is well within
// the guns' ring and hold there while they fire, fall back to the heal area when the health
// bar runs low, sweep up coins, and drive round an obstacle it is stuck on. Between fights it
// runs the base's errands: it stands on a build place or a barrack's upgrade place whose price
// label the coin counter covers, and on the battle pad once an army is parked; it visits the
// upgrade area when the coins may cover an upgrade, buys what the window offers for coins
// (health first, then damage, then speed, then the next tier) and closes it.
//
// The window shows an upgrade's price only while the coins cover it (otherwise its button
// offers an ad), so the pilot, like a player, knows only that the next upgrade costs more
// than it held at its last look; it looks again once its coins have grown by a good share.
//
// Without shopping it runs no errand while an enemy stands anywhere on the field: it goes to
// the upgrade area or a build place only when the level holds everything back until it does
// (the tutorial's steps), and it never sends an army.
class Autopilot : public platform::EngineSystem {
public:
    static constexpr int kThinkFrames = 6;
    static constexpr float kLowHealth = 0.35f;    // share of the full bar that sends it home
    static constexpr float kHealedHealth = 0.9f;  // share at which it goes back to the fight
    // Below kFallingHealth, a loss of kFastLoss of the bar within two seconds sends it home too.
    static constexpr float kFallingHealth = 0.7f;
    static constexpr float kFastLoss = 0.2f;
    static constexpr float kEngageShare = 0.75f;  // of the guns' ring: close enough to hold
    static constexpr float kLootReach = 60;       // units: coins this near are worth a detour
    // After a look at the upgrade window that found nothing it could pay for: the coins it
    // wants before the next look, as a share of what it held and at least a few coins more.
    static constexpr float kShopGrowth = 1.3f;
    static constexpr int kShopStep = 10;
    static constexpr float kShopNear = 40;  // units from the upgrade area that count as the base
    // Units behind the army's first unit (from the enemy) where the tank keeps while the army
    // goes in; an army farther than kArmyBound from the tank's enemy is bound for another.
    static constexpr float kBehindArmy = 6;
    static constexpr float kArmyBound = 45;
    // Seconds without a new unit after which the parked units go as they are.
    static constexpr double kArmyFull = 10;
    // Units from the battle pad's centre that a drive past it keeps clear of (its area is a
    // 6 by 6 square).
    static constexpr float kPadClearance = 5.5f;

    explicit Autopilot(uint32_t seed, bool shops = true);

    void OnFrameBegin(float dt) override;
    void OnSceneActivating(platform::Scene& scene) override;
    void OnSceneUnloading(platform::Scene& scene) override;

    // What it is doing, for the log and the tests.
    const std::string& Doing() const { return doing; }
    bool Shops() const { return shops; }

private:
    struct Window {
        std::string name;
        platform::CanvasGroup* group = nullptr;
    };

    void Look(platform::Scene& scene);
    void Think(double now);
    bool Answer(const std::string& window, double shownFor);
    bool Shop(platform::GameObject* window);
    void Play(double now);
    bool Errand(double now, const platform::Vector3& at);
    // The army's unit nearest to `enemy` when the army is out, bound for it and behind the
    // tank; nullptr otherwise.
    const game::BaseBotAI* ArmyAhead(const game::BaseBotAI* enemy, float enemyDistance,
                                     float reach) const;
    void Steer(platform::Vector3 towards);
    void LetGo();
    // Taps the clickable button of that name under `under`, then lets `settle` seconds pass
    // before the next tap.
    bool Tap(platform::GameObject* under, const char* name, double settle = 3);
    void Do(const std::string& what);
    const std::string* ShownWindow() const;
    float HealthShare();

    std::mt19937 random;
    bool shops = true;
    bool looked = false;
    double lookedAt = 0;
    double shownSince = 0;
    int adsRefused = 0;  // "no ad" alerts seen since the game window was last shown
    double tapAgainAt = 0;
    std::string lastShown;
    std::string doing;

    // The scene as the pilot sees it, gathered once when it loads.
    platform::CanvasGroup* consent = nullptr;
    platform::GameObject* consentPanel = nullptr;
    std::vector<Window> windows;
    platform::Joystick* stick = nullptr;
    platform::GameObject* healArea = nullptr;
    platform::GameObject* ring = nullptr;  // the guns' reach drawn round the tank
    std::vector<game::BaseBotAI*> enemies;
    std::vector<game::Loot*> coins;        // looked for again twice a second
    std::vector<game::BaseBotAI*> allies;  // likewise
    double alliesCountedAt = 0;            // when their number last changed
    double coinsSeen = -1;
    platform::Text* coinLabel = nullptr;
    std::vector<game::BarracksBuilder*> builders;
    std::vector<game::BarrackUpgrader*> upgraders;
    game::StartBattleArea* pad = nullptr;
    game::UpgradeArea* shop = nullptr;  // where the upgrade window opens
    int shopWhen = 10;  // coins at which that window is worth a look (the first upgrades' price)
    double shopAgainAt = 0;
    // The errand under way: where to stand, and until when at most.
    platform::GameObject* errand = nullptr;
    double errandUntil = 0;
    int errandDue = 0;  // the price its label showed when the errand began
    double errandAgainAt = 0;
    int fullHealth = 0;
    bool retreating = false;
    float healthAgo[2] = {1, 1};  // the bar's share one and two seconds ago
    double healthSampledAt = 0;

    // Stuck on something: where it was a second ago, and the way round while detouring.
    platform::Vector3 lastPlace{0, 0, 0};
    double lastPlaceAt = 0;
    double detourUntil = 0;
    platform::Vector3 detour{0, 0, 0};
    platform::Vector3 wanted{0, 0, 0};  // where it last meant to go
    bool steering = false;
    platform::Vector2 held{0, 0};
    int64_t frame = 0;
};

}  // namespace app
