#include "app/autopilot/Autopilot.h"

#include <algorithm>
#include <charconv>

#include "game/base/BarrackUpgrader.h"
#include "game/base/BarracksBuilder.h"
#include "game/combat/CharacterStates.h"
#include "game/combat/EntityType.h"
#include "game/loot/Loot.h"
#include "game/player/PlayerController.h"
#include "game/units/BaseBotAI.h"
#include "game/units/StartBattleArea.h"
#include "game/upgrades/UpgradeArea.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Text.h"

namespace app {

namespace {
using platform::GameObject;
using platform::Vector2;
using platform::Vector3;

GameObject* Named(GameObject* under, std::string_view name) {
    if (!under) return nullptr;
    if (under->name == name) return under;
    for (platform::Transform* c : under->transform().Children())
        if (GameObject* found = Named(c->gameObject(), name)) return found;
    return nullptr;
}

GameObject* Named(platform::Scene& scene, std::string_view name) {
    for (const auto& root : scene.Roots())
        if (GameObject* found = Named(root.get(), name)) return found;
    return nullptr;
}

bool Shown(const platform::CanvasGroup* g) {
    return g && g->gameObject()->activeInHierarchy() && g->alpha > 0.99f;
}

Vector3 Flat(Vector3 v) {
    v.y = 0;
    return v;
}

// The number a label shows (its first run of digits); -1 when it shows none.
int Number(const platform::Text* label) {
    if (!label || !label->gameObject()->activeInHierarchy()) return -1;
    const std::string& t = label->text;
    size_t i = t.find_first_of("0123456789");
    if (i == std::string::npos) return -1;
    int n = 0;
    std::from_chars(t.data() + i, t.data() + t.size(), n);
    return n;
}

bool Alive(const game::BaseBotAI* b) {
    return b->States() != game::CharacterStates::Die && b->gameObject()->activeInHierarchy();
}
}  // namespace

Autopilot::Autopilot(uint32_t seed, bool shops) : random(seed), shops(shops) {}

void Autopilot::OnSceneActivating(platform::Scene&) {
    looked = false;
}

void Autopilot::OnSceneUnloading(platform::Scene&) {
    // Nothing of the old scene may be read again.
    consent = nullptr;
    consentPanel = nullptr;
    windows.clear();
    stick = nullptr;
    healArea = nullptr;
    ring = nullptr;
    enemies.clear();
    coins.clear();
    allies.clear();
    coinLabel = nullptr;
    builders.clear();
    upgraders.clear();
    pad = nullptr;
    shop = nullptr;
    errand = nullptr;
    looked = false;
}

void Autopilot::Look(platform::Scene& scene) {
    OnSceneUnloading(scene);
    looked = true;
    if (GameObject* c = Named(scene, "ConsentCanvas")) {
        consent = c->GetComponent<platform::CanvasGroup>();
        consentPanel = c;
    }
    if (GameObject* w = Named(scene, "Windows"))
        for (platform::Transform* c : w->transform().Children())
            if (auto* g = c->gameObject()->GetComponent<platform::CanvasGroup>())
                windows.push_back({c->gameObject()->name, g});
    std::vector<platform::Joystick*> sticks;
    for (const auto& root : scene.Roots()) root->GetComponentsInChildren(sticks, true);
    stick = sticks.empty() ? nullptr : sticks.front();
    healArea = Named(scene, "HealArea");
    ring = Named(scene, "AttackRadius");
    std::vector<game::BaseBotAI*> bots;
    for (const auto& root : scene.Roots()) root->GetComponentsInChildren(bots, true);
    for (game::BaseBotAI* b : bots)
        if (b->entityType() == game::EntityType::Enemy) enemies.push_back(b);
    if (GameObject* counter = Named(scene, "CoinCounter"))
        if (GameObject* value = Named(counter, "Value"))
            coinLabel = value->GetComponent<platform::Text>();
    for (const auto& root : scene.Roots()) {
        root->GetComponentsInChildren(builders, true);
        root->GetComponentsInChildren(upgraders, true);
    }
    std::vector<game::StartBattleArea*> pads;
    for (const auto& root : scene.Roots()) root->GetComponentsInChildren(pads, true);
    pad = pads.empty() ? nullptr : pads.front();
    std::vector<game::UpgradeArea*> shops;
    for (const auto& root : scene.Roots()) root->GetComponentsInChildren(shops, true);
    shop = shops.empty() ? nullptr : shops.front();
    shopAgainAt = 0;
    errandAgainAt = 0;
    fullHealth = 0;
    retreating = false;
    healthAgo[0] = healthAgo[1] = 1;
    healthSampledAt = 0;
    coinsSeen = -1;
    tapAgainAt = 0;
    lastShown.clear();
    steering = false;
}

void Autopilot::OnFrameBegin(float) {
    platform::Engine& e = *platform::Engine::Current();
    platform::Scene* scene = e.GetActiveScene();
    if (!scene) return;
    if (!looked) {
        Look(*scene);
        lookedAt = e.time();
    }
    if (frame++ % kThinkFrames != 0) return;
    // A new screen takes a moment to take in.
    if (e.time() - lookedAt < 0.5) return;
    Think(e.time());
}

const std::string* Autopilot::ShownWindow() const {
    for (const Window& w : windows)
        if (Shown(w.group)) return &w.name;
    return nullptr;
}

void Autopilot::Do(const std::string& what) {
    if (what == doing) return;
    doing = what;
    platform::Log::Info("Autopilot: " + what);
}

bool Autopilot::Tap(GameObject* under, const char* name, double settle) {
    GameObject* o = Named(under, name);
    platform::Button* b = o ? o->GetComponent<platform::Button>() : nullptr;
    if (!b || !b->IsClickable()) return false;
    // One tap, then time for it to take effect (a scene to load, an ad to play).
    const double now = platform::Engine::Current()->time();
    if (now < tapAgainAt) return false;
    tapAgainAt = now + settle;
    platform::Log::Info(std::string("Autopilot: taps ") + name);
    b->Click();
    return true;
}

void Autopilot::Think(double now) {
    // The consent panel comes first and covers everything.
    if (Shown(consent)) {
        LetGo();
        Do("reading the consent panel");
        if (lastShown != "consent") shownSince = now, lastShown = "consent";
        if (now - shownSince >= 0.5) Tap(consentPanel, "AcceptButton");
        return;
    }
    const std::string* shown = ShownWindow();
    const std::string name = shown ? *shown : "";
    if (name != lastShown) {
        lastShown = name;
        shownSince = now;
        // The end of a level, with what the screen shows, for whoever reads the log.
        if (name == "WinWindow" || name == "LoseWindow") {
            platform::Engine& e = *platform::Engine::Current();
            platform::Log::Info(
                platform::Format("Autopilot: the {0} of {1} at {2} s of play, {3} coins", name,
                                 e.GetActiveScene() ? e.GetActiveScene()->name() : "-",
                                 static_cast<int>(now * 10) / 10.0, Number(coinLabel)));
        }
    }
    if (!shown) {
        LetGo();
        Do("waiting");
        return;
    }
    if (name == "GameWindow") {
        adsRefused = 0;
        Play(now);
        return;
    }
    LetGo();
    Answer(name, now - shownSince);
}

bool Autopilot::Answer(const std::string& window, double shownFor) {
    GameObject* w = nullptr;
    for (const Window& x : windows)
        if (x.name == window) w = x.group->gameObject();
    Do("looking at the " + window);
    // A moment to read the window, as a player would.
    if (shownFor < (window == "UpgradeWindow" ? 0.5 : 1.0)) return false;
    if (window == "WinWindow") return Tap(w, "NextLevelButton");
    if (window == "LoseWindow") return Tap(w, "RestartButton");
    if (window == "RateUsWindow") return Tap(w, "ExcellentButton");
    if (window == "UpgradeWindow") return Shop(w);
    if (window == "AdsAlertWindow") {
        ++adsRefused;
        return Tap(w, "CloseButton");
    }
    if (window == "BonusLifeWindow") {
        // The ad may still be loading; give up on it only after a long wait or a few refusals.
        if (adsRefused < 3 && Tap(w, "AdButton")) return true;
        return (shownFor > 20 || adsRefused >= 3) && Tap(w, "CloseButton");
    }
    return false;
}

bool Autopilot::Shop(GameObject* window) {
    const int coinsShown = Number(coinLabel);
    int cheapest = 1 << 30;  // the lowest price on show that it cannot pay yet
    bool dearer = false;     // a bar offers an ad: its upgrade costs more than the coins shown
    // A bar's button shows its price while the coins cover it, an ad while they do not, and
    // the maximum once the bar is full.
    for (const char* bar : {"HealthBar", "DamageBar", "SpeedBar"}) {
        GameObject* b = Named(Named(window, bar), "Button");
        if (!b) continue;
        GameObject* ads = Named(b, "Ads");
        if (ads && ads->activeInHierarchy()) dearer = true;
        GameObject* standard = Named(b, "Standard");
        if (!standard || !standard->activeInHierarchy()) continue;
        GameObject* label = Named(standard, "Prise");
        const int price = Number(label ? label->GetComponent<platform::Text>() : nullptr);
        if (price < 0) continue;
        auto* button = b->GetComponent<platform::Button>();
        if (button && button->IsClickable() && price <= coinsShown) {
            Do(std::string("buying ") + bar);
            return Tap(b, "Button", 0.6);
        }
        cheapest = std::min(cheapest, price);
    }
    if (GameObject* tier = Named(window, "TierPanel")) {
        auto* group = tier->GetComponent<platform::CanvasGroup>();
        GameObject* buy = Named(tier, "BuyButton");
        GameObject* priceLabel = Named(buy, "Prise");
        const int price = Number(priceLabel ? priceLabel->GetComponent<platform::Text>() : nullptr);
        if (Shown(group) && price >= 0) {
            if (price <= coinsShown && Tap(tier, "BuyButton", 0.6)) {
                Do("buying the next tier");
                return true;
            }
            cheapest = std::min(cheapest, price);
        }
    }
    // Nothing more to buy now: come back for the cheapest price seen, or, for what costs more
    // than it holds, once the coins have grown by a good share.
    // In 64 bits: a wallet near the int32 top must not wrap round to a negative goal.
    if (dearer)
        cheapest = static_cast<int>(std::min<int64_t>(
            cheapest, std::max(static_cast<int64_t>(coinsShown * double{kShopGrowth}),
                               int64_t{coinsShown} + kShopStep)));
    shopWhen = cheapest;
    const bool closed = Tap(window, "CloseButton", 0.6);
    if (closed) shopAgainAt = platform::Engine::Current()->time() + 15;
    return closed;
}

float Autopilot::HealthShare() {
    game::PlayerController* tank = game::PlayerController::Instance();
    if (!tank) return 0;
    const int hp = tank->HealthPoints();
    if (hp > fullHealth) fullHealth = hp;
    return fullHealth > 0 ? float(hp) / float(fullHealth) : 0;
}

void Autopilot::Play(double now) {
    game::PlayerController* tank = game::PlayerController::Instance();
    if (!tank || !stick || tank->HealthPoints() <= 0) {
        LetGo();
        Do("waiting");
        return;
    }
    const Vector3 at = Flat(tank->transform()->position());
    const float health = HealthShare();
    // The bar as it stood two seconds ago (sampled once a second): a bar that falls fast
    // sends it home earlier, while there is still enough of it to get there.
    if (now - healthSampledAt >= 1.0) {
        healthAgo[1] = healthAgo[0];
        healthAgo[0] = health;
        healthSampledAt = now;
    }
    if (health < kLowHealth) retreating = true;
    if (health < kFallingHealth && healthAgo[1] - health > kFastLoss) retreating = true;
    if (health >= kHealedHealth) retreating = false;

    // Stuck: a second of steering that went nowhere sends it sideways for a while.
    if (now - lastPlaceAt >= 1.0) {
        if (steering && now >= detourUntil && glm::length(at - lastPlace) < 1.0f) {
            const Vector3 want = glm::length(wanted) > 0 ? wanted : Vector3(0, 0, 1);
            const float side = (random() & 1) ? 1.0f : -1.0f;
            detour = glm::normalize(Vector3(-want.z * side, 0, want.x * side) - want * 0.3f);
            detourUntil = now + 1.2;
        }
        lastPlace = at;
        lastPlaceAt = now;
    }

    game::BaseBotAI* enemy = nullptr;
    float enemyDistance = 1e9f;
    for (game::BaseBotAI* b : enemies) {
        if (!Alive(b)) continue;
        const float d = glm::length(Flat(b->transform()->position()) - at);
        if (d < enemyDistance) enemyDistance = d, enemy = b;
    }
    const float reach = ring ? ring->transform().lossyScale().x * 0.5f : 25.0f;

    if (retreating) {
        if (healArea) {
            Do("falling back to heal");
            Steer(healArea->transform().position());
        } else if (enemy && enemyDistance < reach * 1.3f) {
            Do("backing away");
            Steer(at + (at - Flat(enemy->transform()->position())));
        } else {
            LetGo();
        }
        return;
    }

    if (now - coinsSeen >= 0.5) {
        coinsSeen = now;
        coins.clear();
        std::vector<game::BaseBotAI*> bots;
        if (platform::Scene* s = platform::Engine::Current()->GetActiveScene())
            for (const auto& root : s->Roots()) {
                root->GetComponentsInChildren(coins);
                root->GetComponentsInChildren(bots);
            }
        const size_t before = allies.size();
        allies.clear();
        for (game::BaseBotAI* b : bots)
            if (b->entityType() == game::EntityType::Friend && Alive(b)) allies.push_back(b);
        if (allies.size() != before) alliesCountedAt = now;
    }
    game::Loot* coin = nullptr;
    float coinDistance = kLootReach;
    for (game::Loot* l : coins) {
        if (!l->gameObject()->activeInHierarchy() || l->IsPikedUp()) continue;
        const float d = glm::length(Flat(l->transform()->position()) - at);
        if (d < coinDistance) coinDistance = d, coin = l;
    }

    const game::BaseBotAI* front = enemy ? ArmyAhead(enemy, enemyDistance, reach) : nullptr;
    if (front) {
        // The army is out and bound for this enemy, but the tank is nearer to it than the
        // army is: it drops in behind its first unit and lets that one draw the fire.
        const Vector3 e = Flat(enemy->transform()->position());
        const Vector3 f = Flat(front->transform()->position());
        const Vector3 back = glm::length(f - e) > 0.1f ? glm::normalize(f - e) : Vector3(0, 0, -1);
        Do("keeping behind the army");
        Steer(f + back * kBehindArmy);
    } else if (enemy && enemyDistance <= reach * kEngageShare) {
        Do("fighting");
        LetGo();
    } else if (coin && (!enemy || enemyDistance > reach)) {
        Do("collecting coins");
        Steer(coin->transform()->position());
    } else if ((!enemy || enemyDistance > reach) && (shops || !enemy) && Errand(now, at)) {
        // At the base: building, upgrading, shopping or sending the army.
    } else if (enemy) {
        Do("driving to the fight");
        Steer(enemy->transform()->position());
    } else {
        Do("nothing left to fight");
        LetGo();
    }
}

const game::BaseBotAI* Autopilot::ArmyAhead(const game::BaseBotAI* enemy, float enemyDistance,
                                            float reach) const {
    // The pad's sign says whether the army is out; parked units stay at the base.
    if (!pad || !pad->attackState || !pad->attackState->activeInHierarchy()) return nullptr;
    if (allies.size() < 3) return nullptr;             // too few to draw the fire
    if (enemyDistance > reach * 1.6f) return nullptr;  // still far off: close up first
    const Vector3 e = Flat(enemy->transform()->position());
    const game::BaseBotAI* front = nullptr;
    float frontDistance = kArmyBound;  // farther off, the army is bound for another group
    for (const game::BaseBotAI* a : allies) {
        const float d = glm::length(Flat(a->transform()->position()) - e);
        if (d < frontDistance) frontDistance = d, front = a;
    }
    return front && enemyDistance + kBehindArmy * 0.5f < frontDistance ? front : nullptr;
}

bool Autopilot::Errand(double now, const Vector3& at) {
    const int coinsShown = Number(coinLabel);
    auto affordable = [&](const platform::Text* price) {
        const int due = Number(price);
        return due > 0 && coinsShown >= due;
    };
    auto still = [&](GameObject* place, const platform::Text* price) {
        if (errand != place) return false;
        // A dearer price than when it came: that one is paid, the next needs a new visit.
        if (now > errandUntil || Number(price) > errandDue) {
            // Standing there did nothing: leave it be for a while.
            errand = nullptr;
            errandAgainAt = now + 8;
            return false;
        }
        return true;
    };
    GameObject* place = nullptr;
    const platform::Text* price = nullptr;
    std::string what;
    // The errand under way goes on while it still pays. Another only once the last one has
    // been left for a while (a barrack upgrade takes a new visit each): a new barrack first,
    // else the cheapest barrack upgrade the coins cover, so both barracks grow by turns.
    for (game::BarracksBuilder* b : builders)
        if (!place && b->buildPlace && b->buildPlace->activeInHierarchy() &&
            errand == b->gameObject() && still(b->gameObject(), b->priseText))
            place = b->gameObject(), price = b->priseText, what = "building a barrack";
    for (game::BarrackUpgrader* u : upgraders)
        if (!place && u->gameObject()->activeInHierarchy() && errand == u->gameObject() &&
            still(u->gameObject(), u->priseText))
            place = u->gameObject(), price = u->priseText, what = "upgrading a barrack";
    if (!place && now >= errandAgainAt) {
        game::BarrackUpgrader* upgrade = nullptr;
        for (game::BarracksBuilder* b : builders)
            if (!place && b->buildPlace && b->buildPlace->activeInHierarchy() &&
                affordable(b->priseText))
                place = b->gameObject(), price = b->priseText, what = "building a barrack";
        int cheapest = 1 << 30;
        for (game::BarrackUpgrader* u : upgraders)
            if (!place && u->gameObject()->activeInHierarchy() && affordable(u->priseText) &&
                Number(u->priseText) < cheapest) {
                cheapest = Number(u->priseText);
                upgrade = u;
            }
        if (upgrade)
            place = upgrade->gameObject(), price = upgrade->priseText, what = "upgrading a barrack";
    }
    if (!place && shop && errand == shop->gameObject() && now > errandUntil)
        shopAgainAt = now + 15;  // the window would not open
    // Far from the base, a trip back is worth it only for a good deal more than the least
    // it hopes to pay; near it (after healing) any chance is.
    const bool nearShop = shop && glm::length(Flat(shop->transform()->position()) - at) < kShopNear;
    if (!place && shop && shop->gameObject()->activeInHierarchy() && now >= shopAgainAt &&
        coinsShown >= (nearShop ? int64_t{shopWhen} : int64_t{shopWhen} * 3))
        place = shop->gameObject(), what = "going to the upgrade area";
    // The pad takes a command while its waiting sign shows. Three parked units make an army,
    // and so do fewer once the barracks have sent no more for a while (every place is taken).
    if (!place && shops && pad && pad->waitState && pad->waitState->activeInHierarchy() &&
        (allies.size() >= 3 || (!allies.empty() && now - alliesCountedAt >= kArmyFull))) {
        bool enemyLeft = false;
        for (game::BaseBotAI* b : enemies) enemyLeft = enemyLeft || Alive(b);
        if (enemyLeft) place = pad->gameObject(), what = "sending the army";
    }
    if (!place) {
        errand = nullptr;
        return false;
    }
    const Vector3 spot = Flat(place->transform().position());
    if (errand != place) {
        // Time to drive there at the slowest tank's pace, then to stand until it takes.
        errand = place;
        errandUntil = now + glm::length(spot - at) / 6.0f + 15;
        errandDue = price ? Number(price) : 0;
    }
    Do(what);
    if (glm::length(spot - at) > 1.0f)
        Steer(spot);
    else
        LetGo();  // coins flow only while the tank stands still
    return true;
}

void Autopilot::Steer(Vector3 towards) {
    platform::Engine& e = *platform::Engine::Current();
    game::PlayerController* tank = game::PlayerController::Instance();
    if (!tank || !stick || !stick->gameObject()->activeInHierarchy()) return;
    const Vector3 at = Flat(tank->transform()->position());
    towards = Flat(towards);
    // Crossing the battle pad on the way elsewhere would send the parked units off alone: a
    // player drives round it unless it is where they mean to stand.
    if (pad && (!errand || errand != pad->gameObject())) {
        const Vector3 p = Flat(pad->transform()->position());
        const Vector3 path = towards - at;
        const float length = glm::length(path);
        if (length > 0.5f && glm::length(towards - p) > kPadClearance) {
            const Vector3 ahead = path / length;
            const float along = glm::dot(p - at, ahead);
            const Vector3 side = (p - at) - ahead * along;
            if (along > -kPadClearance && along < length && glm::length(side) < kPadClearance &&
                glm::length(p - at) < kPadClearance * 2.5f) {
                // Pass on the side the tank is already on.
                Vector3 away = glm::length(side) > 0.1f ? -glm::normalize(side)
                                                        : Vector3(-ahead.z, 0, ahead.x);
                towards = p + away * (kPadClearance + 1.5f) + ahead * (kPadClearance * 0.5f);
            }
        }
    }
    Vector3 d = towards - at;
    if (glm::length(d) < 0.5f) {
        LetGo();
        return;
    }
    d = glm::normalize(d);
    wanted = d;
    if (e.time() < detourUntil) d = detour;
    // The stick's up is the world's +z.
    const Vector2 axes{d.x, d.z};
    steering = true;
    if (stick->IsDragging() && axes == held) return;
    held = axes;
    stick->Drag(axes);
}

void Autopilot::LetGo() {
    steering = false;
    if (stick && stick->IsDragging()) stick->Release();
    held = {0, 0};
}

}  // namespace app
