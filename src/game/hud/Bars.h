#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Image.h"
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

    // A lower value than the last (a hit) flashes the bar's picture in `flashColor` for
    // `flashSeconds` of game time, unless the settings switch the flash off.
    platform::Vector4 flashColor{1, 0.42f, 0.36f, 1};
    float flashSeconds = 0.18f;

    void SetCurrentValue(int currentValue) override;
    void SetMaxValue(int _maxValue, int currentValue) override;
    void Awake() override;
    void Start() override;
    void Update() override;
    bool Flashing() const { return flashLeft > 0; }

    template <class F>
    static void Reflect(F& f) {
        PlayerBar::Reflect(f);
        f.Field("flashColor", &HealthBar::flashColor);
        f.Field("flashSeconds", &HealthBar::flashSeconds);
    }

private:
    platform::SubsystemSeat<HealthBar> seat;
    platform::Image* picture = nullptr;
    platform::Vector4 restColor{1, 1, 1, 1};
    float flashLeft = 0;
    int lastValue = 0;
};

// A bar that counts levels as it fills: reaching the maximum empties it and raises `level`.
// Listens for its life (from Awake), the string table's change of language.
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

// The level's number in the string table's "level.label" format ("LV. {0}"), from the persisted
// level counter (1 on a fresh install).
// Listens for its life (from Awake), the string table's change of language.
class LevelDisplay : public platform::Behaviour {
public:
    platform::Text* levelText = nullptr;

    void Awake() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("levelText", &LevelDisplay::levelText).Required();
    }

private:
    void Show();
};

}  // namespace game
