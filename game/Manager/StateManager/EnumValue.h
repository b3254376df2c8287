#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>

// A value of any enumeration type, kept with its type so that equal numbers
// of two enumerations stay different keys.
struct EnumValue {
    std::type_index type = typeid(void);
    int64_t value = 0;

    template <class E>
    static EnumValue Of(E e) {
        static_assert(std::is_enum_v<E>);
        return EnumValue{typeid(E), static_cast<int64_t>(e)};
    }
    bool IsSet() const { return type != typeid(void); }
    // The identifier as the type registry knows it ("Intro"), else the number.
    std::string Name() const;

    bool operator==(const EnumValue&) const = default;
    bool operator<(const EnumValue& o) const { return type != o.type ? type < o.type : value < o.value; }
};
