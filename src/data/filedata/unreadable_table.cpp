// Unreadable tables as views over a function that raises their message.
#include "data/filedata/unreadable_table.h"

#include <new>

#include "data/data_error.h"
#include "data/filedata/table_loader.h"
#include "data/quoting.h"

namespace quarnel {

namespace {

constexpr const char* kFunction = "quarnel_unreadable_file";

// Makes any query that evaluates the function fail with its argument as the message. A NULL
// argument gives an empty message, and -1 means the message runs to its terminating zero.
void raiseMessage(sqlite3_context* context, int, sqlite3_value** values) {
    const unsigned char* text = sqlite3_value_text(values[0]);
    sqlite3_result_error(context, text ? reinterpret_cast<const char*>(text) : "", -1);
}

}  // namespace

// The function is registered with the connection on every call. The view's single row calls the
// function, so every select from the table fails with the message. The message is enclosed in
// single quotes as a SQL string literal.
void addUnreadableTable(sqlite3* db, std::string_view tableName, const std::string& message) {
    sqlite3_create_function(db, kFunction, 1, SQLITE_UTF8, nullptr, raiseMessage, nullptr, nullptr);
    const std::string name = unusedTableName(db, tableName);
    const std::string sql = "CREATE VIEW " + enclose(name, '"', '"') + " AS SELECT " + kFunction +
                            "(" + enclose(message, '\'', '\'') + ") AS F1";
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

void loadFolderTable(sqlite3* db, const std::filesystem::path& file, std::string_view tableName,
                     const std::function<void()>& load) {
    const std::string fileName = file.filename().string();
    std::string message;
    try {
        // LoadInterrupted is rethrown so that a cancelled load stays cancelled. Only DataError and
        // bad_alloc turn into an unreadable table, and any other exception passes through.
        return load();
    } catch (const LoadInterrupted&) {
        throw;
    } catch (const DataError& error) {
        message = error.what();
    } catch (const std::bad_alloc&) {
        message = "memoria insufficiente per leggerlo";
    }
    // A message that already names the file, such as the fixed-length one in settingsFor, is kept
    // as it is. Any other message gets the file name in front.
    if (message.find(fileName) == std::string::npos)
        message = "Impossibile leggere il file " + fileName + ": " + message;
    addUnreadableTable(db, tableName, message);
}

}  // namespace quarnel
