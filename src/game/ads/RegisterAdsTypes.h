#pragma once

namespace platform {
class TypeRegistry;
}

namespace game {

// The ad entry point, the banner, the consent panel, the privacy window and the rate-us panel.
void RegisterAdsTypes(platform::TypeRegistry& registry);

}  // namespace game
