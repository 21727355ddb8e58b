// Connection strings and SQL parameter texts come from users and stored
// catalogues. The input is read both ways; the checks are round trips that
// must hold for any text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/connection_string.h"
#include "data/data_error.h"
#include "data/provider.h"
#include "data/server_login.h"
#include "data/sql_parameters.h"

namespace {

// Aborts so the fuzzer records the input as a failure.
void require(bool condition) {
    if (!condition) std::abort();
}

// Parsing the printed form of a parse must give back the same keys and values in the same order.
void checkConnectionString(std::string_view text) {
    using quarnel::ConnectionString;
    ConnectionString cs = ConnectionString::parse(text);
    ConnectionString again = ConnectionString::parse(cs.toString());
    require(again.pairs().size() == cs.pairs().size());
    for (std::size_t i = 0; i < cs.pairs().size(); ++i) {
        require(again.pairs()[i].key == cs.pairs()[i].key);
        require(again.pairs()[i].value == cs.pairs()[i].value);
    }
    // The masked text must parse to as many pairs as the original, with every secret key showing
    // exactly "***".
    ConnectionString masked = ConnectionString::parse(cs.masked());
    require(masked.pairs().size() == cs.pairs().size());
    for (const ConnectionString::Pair& pair : masked.pairs()) {
        if (ConnectionString::isSecretKey(pair.key)) require(pair.value == "***");
    }
    // Texts these calls reject end in a DataError, which is ignored; only crashes or aborts count.
    try {
        quarnel::ProviderChoice choice = quarnel::chooseProvider(cs);
        if (choice.backend == quarnel::Backend::ODBC) {
            ConnectionString odbc =
                ConnectionString::parse(quarnel::odbcConnectionString(cs, choice));
            (void)odbc;
        }
        quarnel::serverLogin(cs);
    } catch (const quarnel::DataError&) {
    }
}

void checkParameters(std::string_view sql) {
    auto refs = quarnel::findSqlParameters(sql);
    std::size_t previousEnd = 0;
    // References must come in order without overlap. Each must start with ':' followed directly by
    // its name, so its length is the name's length plus one.
    for (const auto& ref : refs) {
        require(ref.offset >= previousEnd && ref.offset + ref.length <= sql.size());
        require(sql[ref.offset] == ':' && sql.substr(ref.offset + 1, ref.length - 1) == ref.name);
        previousEnd = ref.offset + ref.length;
    }
    auto names = quarnel::sqlParameterNames(sql);
    // Each reference becomes "?" plus its position counted from 1; the third becomes "?3".
    std::string replaced = quarnel::replaceSqlParameters(
        sql, refs, names, [](std::size_t index) { return "?" + std::to_string(index + 1); });
    // Placeholders hold no ":" so nothing is left to find.
    require(quarnel::findSqlParameters(replaced).size() <= refs.size());
}

}  // namespace

// The same bytes serve as both a connection string and an SQL text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    checkConnectionString(text);
    checkParameters(text);
    return 0;
}
