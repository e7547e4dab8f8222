/*
 * Asks the player for consent to personalised ads and keeps the answer in one integer preference,
 * whose sign carries the meaning. Awake either leaves the panel alone or wires its buttons and
 * shows it; accept and decline both end in Leave, which hides the panel, records the answer and
 * lets the boot go on. Answer and the page openers need no panel instance, so other windows can
 * call them.
 */
#include "game/ads/GDPRManager.h"

#include "game/flow/GameStarter.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/AdService.h"
#include "platform/services/Browser.h"
#include "platform/storage/PlayerPrefs.h"

namespace game {

void OpenWebPage(const std::string& url) {
    if (auto* browser = platform::Engine::CurrentService<platform::Browser>())
        browser->OpenUrl(url);
    else
        platform::Log::Warning("No browser to open " + url);
}

void OpenPrivacyPolicyPage(const WebLinks& links) {
    OpenWebPage(links.privacyPolicy);
}

bool GDPRManager::IsAcceptGDPR() const {
    return platform::PlayerPrefs::GetInt(GDPR_SAVE, 0) > 0;
}

// Differs from IsAcceptGDPR on a refusal: a stored -1 counts as answered but not as accepted.
bool GDPRManager::IsAnswered() {
    return platform::PlayerPrefs::GetInt(GDPR_SAVE, 0) != 0;
}

void GDPRManager::Answer(bool accepted) {
    // Without an ad service the answer is still stored below.
    if (auto* ads = platform::Engine::Current()->Service<platform::AdService>())
        ads->SetUserConsent(accepted);
    platform::PlayerPrefs::SetInt(GDPR_SAVE, accepted ? 1 : -1);
    platform::Log::Info(accepted ? "Consent: accepted"
                                 : "Consent: declined; ads are not personalised");
}

void GDPRManager::Awake() {
    // With an answer on record no button is subscribed and the panel is not raised.
    if (IsAnswered()) return;
    privacyPolicyButton->onClick.Subscribe(this, &GDPRManager::ShowPrivacyPolicy);
    termsButton->onClick.Subscribe(this, &GDPRManager::ShowTermsOfService);
    acceptButton->onClick.Subscribe(this, &GDPRManager::AcceptGDPR);
    declineButton->onClick.Subscribe(this, &GDPRManager::DeclineGDPR);
    ShowPanel(1, true);
}

void GDPRManager::ShowPanel(float alpha, bool flag) {
    canvasGroup->alpha = alpha;
    canvasGroup->interactable = flag;
    canvasGroup->blocksRaycasts = flag;
}

void GDPRManager::Save() {
    platform::PlayerPrefs::SetInt(GDPR_SAVE, 1);
}

void GDPRManager::ShowPrivacyPolicy() {
    OpenPrivacyPolicyPage(*links);
}
void GDPRManager::ShowTermsOfService() {
    OpenPrivacyPolicyPage(*links);
}

void GDPRManager::AcceptGDPR() {
    Leave(true);
}

void GDPRManager::DeclineGDPR() {
    Leave(false);
}

void GDPRManager::Leave(bool accepted) {
    // The answer is stored before the scene loads, so code there that reads the preference finds
    // it.
    ShowPanel(0, false);
    Answer(accepted);
    gameStarter->LoadScene();
}

}  // namespace game
