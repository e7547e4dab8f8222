#pragma once

#include <string>

#include "game/flow/GameStarter.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace game {

// The consent panel of the boot scene. On the first run it shows and holds the boot until the
// player accepts; afterwards it never shows again.
// Listens for its life (from Awake), its privacy, terms and accept buttons.
class GDPRManager : public platform::Behaviour {
public:
    static constexpr const char* GDPR_SAVE = GameStarter::GDPR_SAVE;
    static constexpr const char* kDefaultPrivacyPolicy = "https://tankstudio.games/privacy-policy";

    platform::Button* privacyPolicyButton = nullptr;
    platform::Button* termsButton = nullptr;
    platform::Button* acceptButton = nullptr;
    platform::CanvasGroup* canvasGroup = nullptr;
    GameStarter* gameStarter = nullptr;
    // Both link buttons open the privacy-policy page.
    std::string PRIVACY_POLICY = kDefaultPrivacyPolicy;
    std::string TERMS_OF_SERVICE = kDefaultPrivacyPolicy;

    bool IsAcceptGDPR() const;
    void ShowPanel(float _alpha, bool _flag);
    void Save();

    void Awake() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("privacyPolicyButton", &GDPRManager::privacyPolicyButton);
        f.Field("termsButton", &GDPRManager::termsButton);
        f.Field("acceptButton", &GDPRManager::acceptButton);
        f.Field("canvasGroup", &GDPRManager::canvasGroup);
        f.Field("gameStarter", &GDPRManager::gameStarter);
        f.Field("PRIVACY_POLICY", &GDPRManager::PRIVACY_POLICY);
        f.Field("TERMS_OF_SERVICE", &GDPRManager::TERMS_OF_SERVICE);
    }

private:
    void ShowPrivacyPolicy();
    void ShowTermsOfService();
    void AcceptGDPR();
};

// Opens a web page through the platform browser.
void OpenWebPage(const std::string& url);

}  // namespace game
