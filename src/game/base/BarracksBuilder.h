#pragma once

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

#include <string>

#include "game/base/BarracksBuildStats.h"
#include "game/combat/StandOnPad.h"
#include "game/effects/PadFill.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace game {

class LootCollectionArea;
class UnitFactory;

// A barrack's build place. While the tank stands still on it, coins flow from the wallet into
// the price frame by frame (see PaymentSteps); every payment is saved, so the price can be paid
// over several visits and restarts. With nothing left to pay the building and its parking
// places replace the build place, the factory starts, and OnFactoryBuilded is reported. The
// builder's own triggers go off once built, so the tank is never reported to it again.
class BarracksBuilder : public StandOnPad {
public:
    static constexpr const char* kFileSuffix = "_BarrackPrise.json";

    platform::GameObject* factory = nullptr;     // the building, shown once built
    platform::GameObject* unitPos = nullptr;     // the parking places, shown once built
    platform::GameObject* buildPlace = nullptr;  // shown until built
    platform::Text* priseText = nullptr;         // coins still due
    PadFill* padFill = nullptr;                  // the share paid, on the build place
    std::string barrackName;                     // names the save file; unique per barrack
    int prise = 1000;                            // the full price, coins

    platform::Event<> OnFactoryBuilded;

    int CurrentPrise() const { return currentPrise; }
    bool IsBuilded() const { return buildStats.isBuilded; }
    bool InBuildProgress() const { return onPad; }
    std::string FileName() const { return barrackName + kFileSuffix; }

    void Awake() override;
    void Start() override;
    void OnTriggerStay(platform::Collider& other) override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("factory", &BarracksBuilder::factory).Required();
        f.Field("unitPos", &BarracksBuilder::unitPos).Required();
        f.Field("buildPlace", &BarracksBuilder::buildPlace).Required();
        f.Field("priseText", &BarracksBuilder::priseText).Required();
        f.Field("padFill", &BarracksBuilder::padFill).Required();
        f.Field("barrackName", &BarracksBuilder::barrackName);
        f.Field("prise", &BarracksBuilder::prise);
    }

protected:
    void Paid(int coins) override;
    void PaidInFull() override;
    void WalletEmpty() override;

private:
    void Load();
    void Save();
    void ShowPrise();
    void CheckIfBuilded();

    int currentPrise = 0;
    LootCollectionArea* collectionArea = nullptr;
    UnitFactory* unitFactory = nullptr;
    BarracksBuildStats buildStats;
};

}  // namespace game
