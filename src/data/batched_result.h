// A result shown while it is read: the rows read so far are kept (and can be
// edited like a whole result), the rest comes from the open statement on
// demand, batch by batch.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/forward_dataset.h"
#include "data/result_dataset.h"

namespace quarnel {

// An order asked for by the user: the result's column at this place (from 0).
struct ResultOrder {
    int column = -1;  // -1: the query's own order
    bool descending = false;
};

// A statement that has its connection to itself until its last row is read
// (streaming drivers can run nothing else meanwhile): anything else asked of
// that connection first reads the rest into the result, then says so here
// (a failed read is then thrown by the result's next read).
struct ExclusiveRead {
    std::function<void()> drained;  // set by whoever shows the result
};

struct BatchedResult {
    std::unique_ptr<ResultDataset> dataset;
    // Appends further rows to dataset; nullptr once every row is read.
    std::unique_ptr<RowBatchSource> rest;
    // Set when the statement holds its connection (see ExclusiveRead).
    std::shared_ptr<ExclusiveRead> exclusive;
    // The query was a single statement, so it can be run again in another
    // order without repeating anything else.
    bool reorderable = false;
    // A read failed: the rows after those read are lost, not absent.
    bool broken = false;

    bool complete() const { return rest == nullptr; }
    // Whether writing a row would first read the whole rest.
    bool holdsConnection() const { return exclusive != nullptr && rest != nullptr; }
    // Reads at least rows more rows (fewer at the end); the statement is
    // released once the last row is in. A failed read ends the result.
    void readMore(std::int64_t rows);
    void readAll();
};

// The query as a derived table ordered by a column's place, so that no name
// has to be quoted; the statement's trailing ";" is dropped and a trailing
// line comment cannot swallow the closing parenthesis.
std::string orderedSql(std::string_view sql, ResultOrder order);

}  // namespace quarnel
