#include "game/loot/Loot.h"

#include <algorithm>

#include "game/effects/AudioHandler.h"
#include "game/flow/CoinWallet.h"
#include "game/flow/GameStateHandler.h"
#include "game/flow/PauseManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectPools.h"
#include "platform/physics/Rigidbody.h"

namespace game {

void Loot::ReserveRoutines() {
    ReserveRoutine(Appearance());
    ReserveRoutine(PlaySeconds(0));
    ReserveRoutine(Flight());
}

void Loot::Awake() {
    startSpeed = speed;
}

void Loot::Start() {
    coinWallet = CoinWallet::Instance();
}

void Loot::OnEnable() {
    StartRoutine(Appearance());
    level = GameStateHandler::Instance();
    if (level) {
        // Room in the level's end events for every coin the pool holds, made at the first coin
        // out rather than as each new most-coins-out grows the lists in the fight.
        if (platform::ObjectPools* pools = platform::Engine::Current()->PoolsWith(POOL_NAME)) {
            const size_t coins = static_cast<size_t>(pools->CountAll(POOL_NAME)) + kOtherListeners;
            level->OnWinned.Reserve(coins);
            level->OnLosed.Reserve(coins);
        }
        level->OnWinned.Subscribe(this, &Loot::CollectAtEnd);
        level->OnLosed.Subscribe(this, &Loot::CollectAtEnd);
    }
}

void Loot::OnDisable() {
    if (!level) return;
    level->OnWinned.Unsubscribe(this, &Loot::CollectAtEnd);
    level->OnLosed.Unsubscribe(this, &Loot::CollectAtEnd);
    level = nullptr;
}

platform::Routine Loot::Appearance() {
    if (!rb) rb = GetComponent<platform::Rigidbody>();
    platform::Random& random = platform::Engine::Current()->random();
    int x = random.Range(0, 180);
    int y = random.Range(0, 180);
    int z = random.Range(0, 180);
    transform()->SetEulerAngles(
        {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    if (rb) {
        // Placing the body resets its motion, so it goes before the push.
        rb->SyncPose();
        rb->AddForce(platform::kUp * 5.0f * rb->mass, platform::ForceMode::Impulse);
    }
    co_await PlaySeconds(kRestTime);
    cooldownIsEnded = true;
}

void Loot::MoveToContainer(platform::GameObject* newContainer) {
    if (!cooldownIsEnded || isPikedUp || !newContainer) return;
    container = newContainer;
    isPikedUp = true;
    _startPosition = transform()->position();
    target = container->transform().position();
    // A zero distance gives an unbounded step: the flight then ends at its first frame.
    _stepScale = speed / platform::Distance(_startPosition, target);
    StartRoutine(Flight());
}

platform::Routine Loot::Flight() {
    co_await platform::NextFrame{};
    for (;;) {
        if (PauseManager::Paused()) {
            co_await platform::NextFrame{};
            continue;
        }
        target = container->transform().position();
        // Capped at 1; an unbounded step times a stopped clock (not a number) counts as there.
        float next = _progress + platform::Engine::Current()->deltaTime() * _stepScale;
        _progress = next < 1 ? next : 1;
        float p = std::clamp(_progress, 0.0f, 1.0f);
        float rise = (1 - 4 * (p - 0.5f) * (p - 0.5f)) * angle;
        transform()->SetPosition(_startPosition + (target - _startPosition) * p +
                                 platform::kUp * rise);
        speed += 0.5f;
        _stepScale = speed / platform::Distance(_startPosition, target);
        if (_progress == 1) {
            Release();
            co_return;
        }
        co_await platform::NextFrame{};
    }
}

void Loot::Release() {
    _progress = 0;
    cooldownIsEnded = false;
    isPikedUp = false;
    speed = startSpeed;
    if (coinWallet) coinWallet->AddCoinToStorage(1);
    if (AudioHandler* sound = AudioHandler::Instance()) sound->PlayCoin();
    platform::Engine::Current()->ReleaseToPool(POOL_NAME, gameObject());
}

}  // namespace game
