// A small set of enumerators, the platform's "set of" type: one bit per member.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace quarnel {

// Each enumerator value of E is a bit position in one 64-bit word, so the values must be in 0..63.
template <typename E>
class EnumSet {
public:
    constexpr EnumSet() = default;
    constexpr EnumSet(std::initializer_list<E> members) {
        for (E m : members) include(m);
    }
    // Takes raw bits without checking them; for example, 0b101 holds the enumerators with values 0
    // and 2.
    static constexpr EnumSet fromBits(std::uint64_t bits) {
        EnumSet s;
        s.bits_ = bits;
        return s;
    }

    constexpr bool contains(E m) const { return (bits_ & bit(m)) != 0; }
    constexpr void include(E m) { bits_ |= bit(m); }
    constexpr void exclude(E m) { bits_ &= ~bit(m); }
    constexpr void set(E m, bool on) { on ? include(m) : exclude(m); }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr std::uint64_t bits() const { return bits_; }
    // Two sets are equal when their bit words are equal.
    friend constexpr bool operator==(EnumSet, EnumSet) = default;

private:
    // For example, xoRowNumbers has value 4, so its bit is 1 << 4 = 16.
    static constexpr std::uint64_t bit(E m) { return std::uint64_t{1} << static_cast<unsigned>(m); }
    std::uint64_t bits_ = 0;
};

}  // namespace quarnel
