// The built-in function table and function lookup.
#include "report/function_table.h"

#include <string>

#include "report/text_util.h"

namespace quarnel {

namespace {

// Short aliases for the result kinds so each table row fits on one line.
constexpr TRwUDFResultType V = udfrTRwReportVariable;
constexpr TRwUDFResultType N = udfrNil;

// Rows are in Builtin order, so row i describes the built-in with enum value i + 1 and id -(i +
// 1). Adding or reordering a Builtin needs the matching row here and a new kBuiltinCount. The
// unnamed row sits at the Bracket position.
const BuiltinInfo kTable[kBuiltinCount] = {
    {"SUM", 2, 3, N},           {"CTN", 2, 3, N},
    {"CTS", 2, 3, N},           {"VAR", 1, 10000, N},
    {"SET", 2, 2, N},           {"IF", 1, 1, V},
    {"WHILE", 1, 1, V},         {"ELSIF", 1, 1, V},
    {"IIF", 3, 3, V},           {"TRIM", 1, 1, V},
    {"MID", 2, 3, V},           {"SUBSTR", 2, 3, V},
    {"COPY", 2, 3, V},          {"UPPER", 1, 1, V},
    {"LOWER", 1, 1, V},         {"STR", 1, 3, V},
    {"VAL", 1, 1, V},           {"POS", 2, 2, V},
    {"EOF", 1, 1, V},           {"BOF", 1, 1, V},
    {"NEXT", 1, 1, N},          {"", 1, 1, V},
    {"PRIOR", 1, 1, N},         {"FIRST", 1, 1, N},
    {"LAST", 1, 1, N},          {"INT", 1, 1, V},
    {"FRAC", 1, 1, V},          {"ROUND", 1, 2, V},
    {"NOW", 0, 0, V},           {"DATE", 0, 0, V},
    {"TIME", 0, 0, V},          {"DATETOSTR", 1, 1, V},
    {"DATETIMETOSTR", 1, 1, V}, {"TIMETOSTR", 1, 1, V},
    {"STRTODATE", 1, 1, V},     {"STRTODATETIME", 1, 1, V},
    {"STRTOTIME", 1, 1, V},     {"YEAR", 1, 1, V},
    {"MONTH", 1, 1, V},         {"DAY", 1, 1, V},
    {"SYEAR", 1, 1, V},         {"SMONTH", 1, 1, V},
    {"SDAY", 1, 1, V},          {"DTOS", 1, 1, V},
    {"STOD", 1, 1, V},          {"FORMATFLOAT", 2, 2, V},
    {"POWER", 2, 2, V},         {"INTPOWER", 2, 2, V},
    {"SYS_AND", 2, 2, V},       {"SYS_OR", 2, 2, V},
    {"SYS_NOT", 1, 1, V},       {"SYS_EQ", 2, 2, V},
    {"SYS_NOTEQ", 2, 2, V},     {"SYS_LT", 2, 2, V},
    {"SYS_LTEQ", 2, 2, V},      {"SYS_GT", 2, 2, V},
    {"SYS_GTEQ", 2, 2, V},      {"SYS_ADD", 2, 2, V},
    {"SYS_SUB", 2, 2, V},       {"SYS_MULT", 2, 2, V},
    {"SYS_DIV", 2, 2, V},       {"SYS_PERCENT", 2, 2, V},
    {"SYS_UMINUS", 1, 1, V},    {"SYS_UPLUS", 1, 1, V},
    {"SYS_LET", 2, 2, N},       {"SYS_IIF_TEST", 1, 1, V},
    {"SYS_IIF_TRUE", 1, 1, V},  {"SYS_IIF_FALSE", 1, 1, V},
};

}  // namespace

// The enum starts at 1, so the row is one below it: SUM (1) reads kTable[0], SYS_IIF_FALSE (68)
// reads kTable[67]. b must lie in 1..kBuiltinCount.
const BuiltinInfo& builtinInfo(Builtin b) {
    return kTable[static_cast<int>(b) - 1];
}

// The name is trimmed and upper-cased, and the UDF list is searched before the built-ins, so a
// user-defined function with a built-in's name hides it. For example, " sum" with no such UDF
// becomes "SUM", matches row 0 and gives id -1, the same as builtinId(Builtin::SUM). On false, id
// is left unchanged.
bool FunctionTable::FindFunction(std::string_view name, int& id) const {
    std::string wanted = upperText(trimmed(name));
    if (udfs_ && udfs_->count() > 0 && !wanted.empty()) {
        int index = udfs_->indexOf(wanted);
        if (index >= 0) {
            id = index;
            return true;
        }
    }
    for (int i = 0; i < kBuiltinCount; ++i) {
        if (wanted == kTable[i].name) {
            id = -(i + 1);
            return true;
        }
    }
    return false;
}

// Null for negative ids, for no list, and for ids past the list's end, so the accessors below fall
// through to the built-in table.
const TRwUDF* FunctionTable::udf(int id) const {
    return id >= 0 && udfs_ && id < udfs_->count() ? &udfs_->at(id) : nullptr;
}

// A UDF answers first. Otherwise a built-in id reads its row, for example -4 (VAR) gives 1 here
// and 10000 from ArgMax. Any other id gives 0.
int FunctionTable::ArgMin(int id) const {
    if (const TRwUDF* f = udf(id)) return f->ArgMinCount();
    return isBuiltinId(id) ? builtinInfo(builtinOf(id)).argMin : 0;
}

int FunctionTable::ArgMax(int id) const {
    if (const TRwUDF* f = udf(id)) return f->ArgMaxCount();
    return isBuiltinId(id) ? builtinInfo(builtinOf(id)).argMax : 0;
}

// Ids that are neither a UDF nor a built-in give udfrNil.
TRwUDFResultType FunctionTable::ResultKind(int id) const {
    if (const TRwUDF* f = udf(id)) return f->ResultType();
    return isBuiltinId(id) ? builtinInfo(builtinOf(id)).result : udfrNil;
}

// Unknown ids give an empty name.
std::string FunctionTable::name(int id) const {
    if (const TRwUDF* f = udf(id)) return f->Name();
    return isBuiltinId(id) ? builtinInfo(builtinOf(id)).name : "";
}

}  // namespace quarnel
