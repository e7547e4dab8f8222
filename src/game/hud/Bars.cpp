/*
 * Drives the bars and level labels: a base writes one value to a slider and a text, and the bars
 * built on it add turning to the camera, a flash on loss, or a level count. The value overrides
 * call the base first and then take their own step. Level labels are filled by the same method at
 * start-up and on a language change.
 */
#include "game/hud/Bars.h"

#include "game/effects/FeedbackOptions.h"
#include "platform/ui/Image.h"

#include "game/combat/BaseEntity.h"
#include "game/flow/Analytics.h"
#include "platform/core/Format.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/WorldAnchor.h"

namespace game {

void BaseBar::Awake() {
    slider = GetComponent<platform::Slider>();
}

void BaseBar::ShowValue(int value) {
    if (healthText) healthText->text = platform::Format("{0}", value);
}

void BaseBar::SetMaxValue(int _maxValue, int currentValue) {
    if (slider) {
        slider->maxValue = static_cast<float>(_maxValue);
        slider->SetValue(static_cast<float>(currentValue));
    }
    ShowValue(currentValue);
}

void BaseBar::SetCurrentValue(int currentValue) {
    if (slider) slider->SetValue(static_cast<float>(currentValue));
    ShowValue(currentValue);
}

void PlayerBar::Awake() {
    BaseBar::Awake();
    mainCamera = platform::Camera::main();
}

void PlayerBar::LateUpdate() {
    // A bar with a RectTransform is placed as flat UI; only one without it is turned to face the
    // camera.
    if (GetComponent<platform::RectTransform>()) return;
    if (!mainCamera) mainCamera = platform::Camera::main();
    if (!mainCamera) return;
    const platform::Vector3 d = mainCamera->transform()->position() - transform()->position();
    // At the camera's own position there is no direction to look along, so the old rotation is
    // kept. The limit is on the squared length, a distance of 0.0001.
    if (glm::dot(d, d) > 1e-8f) transform()->SetRotation(platform::LookRotation(d, platform::kUp));
}

void HealthBar::Awake() {
    PlayerBar::Awake();
    seat.Take(this);
    picture = GetComponent<platform::Image>();
    if (picture) restColor = picture->color;
}

void HealthBar::Start() {
    auto* anchor = GetComponent<platform::WorldAnchor>();
    // An anchor that already has a target keeps it; only an empty one is given the player's tank.
    if (anchor && !anchor->target.Get())
        if (BaseEntity* tank = BaseEntity::Player()) anchor->target = tank->gameObject();
}

void HealthBar::SetMaxValue(int _maxValue, int currentValue) {
    PlayerBar::SetMaxValue(_maxValue, currentValue);
    // Recording the value here keeps a reset from counting as a hit: going from 100 to 80 through
    // this call does not flash, while a later SetCurrentValue of 70 does.
    lastValue = currentValue;
}

void HealthBar::SetCurrentValue(int currentValue) {
    BaseBar::SetCurrentValue(currentValue);
    // Must be compared before lastValue is overwritten; an equal or higher value is no hit.
    const bool hit = currentValue < lastValue;
    lastValue = currentValue;
    if (!hit || !picture || !FeedbackOptions::Current().healthFlash) return;
    picture->color = flashColor;
    // A hit during a flash sets the full time again, so the colour lasts until flashSeconds after
    // the latest hit.
    flashLeft = flashSeconds;
}

void HealthBar::Update() {
    if (flashLeft <= 0) return;
    flashLeft -= platform::Engine::Current()->deltaTime();
    if (flashLeft <= 0 && picture) picture->color = restColor;
}

void ProgressBar::Awake() {
    BaseBar::Awake();
    seat.Take(this);
    if (platform::StringTable* strings = platform::CurrentStringTable())
        strings->onLanguageChanged.Subscribe(this, &ProgressBar::ShowLevel);
}

void ProgressBar::ShowLevel() {
    if (levelText) levelText->text = platform::Format(platform::Tr("level.label"), level);
}

void ProgressBar::Start() {
    ShowLevel();
}

void ProgressBar::SetCurrentValue(int currentValue) {
    BaseBar::SetCurrentValue(currentValue);
    // Reaching the maximum empties the slider and adds a single level, however far the value went
    // past it: 12 on a maximum of 10 still adds one.
    if (slider && slider->value() >= slider->maxValue) {
        slider->SetValue(0);
        ++level;
        ShowLevel();
    }
}

void LevelDisplay::Awake() {
    Show();
    if (platform::StringTable* strings = platform::CurrentStringTable())
        strings->onLanguageChanged.Subscribe(this, &LevelDisplay::Show);
}

void LevelDisplay::Show() {
    // The number is read from Analytics on each call, whereas ProgressBar counts its own level.
    levelText->text = platform::Format(platform::Tr("level.label"), Analytics::levelNumber());
}

}  // namespace game
