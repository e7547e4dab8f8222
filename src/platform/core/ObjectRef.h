#pragma once

#include <memory>

#include "platform/core/GameObject.h"

namespace platform {

// Names a GameObject without owning it: Get() gives nullptr once the object is deleted (at the
// end of the frame it was destroyed in, or with its scene), so a holder that outlives what it
// points at never reads freed memory. Made from a GameObject* where one is assigned; making,
// copying and reading one allocate nothing.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* object)  // NOLINT: assigned from a plain pointer on purpose
        : object(object), life(object ? object->LifeToken() : std::weak_ptr<const bool>()) {}

    // The object, or nullptr when none was named or it is gone.
    GameObject* Get() const { return life.expired() ? nullptr : object; }

private:
    GameObject* object = nullptr;
    std::weak_ptr<const bool> life;
};

}  // namespace platform
