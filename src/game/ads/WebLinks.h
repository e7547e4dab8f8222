#pragma once

#include <string>

#include "platform/data/Reflection.h"

namespace game {

// The web addresses the game opens in the browser (data/ui/links.json): the privacy policy,
// which both the privacy and the terms buttons open, and the game's store page.
class WebLinks : public platform::DataAsset {
public:
    std::string privacyPolicy;
    std::string store;

    template <class F>
    static void Reflect(F& f) {
        f.Field("privacyPolicy", &WebLinks::privacyPolicy);
        f.Field("store", &WebLinks::store);
    }
};

}  // namespace game
