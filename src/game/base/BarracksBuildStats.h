#pragma once

#include <cstdint>
#include <string>

namespace game {

// A barrack's construction, saved whole in "<barrackName>_BarrackPrise.json" on every payment.
struct BarracksBuildStats {
    int32_t _prise = 0;        // coins still due
    std::string _barrackName;  // the save file's name
    bool isBuilded = false;

    template <class F>
    static void Reflect(F& f) {
        f.Field("_prise", &BarracksBuildStats::_prise);
        f.Field("_barrackName", &BarracksBuildStats::_barrackName);
        f.Field("isBuilded", &BarracksBuildStats::isBuilded);
    }
};

}  // namespace game
