#pragma once

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"

namespace platform {

// The running components of one type in the current engine, in the order they started running,
// for lookups such as "the main camera" that must never see another engine's objects. A
// component joins in OnEnable and leaves in OnDisable; both run inside its own engine, so the
// current engine is the one it belongs to. The set is the engine's own (made on first use) and
// goes with it; with no engine there is none: joining and leaving do nothing, the list is empty.
template <class T>
class RunningSet {
public:
    static void Join(T* part) {
        if (RunningSet* s = OfCurrent()) s->items.push_back(part);
    }
    static void Leave(T* part) {
        if (RunningSet* s = OfCurrent()) std::erase(s->items, part);
    }
    static const std::vector<T*>& List() {
        static const std::vector<T*> none;
        const RunningSet* s = OfCurrent();
        return s ? s->items : none;
    }

private:
    static RunningSet* OfCurrent() {
        Engine* e = Engine::Current();
        return e ? &e->ServiceOrOwn<RunningSet>() : nullptr;
    }
    std::vector<T*> items;
};

}  // namespace platform
