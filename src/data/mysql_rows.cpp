// Plain statements are read with mysql_use_result; prepared ones are fetched
// unbuffered, every cell converted to text by the client library, so that
// both give the server's own texts to the same cell readers.
#include "data/mysql_rows.h"

#include <cmath>
#include <cstring>
#include <optional>

#include "core/datetime.h"
#include "data/data_error.h"
#include "data/read_progress.h"
#include "data/sqlite_result.h"

namespace quarnel {

namespace {

// Rows per fill() call: each fetch loop stops after this many and returns true, leaving the rest
// for the next call.
constexpr int kBatchRows = 512;
// Starting size of each prepared column's text buffer; a longer cell makes the fetch report
// MYSQL_DATA_TRUNCATED and its buffer grow.
constexpr unsigned long kFirstCellBuffer = 64;

// The parameters' values as the client library binds them; they must live
// until the statement has run.
class BoundValues {
public:
    // The three vectors are sized once, before any bind, and are never resized, so the pointers
    // each MYSQL_BIND keeps into numbers_ and times_ stay valid.
    explicit BoundValues(const std::vector<Value>& values)
        : binds_(values.size()), numbers_(values.size()), times_(values.size()) {
        for (std::size_t i = 0; i < values.size(); ++i) bind(i, values[i]);
    }
    MYSQL_BIND* binds() { return binds_.data(); }

private:
    // Zeroing the bind first leaves is_null, length and is_unsigned clear for every branch, so
    // each case sets only the buffer type, buffer and length it needs.
    void bind(std::size_t i, const Value& value) {
        MYSQL_BIND& b = binds_[i];
        std::memset(&b, 0, sizeof b);
        switch (value.kind()) {
            case ValueKind::String:
                return text(b, MYSQL_TYPE_STRING, value.text());
            case ValueKind::Bytes:
                return text(b, MYSQL_TYPE_BLOB, value.bytes().data);
            case ValueKind::Number: {
                // Whole numbers go as integers, which a key column compares exactly.
                const double number = value.number();
                // Only whole numbers below 2^53 in magnitude bind as LONGLONG, where the
                // conversion is exact. 42.0 binds as 42, while 42.5 or 1e20 stays DOUBLE.
                if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0) {
                    numbers_[i].integer = static_cast<long long>(number);
                    b.buffer_type = MYSQL_TYPE_LONGLONG;
                    b.buffer = &numbers_[i].integer;
                } else {
                    numbers_[i].real = number;
                    b.buffer_type = MYSQL_TYPE_DOUBLE;
                    b.buffer = &numbers_[i].real;
                }
                return;
            }
            case ValueKind::Boolean:
                // A boolean binds as the integer 0 or 1.
                numbers_[i].integer = value.boolean() ? 1 : 0;
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &numbers_[i].integer;
                return;
            case ValueKind::DateTime:
                return dateTime(b, times_[i], value.dateTime());
            case ValueKind::Unknown:
            case ValueKind::Null:
                // NULL and unknown values bind as MYSQL_TYPE_NULL, which needs no buffer.
                b.buffer_type = MYSQL_TYPE_NULL;
                return;
        }
    }
    static void text(MYSQL_BIND& b, enum_field_types type, const std::string& bytes) {
        b.buffer_type = type;
        b.buffer = const_cast<char*>(bytes.data());
        b.buffer_length = static_cast<unsigned long>(bytes.size());
    }
    // A value with no fractional day binds as a DATE; any other binds as a DATETIME, its
    // milliseconds turned into MYSQL_TIME's microseconds (250 ms becomes 250000).
    static void dateTime(MYSQL_BIND& b, MYSQL_TIME& time, DateTime when) {
        std::memset(&time, 0, sizeof time);
        const DateParts d = decodeDate(when);
        const TimeParts t = decodeTime(when);
        time.year = static_cast<unsigned>(d.year);
        time.month = static_cast<unsigned>(d.month);
        time.day = static_cast<unsigned>(d.day);
        const bool wholeDay = std::trunc(when.days) == when.days;
        time.time_type = wholeDay ? MYSQL_TIMESTAMP_DATE : MYSQL_TIMESTAMP_DATETIME;
        time.hour = static_cast<unsigned>(t.hour);
        time.minute = static_cast<unsigned>(t.minute);
        time.second = static_cast<unsigned>(t.second);
        time.second_part = static_cast<unsigned long>(t.millisecond) * 1000;
        b.buffer_type = wholeDay ? MYSQL_TYPE_DATE : MYSQL_TYPE_DATETIME;
        b.buffer = &time;
    }

