// Entries of the evaluation stack and their readings as values: report
// variable references, temporary values, dataset fields and empty entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/dataset.h"
#include "report/variables.h"

namespace quarnel {

class TRwBaseReport;

struct EvalEntry {
    enum class Type : std::uint8_t { Empty, Reference, Temporary, Field, Stream };
    Type type = Type::Empty;
    std::string text;  // Reference: the variable name; Temporary: the stored text; Stream: bytes
    VarKind kind = VarKind::Unknown;  // Temporary
    Field* field = nullptr;           // Field
    Dataset* dataset = nullptr;       // Field: its dataset (for the end test)

    static EvalEntry reference(std::string name) {
        return {Type::Reference, std::move(name), VarKind::Unknown, nullptr, nullptr};
    }
    static EvalEntry temporary(std::string stored, VarKind kind) {
        return {Type::Temporary, std::move(stored), kind, nullptr, nullptr};
    }
    static EvalEntry ofField(Field* field, Dataset* dataset) {
        return {Type::Field, {}, VarKind::Unknown, field, dataset};
    }
    bool isValue() const {
        return type == Type::Reference || type == Type::Temporary || type == Type::Field;
    }
    bool fieldAtEnd() const { return type == Type::Field && dataset && dataset->eof(); }
};

// The value kind of a field's data type.
VarKind fieldVarKind(FieldKind kind);

// Reads entries the way report variables read.
class EvalValues {
public:
    explicit EvalValues(TRwBaseReport& report);

    TRwBaseReport& report() const { return report_; }
    const FormatSettings& settings() const;
    const VarTexts& texts() const;

    VarKind kind(const EvalEntry& e) const;
    // The stored form ("." numbers, braces dates, TrueValue booleans).
    std::string stored(const EvalEntry& e) const;
    // The display text (AsString).
    std::string text(const EvalEntry& e) const;
    double number(const EvalEntry& e) const;
    long long integer(const EvalEntry& e) const;
    bool boolean(const EvalEntry& e) const;
    DateTime dateTime(const EvalEntry& e) const;

    EvalEntry number(double value) const;
    EvalEntry string(std::string value) const;
    EvalEntry boolean(bool value) const;
    EvalEntry dateTime(DateTime value) const;

    // Writes a value into a report variable, keeping the value's kind.
    void assign(std::string_view name, const EvalEntry& value) const;

private:
    TRwBaseReport& report_;
};

}  // namespace quarnel
