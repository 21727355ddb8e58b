// The built-in functions: names, ids (-1 to -68), argument limits and result
// kinds, and the lookup that puts user-defined functions first.
#pragma once

#include <string_view>

#include "report/udf.h"

namespace quarnel {

// Built-in ids; a function id is the negative of these. User-defined functions
// have ids 0, 1, ... (their position in the UDFList).
enum class Builtin : int {
    SUM = 1,
    CTN,
    CTS,
    VAR,
    SET,
    IF,
    WHILE,
    ELSIF,
    IIF,
    TRIM,
    MID,
    SUBSTR,
    COPY,
    UPPER,
    LOWER,
    STR,
    VAL,
    POS,
    EOF_,
    BOF_,
    NEXT,
    Bracket,
    PRIOR,
    FIRST,
    LAST,
    INT,
    FRAC,
    ROUND,
    NOW,
    DATE,
    TIME,
    DATETOSTR,
    DATETIMETOSTR,
    TIMETOSTR,
    STRTODATE,
    STRTODATETIME,
    STRTOTIME,
    YEAR,
    MONTH,
    DAY,
    SYEAR,
    SMONTH,
    SDAY,
    DTOS,
    STOD,
    FORMATFLOAT,
    POWER,
    INTPOWER,
    SYS_AND,
    SYS_OR,
    SYS_NOT,
    SYS_EQ,
    SYS_NOTEQ,
    SYS_LT,
    SYS_LTEQ,
    SYS_GT,
    SYS_GTEQ,
    SYS_ADD,
    SYS_SUB,
    SYS_MULT,
    SYS_DIV,
    SYS_PERCENT,
    SYS_UMINUS,
    SYS_UPLUS,
    SYS_LET,
    SYS_IIF_TEST,
    SYS_IIF_TRUE,
    SYS_IIF_FALSE,
};
constexpr int kBuiltinCount = 68;

constexpr int builtinId(Builtin b) {
    return -static_cast<int>(b);
}
constexpr bool isBuiltinId(int id) {
    return id <= -1 && id >= -kBuiltinCount;
}
constexpr Builtin builtinOf(int id) {
    return static_cast<Builtin>(-id);
}

struct BuiltinInfo {
    const char* name;
    int argMin;
    int argMax;
    TRwUDFResultType result;
};
const BuiltinInfo& builtinInfo(Builtin b);

// Resolves function names against a report's UDF list (first) and the built-ins.
class FunctionTable {
public:
    explicit FunctionTable(const TRwUDFList* udfs) : udfs_(udfs) {}
    // False when the name is unknown.
    bool FindFunction(std::string_view name, int& id) const;
    int ArgMin(int id) const;
    int ArgMax(int id) const;
    TRwUDFResultType ResultKind(int id) const;
    std::string name(int id) const;
    const TRwUDF* udf(int id) const;

private:
    const TRwUDFList* udfs_;
};

}  // namespace quarnel