    // One slot per parameter; only the member matching the bind's buffer type is pointed at.
    union Number {
        long long integer;
        double real;
    };
    std::vector<MYSQL_BIND> binds_;
    std::vector<Number> numbers_;
    std::vector<MYSQL_TIME> times_;
};

}  // namespace

// Either path can throw after it has taken a result or a statement. The destructor does not run
// for a constructor that throws, so release() frees them before rethrowing.
MySqlRows::MySqlRows(MYSQL* mysql, std::string_view sql, const std::vector<Value>& values,
                     Hooks hooks)
    : mysql_(mysql), hooks_(std::move(hooks)) {
    try {
        if (values.empty())
            runPlain(sql);
        else
            runPrepared(sql, values);
    } catch (...) {
        release();
        throw;
    }
}

// done_ is true after the last row, after release(), and for a statement without a result, so only
// a live, partly read result is stopped.
MySqlRows::~MySqlRows() {
    if (!done_ && hooks_.stop && connected()) hooks_.stop();
    release();
}

void MySqlRows::fail(const char* message) const {
    // The describe hook, when set, rewrites the message; otherwise the raw message is thrown.
    throw DataError(hooks_.describe ? hooks_.describe(message) : std::string(message));
}

// An unbuffered fetch leaves its error (a stop, a lost connection) on the
// connection, not on the statement.
void MySqlRows::failStatement() const {
    // Checks the statement's error first, then the connection's, and falls back to a generic
    // message when neither holds one.
    if (mysql_stmt_errno(statement_) != 0) fail(mysql_stmt_error(statement_));
    if (mysql_errno(mysql_) != 0) fail(mysql_error(mysql_));
    fail("Errore del database durante la lettura dei dati.");
}

void MySqlRows::runPlain(std::string_view sql) {
    // The length is passed, so sql need not end in a NUL.
    if (mysql_real_query(mysql_, sql.data(), static_cast<unsigned long>(sql.size())) != 0)
        fail(mysql_error(mysql_));
    result_ = mysql_use_result(mysql_);
    // A missing result set is an error only when the statement should have had columns. Otherwise
    // (an UPDATE, a SET) done_ stays true and there are no columns.
    if (!result_) {
        if (mysql_field_count(mysql_) != 0) fail(mysql_error(mysql_));
        return;
    }
    describeColumns(mysql_fetch_fields(result_), mysql_num_fields(result_));
}

