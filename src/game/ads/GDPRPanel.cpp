#include "game/ads/GDPRPanel.h"

#include "game/flow/Game_UI.h"

namespace game {

void GDPRPanel::Awake() {
    privacyPolicyButton->onClick.Subscribe(this, &GDPRPanel::OpenPrivacyPolicy);
    termsOfServiceButton->onClick.Subscribe(this, &GDPRPanel::OpenTermsOfService);
    acceptButton->onClick.Subscribe(this, &GDPRPanel::Accept);
}

void GDPRPanel::Accept() {
    if (Game_UI* ui = Game_UI::Instance()) ui->OpenWindow(WindowType::Settings);
}

}  // namespace game
