#pragma once

#include <string>

#include "game/ads/WebLinks.h"
#include "game/flow/GameStarter.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace game {

// The consent panel of the boot scene. On the first run it shows and holds the boot until the
// player accepts or declines; afterwards it never shows again (the settings' privacy window
// changes the answer). "GDPR Accept" is 1 after accepting, -1 after declining, 0 or absent while
// unanswered. Declined, the game plays the same with ads that are not personalised.
// Listens for its life (from Awake), its privacy, terms, accept and decline buttons.
class GDPRManager : public platform::Behaviour {
public:
    static constexpr const char* GDPR_SAVE = GameStarter::GDPR_SAVE;

    platform::Button* privacyPolicyButton = nullptr;
    platform::Button* termsButton = nullptr;
    platform::Button* acceptButton = nullptr;
    platform::Button* declineButton = nullptr;
    platform::CanvasGroup* canvasGroup = nullptr;
    GameStarter* gameStarter = nullptr;
    const WebLinks* links = nullptr;  // both link buttons open its privacy-policy page

    bool IsAcceptGDPR() const;
    // Accepted or declined: the panel is not asked again.
    static bool IsAnswered();
    void ShowPanel(float _alpha, bool _flag);
    void Save();
    // Records the player's answer: the ad service's consent flag and the preference.
    static void Answer(bool accepted);

    void Awake() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("privacyPolicyButton", &GDPRManager::privacyPolicyButton).Required();
        f.Field("termsButton", &GDPRManager::termsButton).Required();
        f.Field("acceptButton", &GDPRManager::acceptButton).Required();
        f.Field("declineButton", &GDPRManager::declineButton).Required();
        f.Field("canvasGroup", &GDPRManager::canvasGroup).Required();
        f.Field("gameStarter", &GDPRManager::gameStarter).Required();
        f.Field("links", &GDPRManager::links).Required();
    }

private:
    void ShowPrivacyPolicy();
    void ShowTermsOfService();
    void AcceptGDPR();
    void DeclineGDPR();
    void Leave(bool accepted);
};

// Opens a web page through the platform browser.
void OpenWebPage(const std::string& url);
// Opens the privacy-policy page of `links`.
void OpenPrivacyPolicyPage(const WebLinks& links);

}  // namespace game
