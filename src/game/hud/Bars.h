#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace platform {
class Camera;
}

namespace game {

// A value bar: the slider on the same object shows the value (kept by the slider between its
// minimum and maximum) and `healthText` the number itself as "{0}", negative ones included.
class BaseBar : public platform::Behaviour {
public:
    platform::Slider* slider = nullptr;  // taken when created
    platform::Text* healthText = nullptr;

    virtual void SetMaxValue(int _maxValue, int currentValue);
    virtual void SetCurrentValue(int currentValue);

    void Awake() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("healthText", &BaseBar::healthText);
    }

protected:
    void ShowValue(int value);
};

// A bar that faces the main camera. A bar drawn on the screen overlay faces it by nature; a
// bar standing in the world (no RectTransform) turns its forward axis to the camera after
// every frame update, world up kept up.
class PlayerBar : public BaseBar {
public:
    platform::Camera* mainCamera = nullptr;

    void Awake() override;
    void LateUpdate() override;
};

// The tank's health bar; the player controller feeds it. When it carries a WorldAnchor without
// a target it hangs over the player's tank.
class HealthBar : public PlayerBar {
public:
    static HealthBar* Instance() { return platform::Engine::CurrentService<HealthBar>(); }

    void SetCurrentValue(int currentValue) override;
    void Awake() override;
    void Start() override;

private:
    platform::SubsystemSeat<HealthBar> seat;
};

// A bar that counts levels as it fills: reaching the maximum empties it and raises `level`.
class ProgressBar : public BaseBar {
public:
    static ProgressBar* Instance() { return platform::Engine::CurrentService<ProgressBar>(); }

    platform::Text* levelText = nullptr;
    int level = 1;

    void SetCurrentValue(int currentValue) override;
    void Awake() override;
    void Start() override;

    template <class F>
    static void Reflect(F& f) {
        BaseBar::Reflect(f);
        f.Field("levelText", &ProgressBar::levelText);
    }

private:
    void ShowLevel();
    platform::SubsystemSeat<ProgressBar> seat;
};

// The level's number as "级. {0}", from the persisted level counter (1 on a fresh install).
class LevelDisplay : public platform::Behaviour {
public:
    platform::Text* levelText = nullptr;

    void Awake() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("levelText", &LevelDisplay::levelText);
    }

private:
    void Show();
};

}  // namespace game
