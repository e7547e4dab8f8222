/*
 * Lets the player change the consent answer from within a level and shows the one in force. The
 * status line is always read back from the stored preference, so it is refreshed at start, after a
 * choice and on a change of language.
 */
#include "game/ads/GDPRPanel.h"

#include "game/flow/Game_UI.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/StringTable.h"

namespace game {

void GDPRPanel::Awake() {
    privacyPolicyButton->onClick.Subscribe(this, &GDPRPanel::OpenPrivacyPolicy);
    termsOfServiceButton->onClick.Subscribe(this, &GDPRPanel::OpenTermsOfService);
    acceptButton->onClick.Subscribe(this, &GDPRPanel::Accept);
    declineButton->onClick.Subscribe(this, &GDPRPanel::Decline);
    ShowStatus();
    if (platform::StringTable* strings = platform::CurrentStringTable())
        strings->onLanguageChanged.Subscribe(this, &GDPRPanel::ShowStatus);
}

void GDPRPanel::Choose(bool accepted) {
    GDPRManager::Answer(accepted);
    // Must follow Answer, since it reads the preference written there.
    ShowStatus();
    if (Game_UI* ui = Game_UI::Instance()) ui->OpenWindow(WindowType::Settings);
}

void GDPRPanel::ShowStatus() {
    // Only a positive value reads as on: both -1 (declined) and 0 (unanswered) show as off.
    const bool on = platform::PlayerPrefs::GetInt(GDPRManager::GDPR_SAVE, 0) > 0;
    statusText->text = platform::Tr(on ? "privacy.status_on" : "privacy.status_off");
}

}  // namespace game
