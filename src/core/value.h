// A typed value as data access and the layers above exchange it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "datetime.h"

namespace quarnel {

// The enumerators follow the variant's alternatives in the same order, so kind() casts the
// variant's index directly; reordering either one without the other changes what kind() reports.
enum class ValueKind { Unknown, Null, String, Number, Boolean, DateTime, Bytes };

// Bytes are held in a std::string; the wrapper keeps them apart from text.
struct Bytes {
    std::string data;
    friend bool operator==(const Bytes&, const Bytes&) = default;
};

class Value {
public:
    // Unknown is the default and differs from null: isNull() is false for it, and it equals only
    // another unknown value.
    Value() = default;  // unknown
    static Value null() { return Value(Null{}); }
    Value(std::string text) : v_(std::move(text)) {}
    Value(const char* text) : v_(std::string(text)) {}
    Value(double number) : v_(number) {}
    Value(int number) : v_(static_cast<double>(number)) {}
    Value(long long number) : v_(static_cast<double>(number)) {}
    Value(bool flag) : v_(flag) {}
    Value(DateTime when) : v_(when) {}
    Value(Bytes bytes) : v_(std::move(bytes)) {}

    ValueKind kind() const { return static_cast<ValueKind>(v_.index()); }
    bool isNull() const { return kind() == ValueKind::Null; }
    bool isUnknown() const { return kind() == ValueKind::Unknown; }

    // Each accessor throws std::bad_variant_access when the value holds another kind, so check
    // kind() first; equality compares the kind before the content, so Number 1 never equals String
    // "1".
    const std::string& text() const { return std::get<std::string>(v_); }
    double number() const { return std::get<double>(v_); }
    bool boolean() const { return std::get<bool>(v_); }
    DateTime dateTime() const { return std::get<DateTime>(v_); }
    const Bytes& bytes() const { return std::get<Bytes>(v_); }

    friend bool operator==(const Value&, const Value&) = default;

private:
    struct Null {
        friend bool operator==(Null, Null) { return true; }
    };
    struct Unknown {
        friend bool operator==(Unknown, Unknown) { return true; }
    };
    explicit Value(Null n) : v_(n) {}
    // Order follows ValueKind.
    std::variant<Unknown, Null, std::string, double, bool, DateTime, Bytes> v_;
};

}  // namespace quarnel