void MySqlRows::runPrepared(std::string_view sql, const std::vector<Value>& values) {
    statement_ = mysql_stmt_init(mysql_);
    if (!statement_) fail(mysql_error(mysql_));
    if (mysql_stmt_prepare(statement_, sql.data(), static_cast<unsigned long>(sql.size())) != 0)
        failStatement();
    // Checked before binding, so the binds array covers exactly the statement's placeholders.
    if (mysql_stmt_param_count(statement_) != values.size())
        fail("Il numero dei parametri non corrisponde all'istruzione.");
    BoundValues bound(values);
    if (mysql_stmt_bind_param(statement_, bound.binds()) != 0 ||
        mysql_stmt_execute(statement_) != 0)
        failStatement();
    // A prepared statement without a result has no metadata; it leaves done_ true and columnCount_
    // at zero.
    result_ = mysql_stmt_result_metadata(statement_);
    if (!result_) return;
    describeColumns(mysql_fetch_fields(result_), mysql_num_fields(result_));
    // Every per-column array is sized before any bind points into it. Only buffers_[c] is ever
    // replaced later, and its bind is re-pointed when that happens.
    cells_.assign(columnCount_, MYSQL_BIND{});
    buffers_.assign(columnCount_, std::vector<char>(kFirstCellBuffer));
    lengths_.assign(columnCount_, 0);
    nulls_.assign(columnCount_, 0);
    truncated_.assign(columnCount_, 0);
    for (unsigned c = 0; c < columnCount_; ++c) {
        MYSQL_BIND& cell = cells_[c];
        // Each column is asked for as MYSQL_TYPE_STRING, so the library hands storeMySqlCell the
        // same text form a plain query gives.
        cell.buffer_type = MYSQL_TYPE_STRING;
        cell.buffer = buffers_[c].data();
        cell.buffer_length = kFirstCellBuffer;
        cell.length = &lengths_[c];
        cell.is_null = &nulls_[c];
        // The library sets this flag for each column whose value did not fit its buffer.
        cell.error = &truncated_[c];
    }
    if (mysql_stmt_bind_result(statement_, cells_.data()) != 0) failStatement();
}

// Origins and columns are built from the same fields, in the same order. Clearing done_ is what
// lets fill() start reading.
void MySqlRows::describeColumns(MYSQL_FIELD* fields, unsigned count) {
    origins_ = mySqlColumnOrigins(fields, count);
    columnCount_ = count;
    for (unsigned c = 0; c < count; ++c) columns_.push_back(mySqlColumn(fields[c]));
    done_ = false;
}

// The names are made unique together (two columns called id, for instance) on the copies, while
// columns_ keeps the server's names.
std::vector<FieldDef> MySqlRows::fieldDefs() const {
    std::vector<FieldDef> defs;
    std::vector<std::string> names;
    for (const MySqlColumn& column : columns_) {
        defs.push_back(column.def);
        names.push_back(column.def.name);
    }
    names = uniqueFieldNames(std::move(names));
    for (std::size_t i = 0; i < defs.size(); ++i) defs[i].name = names[i];
    return defs;
}

bool MySqlRows::fill(MemoryDataset& batch) {
    // Once done, every later call returns false without touching the connection.
    if (done_) return false;
    if (!connected()) {
        release();
        throw DataError("La connessione al database è stata chiusa prima della fine dei dati.");
    }
    const bool more = statement_ ? fetchPrepared(batch) : fetchPlain(batch);
    // At the end of the result, release() reads past any further results, and an error found there
    // is raised now. Rows this call already stored stay in batch even though fill returns false.
    if (!more) {
        release();
        if (!laterError_.empty()) fail(laterError_.c_str());
    }
    return more;
}

bool MySqlRows::fetchPlain(MemoryDataset& batch) {
    for (int n = 0; n < kBatchRows; ++n) {
        MYSQL_ROW row = mysql_fetch_row(result_);
        if (!row) {
            done_ = true;
            // mysql_fetch_row also returns null on failure; the connection's error number tells a
            // failure from the end of the rows.
            if (mysql_errno(mysql_) != 0) fail(mysql_error(mysql_));
            return false;
        }
        // The lengths are needed because binary cells may hold NUL bytes.
        const unsigned long* lengths = mysql_fetch_lengths(result_);
        storeRow(batch, [&](unsigned c) {
            // A null cell pointer is SQL NULL; an empty value is a zero-length view.
            return row[c] ? std::optional<std::string_view>(std::in_place, row[c], lengths[c])
                          : std::nullopt;
        });
    }
    return true;
}

