#pragma once

#include <string>

#include "game/ads/GDPRManager.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

// The privacy window of a level, reached from the settings window: the same links again, the
// answer to the consent question as it stands, and the way to change it. Accept and decline
// both store the new answer and go back to the settings (the game stays paused).
// Listens for its life (from Awake), its privacy, terms, accept and decline buttons, and the
// string table's change of language.
class GDPRPanel : public platform::Behaviour {
public:
    platform::Button* privacyPolicyButton = nullptr;
    platform::Button* termsOfServiceButton = nullptr;
    platform::Button* acceptButton = nullptr;
    platform::Button* declineButton = nullptr;
    platform::Text* statusText = nullptr;  // "Personalised ads: ON" or "OFF"
    const WebLinks* links = nullptr;

    void Awake() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("privacyPolicyButton", &GDPRPanel::privacyPolicyButton).Required();
        f.Field("termsOfServiceButton", &GDPRPanel::termsOfServiceButton).Required();
        f.Field("acceptButton", &GDPRPanel::acceptButton).Required();
        f.Field("declineButton", &GDPRPanel::declineButton).Required();
        f.Field("statusText", &GDPRPanel::statusText).Required();
        f.Field("links", &GDPRPanel::links).Required();
    }

private:
    void OpenPrivacyPolicy() { OpenPrivacyPolicyPage(*links); }
    void OpenTermsOfService() { OpenPrivacyPolicyPage(*links); }
    void Accept() { Choose(true); }
    void Decline() { Choose(false); }
    void Choose(bool accepted);
    void ShowStatus();
};

}  // namespace game
