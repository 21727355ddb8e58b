// Reading the rest of a result batch by batch.
#include "data/batched_result.h"

#include <limits>

namespace quarnel {

void BatchedResult::readMore(std::int64_t rows) {
    if (!rest || !dataset) return;
    // The target counts from the rows already held, so asking for 100 with 250 read stops once 350
    // or more are in; a fill may overshoot by up to a batch.
    const std::int64_t target = dataset->recordCount() + rows;
    try {
        while (dataset->recordCount() < target) {
            if (!rest->fill(*dataset)) {
                rest.reset();
                return;
            }
        }
    } catch (...) {
        // The source is dropped and the result marked broken before rethrowing, so later reads
        // return at once and the missing rows are not taken for the end.
        rest.reset();
        broken = true;
        throw;
    }
}

void BatchedResult::readAll() {
    // Half the maximum leaves room to add the current record count without overflowing.
    readMore(std::numeric_limits<std::int64_t>::max() / 2);
}

std::string orderedSql(std::string_view sql, ResultOrder order) {
    std::size_t end = sql.size();
    while (end > 0 && (sql[end - 1] == ';' || static_cast<unsigned char>(sql[end - 1]) <= ' '))
        --end;
    std::string text = "SELECT * FROM (\n";
    text.append(sql.substr(0, end));
    // The place is 1-based in SQL, so column 0 becomes "ORDER BY 1".
    text += "\n) AS q ORDER BY " + std::to_string(order.column + 1);
    if (order.descending) text += " DESC";
    return text;
}

}  // namespace quarnel
