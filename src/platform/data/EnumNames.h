#pragma once

#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

// The names data files may use for the values of an enumeration. Specialize it beside the
// enumeration, naming every value once:
//   template <>
//   struct platform::EnumNames<Side> {
//       static constexpr platform::EnumName<Side> list[] = {{"Friend", Side::Friend}, ...};
//   };
// A field of a named enumeration reads a name or, for files written before names, one of the
// values' numbers; anything else fails with the list of names. Names are case-sensitive.
template <class E>
struct EnumName {
    const char* name;
    E value;
};
template <class E>
struct EnumNames;
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    std::size(EnumNames<E>::list);
};

// "\"A\", \"B\", \"C\"": for messages.
template <NamedEnum E>
std::string EnumNameList() {
    std::string out;
    for (const auto& n : EnumNames<E>::list) {
        if (!out.empty()) out += ", ";
        out += '"';
        out += n.name;
        out += '"';
    }
    return out;
}

// The name of a value; nullptr for a value without one.
template <NamedEnum E>
const char* EnumToName(E v) {
    for (const auto& n : EnumNames<E>::list)
        if (n.value == v) return n.name;
    return nullptr;
}

// False, `out` untouched, for a text that names no value.
template <NamedEnum E>
bool EnumFromName(std::string_view name, E* out) {
    for (const auto& n : EnumNames<E>::list)
        if (name == n.name) {
            *out = n.value;
            return true;
        }
    return false;
}

}  // namespace platform
