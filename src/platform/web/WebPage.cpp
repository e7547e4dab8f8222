#include "platform/web/WebPage.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <algorithm>

// clang-format off
// The page script (web/index.html) defines Module.tankData.changed(); under node the data
// folder is the host's own and nothing needs writing back.
EM_JS(int, tank_web_online, (), {
    if (typeof process === 'object' && process.versions && process.versions.node) {
        var nets = require('os').networkInterfaces();
        for (var name in nets)
            for (var i = 0; i < nets[name].length; ++i)
                if (!nets[name][i].internal) return 1;
        return 0;
    }
    return (typeof navigator === 'object' && navigator.onLine === false) ? 0 : 1;
});
EM_JS(void, tank_web_data_changed, (), {
    if (Module.tankData && Module.tankData.changed) Module.tankData.changed();
});
EM_JS(void, tank_web_vibrate, (int ms), {
    if (typeof navigator === 'object' && navigator.vibrate) navigator.vibrate(ms);
});
// clang-format on

namespace platform::web {

bool IsWebBuild() {
    return true;
}
bool IsOnline() {
    return tank_web_online() != 0;
}
void DataChanged() {
    tank_web_data_changed();
}
void Vibrate(float seconds) {
    tank_web_vibrate(static_cast<int>(std::clamp(seconds, 0.0f, 5.0f) * 1000 + 0.5f));
}

}  // namespace platform::web

#else

namespace platform::web {

bool IsWebBuild() {
    return false;
}
bool IsOnline() {
    return false;
}
void DataChanged() {}
void Vibrate(float) {}

}  // namespace platform::web

#endif
