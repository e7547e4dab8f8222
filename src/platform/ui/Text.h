#pragma once

#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace platform {

// A text label. With a `key`, its words come from the string table (StringTable) when it is
// created and again at every change of language; `text` as authored stays when the table has
// no such key or there is no table. Labels whose code formats numbers into them leave `key`
// empty and set `text` themselves.
// Listens for its life (from Awake), with a key, to the string table's change of language.
class Text : public Behaviour {
public:
    std::string text;
    std::string key;
    float fontSize = 36;  // pixels at the reference screen height of 1280
    Vector4 color{1, 1, 1, 1};

    void Awake() override;

    template <class F>
    static void Reflect(F& f) {
        f.Field("text", &Text::text);
        f.Field("key", &Text::key);
        f.Field("fontSize", &Text::fontSize);
        f.Field("color", &Text::color);
    }

private:
    void Translate();
};

}  // namespace platform
