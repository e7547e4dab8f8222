#pragma once

#include <string>
#include <vector>

#include "platform/data/Reflection.h"

namespace platform {

class PhysicsSystem;

// The physics layers by name and the pairs of layers that do not touch (no contacts, no
// trigger sensing). A data asset, so the matrix is tuned, not coded.
class PhysicsLayers : public DataAsset {
public:
    struct Pair {
        std::string a;
        std::string b;
        template <class F>
        static void Reflect(F& f) {
            f.Field("a", &Pair::a);
            f.Field("b", &Pair::b);
        }
    };
    std::vector<std::string> names;  // index = layer number
    std::vector<Pair> ignore;

    int Layer(const std::string& name) const;
    // Applies the matrix; false with the unknown name when a pair names no layer.
    bool ApplyTo(PhysicsSystem& physics, std::string* error) const;

    template <class F>
    static void Reflect(F& f) {
        f.Field("names", &PhysicsLayers::names);
        f.Field("ignore", &PhysicsLayers::ignore);
    }
};

}  // namespace platform