bool MySqlRows::fetchPrepared(MemoryDataset& batch) {
    for (int n = 0; n < kBatchRows; ++n) {
        const int status = mysql_stmt_fetch(statement_);
        if (status == MYSQL_NO_DATA) {
            done_ = true;
            return false;
        }
        // 1 is mysql_stmt_fetch's error status. done_ is set first, so release() treats the read
        // as finished.
        if (status == 1) {
            done_ = true;
            failStatement();
        }
        // lengths_[c] holds the cell's full length, and the buffer gets one spare byte: a 300-byte
        // value grows its buffer from 64 to 301. Only the flagged columns are fetched again.
        if (status == MYSQL_DATA_TRUNCATED) {
            // The longer cells are read again into buffers grown to fit.
            bool grown = false;
            for (unsigned c = 0; c < columnCount_; ++c) {
                if (!truncated_[c]) continue;
                buffers_[c].resize(lengths_[c] + 1);
                cells_[c].buffer = buffers_[c].data();
                cells_[c].buffer_length = lengths_[c] + 1;
                if (mysql_stmt_fetch_column(statement_, &cells_[c], c, 0) != 0) failStatement();
                grown = true;
            }
            // Rebinding makes later fetches write into the grown buffers, which keep that size for
            // the rest of the result.
            if (grown && mysql_stmt_bind_result(statement_, cells_.data()) != 0) failStatement();
        }
        storeRow(batch, [&](unsigned c) {
            return nulls_[c] ? std::nullopt
                             : std::optional<std::string_view>(std::in_place, buffers_[c].data(),
                                                               lengths_[c]);
        });
    }
    return true;
}

// Cells are stored in column order between beginRow and endRow. noteRowsRead gets the running
// total, 1 for the first row.
template <typename CellBytes>
void MySqlRows::storeRow(MemoryDataset& batch, CellBytes cellBytes) {
    batch.beginRow();
    for (unsigned c = 0; c < columnCount_; ++c) {
        const int column = static_cast<int>(c);
        if (const std::optional<std::string_view> bytes = cellBytes(c))
            storeMySqlCell(batch, column, columns_[c].cell, *bytes);
        else
            batch.setNull(column);
    }
    batch.endRow();
    noteRowsRead(++rows_);
}

// Frees what the statement holds and reads past any further results (a stored
// procedure's, or the statements after the first), so that the connection is
// ready for the next statement. A failure among them, once every row of the
// result was read, is kept for fill() to raise: the run did not succeed.
// Freeing an unfinished result reads its rest over the connection, which a
// closed one no longer has; a closed connection has let go of its statements.
void MySqlRows::release() {
    // Both are taken before anything is freed, because done_ is set to true at the end whatever
    // way the read ended.
    const bool open = connected();
    const bool finished = done_;
    if (result_ && !open) result_->handle = nullptr;
    if (result_) mysql_free_result(result_);
    result_ = nullptr;
    // Later prepared results are read past only after a complete read over an open connection. For
    // an abandoned read the statement is closed directly. A status above 0 is an error, and -1
    // means no results are left.
    if (statement_ && open && finished) {
        int status;
        while ((status = mysql_stmt_next_result(statement_)) == 0)
            mysql_stmt_free_result(statement_);
        if (status > 0)
            laterError_ = mysql_stmt_errno(statement_) != 0 ? mysql_stmt_error(statement_)
                                                            : mysql_error(mysql_);
    }
    if (statement_) mysql_stmt_close(statement_);
    statement_ = nullptr;
    // For plain statements each later result is opened and freed unread. status stays 0 when the
    // loop never runs, so no error is kept.
    int status = 0;
    while (open && mysql_more_results(mysql_) && (status = mysql_next_result(mysql_)) == 0) {
        if (MYSQL_RES* more = mysql_use_result(mysql_)) mysql_free_result(more);
    }
    // An error already kept from the statement path takes precedence over the connection's.
    if (status > 0 && finished && laterError_.empty()) laterError_ = mysql_error(mysql_);
    // After this, fill() returns false and the destructor stops nothing.
    done_ = true;
}

}  // namespace quarnel
