// A MySQL or MariaDB result read from the server row by row, over the client
// library's unbuffered reads: Qt's driver would store the whole result in
// memory before handing over its first row.
#pragma once

#include <mysql.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/value.h"
#include "data/forward_dataset.h"
#include "data/mysql_columns.h"

namespace quarnel {

class MySqlRows : public RowBatchSource {
public:
    struct Hooks {
        // The text a failure shows (the server's message without secrets).
        std::function<std::string(std::string_view)> describe;
        // Stops the statement on the server, from another connection.
        std::function<void()> stop;
        // Whether the connection the rows come over is still open: a session
        // closed before its result lets go of the connection under it.
        std::function<bool()> connected;
    };

    // Runs sql on the connection: as a prepared statement when values are
    // given, one for each "?" in order.
    MySqlRows(MYSQL* mysql, std::string_view sql, const std::vector<Value>& values, Hooks hooks);
    // A result left unread is stopped on the server first: freeing it reads
    // every row the server still has to send.
    ~MySqlRows() override;
    MySqlRows(const MySqlRows&) = delete;
    MySqlRows& operator=(const MySqlRows&) = delete;

    // False for a statement without a result (an UPDATE, a SET).
    bool hasResult() const { return columnCount_ > 0; }
    std::vector<FieldDef> fieldDefs() const;
    const std::vector<NamedColumnOrigin>& origins() const { return origins_; }

    bool fill(MemoryDataset& batch) override;

private:
    void runPlain(std::string_view sql);
    void runPrepared(std::string_view sql, const std::vector<Value>& values);
    void describeColumns(MYSQL_FIELD* fields, unsigned count);
    bool fetchPlain(MemoryDataset& batch);
    bool fetchPrepared(MemoryDataset& batch);
    // Appends a row whose cells' bytes cellBytes(column) gives (nullopt: NULL).
    template <typename CellBytes>
    void storeRow(MemoryDataset& batch, CellBytes cellBytes);
    void release();
    bool connected() const { return !hooks_.connected || hooks_.connected(); }
    [[noreturn]] void fail(const char* message) const;
    [[noreturn]] void failStatement() const;

    MYSQL* mysql_;
    Hooks hooks_;
    MYSQL_RES* result_ = nullptr;  // of a plain statement, or a prepared one's columns
    MYSQL_STMT* statement_ = nullptr;
    unsigned columnCount_ = 0;
    std::vector<MySqlColumn> columns_;
    std::vector<NamedColumnOrigin> origins_;
    // A prepared statement's cells, each read as text into a buffer that
    // grows to the longest value and is then reused.
    std::vector<MYSQL_BIND> cells_;
    std::vector<std::vector<char>> buffers_;
    std::vector<unsigned long> lengths_;
    std::vector<my_bool> nulls_, truncated_;
    std::int64_t rows_ = 0;
    bool done_ = true;
    std::string laterError_;  // of a statement after the result
};

}  // namespace quarnel
