#pragma once

#include <string>

#include "platform/data/Reflection.h"

namespace game {

// One level description; the analytics events carry it.
class LevelData : public platform::DataAsset {
public:
    std::string mapName;
    std::string difficult;
    std::string levelType;

    template <class F>
    static void Reflect(F& f) {
        f.Field("mapName", &LevelData::mapName);
        f.Field("difficult", &LevelData::difficult);
        f.Field("levelType", &LevelData::levelType);
    }
};

}  // namespace game
