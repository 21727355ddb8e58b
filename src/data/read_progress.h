// Progress of reading a result, for whoever runs a query on a worker thread:
// the rows read so far and a request to stop. The reader reports every few
// hundred rows to the progress set for its thread, if any; a stop request
// ends the read with an error and nothing is kept.
#pragma once

#include <atomic>
#include <cstdint>

#include "data/data_error.h"

namespace quarnel {

struct ReadProgress {
    std::atomic<std::int64_t> rows{0};
    std::atomic<bool> stop{false};
};

inline thread_local ReadProgress* currentReadProgress = nullptr;

// Sets the progress that reads on this thread report to, for its lifetime.
class ScopedReadProgress {
public:
    explicit ScopedReadProgress(ReadProgress* progress) : previous_(currentReadProgress) {
        currentReadProgress = progress;
    }
    ~ScopedReadProgress() { currentReadProgress = previous_; }
    ScopedReadProgress(const ScopedReadProgress&) = delete;
    ScopedReadProgress& operator=(const ScopedReadProgress&) = delete;

private:
    ReadProgress* previous_;
};

// Called by the readers with the count of rows read; cheap between reports.
inline void noteRowsRead(std::int64_t rows) {
    if ((rows & 255) != 0) return;
    ReadProgress* progress = currentReadProgress;
    if (progress == nullptr) return;
    progress->rows.store(rows, std::memory_order_relaxed);
    if (progress->stop.load(std::memory_order_relaxed))
        throw DataError("Esecuzione della query annullata.");
}

}  // namespace quarnel
