#pragma once

#include <string>

#include "game/ads/GDPRManager.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Button.h"

namespace game {

// The privacy window of a level, reached from the settings window: the same links again; its
// accept button goes back to the settings and stores nothing.
// Listens for its life (from Awake), its privacy, terms and accept buttons.
class GDPRPanel : public platform::Behaviour {
public:
    platform::Button* privacyPolicyButton = nullptr;
    platform::Button* termsOfServiceButton = nullptr;
    platform::Button* acceptButton = nullptr;
    std::string PRIVACY_POLICY = GDPRManager::kDefaultPrivacyPolicy;
    std::string TERMS_OF_SERVICE = GDPRManager::kDefaultPrivacyPolicy;

    void Awake() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("privacyPolicyButton", &GDPRPanel::privacyPolicyButton).Required();
        f.Field("termsOfServiceButton", &GDPRPanel::termsOfServiceButton).Required();
        f.Field("acceptButton", &GDPRPanel::acceptButton).Required();
        f.Field("PRIVACY_POLICY", &GDPRPanel::PRIVACY_POLICY);
        f.Field("TERMS_OF_SERVICE", &GDPRPanel::TERMS_OF_SERVICE);
    }

private:
    void OpenPrivacyPolicy() { OpenWebPage(PRIVACY_POLICY); }
    void OpenTermsOfService() { OpenWebPage(TERMS_OF_SERVICE); }
    void Accept();
};

}  // namespace game
