/*
 * Asks for consent and remembers it as a number in PlayerPrefs, where anything above 0 counts as
 * accepted. Awake wires the buttons and shows the panel only while that is not so. Accepting
 * informs the ad service, hides the panel, stores the answer and then lets gameStarter load the
 * scene.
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
    platform::Engine* e = platform::Engine::Current();
    // A missing engine is treated like a missing browser: the request ends in a warning.
    if (auto* browser = e ? e->Service<platform::Browser>() : nullptr)
        browser->OpenUrl(url);
    else
        platform::Log::Warning("No browser to open " + url);
}

bool GDPRManager::IsAcceptGDPR() const {
    return platform::PlayerPrefs::GetInt(GDPR_SAVE, 0) > 0;
}

void GDPRManager::Awake() {
    if (IsAcceptGDPR()) return;
    if (privacyPolicyButton)
        privacyPolicyButton->onClick.Subscribe(this, &GDPRManager::ShowPrivacyPolicy);
    if (termsButton) termsButton->onClick.Subscribe(this, &GDPRManager::ShowTermsOfService);
    if (acceptButton) acceptButton->onClick.Subscribe(this, &GDPRManager::AcceptGDPR);
    ShowPanel(1, true);
}

void GDPRManager::ShowPanel(float alpha, bool flag) {
    if (!canvasGroup) return;
    // Alpha only changes how the panel looks; the two flags change with it so that an invisible
    // panel does not swallow taps.
    canvasGroup->alpha = alpha;
    canvasGroup->interactable = flag;
    canvasGroup->blocksRaycasts = flag;
}

void GDPRManager::Save() {
    platform::PlayerPrefs::SetInt(GDPR_SAVE, 1);
}

void GDPRManager::ShowPrivacyPolicy() {
    OpenWebPage(PRIVACY_POLICY);
}
void GDPRManager::ShowTermsOfService() {
    OpenWebPage(TERMS_OF_SERVICE);
}

void GDPRManager::AcceptGDPR() {
    if (auto* ads = platform::Engine::Current()->Service<platform::AdService>())
        ads->SetUserConsent(true);
    ShowPanel(0, false);
    // Stored before the load is requested, so the answer is already in place when LoadScene runs.
    Save();
    if (gameStarter) gameStarter->LoadScene();
}

}  // namespace game
