#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "platform/core/Behaviour.h"

namespace platform {

class GameObject;

// The methods animation events may call, by name, for each behaviour type. Entries are keyed by
// the exact dynamic type, so a subclass registers its own (it may pass a base class's method):
//   AnimationEvents::Register<SoldierBot>("Shoot", &SoldierBot::Shoot);
// Registration allocates; sending does not.
class AnimationEvents {
public:
    // Registering a type's name again replaces the method. The method takes no arguments; what
    // it returns is dropped.
    template <class T, class Method>
    static void Register(std::string function, Method method) {
        static_assert(std::is_base_of_v<Behaviour, T>, "events call methods of behaviours");
        static_assert(std::is_invocable_v<Method, T&>, "an event method takes no arguments");
        Add(typeid(T), std::move(function),
            [method](Behaviour& b) { std::invoke(method, static_cast<T&>(b)); });
    }

    // Calls the method registered as `function` on every running behaviour of `object` (not
    // its children), in component order. A behaviour that an earlier call stopped is skipped.
    // Returns how many methods ran.
    static int Send(GameObject& object, std::string_view function);

private:
    static void Add(std::type_index type, std::string function,
                    std::function<void(Behaviour&)> call);
};

}  // namespace platform
