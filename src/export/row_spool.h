// Rows set aside in an unnamed temporary file, for the formats that must know
// how many rows follow before they write the first one (DIF's tuple count,
// the row-number column's width) when the source reads forward only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "export/export_row.h"

namespace quarnel {

class RowSpool {
public:
    // The file goes in folder (the system's temporary folder when empty) and
    // has no name, so nothing stays behind however the run ends.
    explicit RowSpool(const std::string& folder);
    ~RowSpool();
    RowSpool(const RowSpool&) = delete;
    RowSpool& operator=(const RowSpool&) = delete;

    // Keeps the texts and cells of a row.
    void add(const ExportRow& row);
    std::int64_t rows() const { return rows_; }
    // Reads the rows back in order into row (whose buffers are reused);
    // false after the last. The first call after adding starts from the top.
    bool read(ExportRow& row);

private:
    void put(const void* data, std::size_t size);
    void get(void* data, std::size_t size);

    std::FILE* file_ = nullptr;
    std::int64_t rows_ = 0;
    std::int64_t readBack_ = -1;  // rows read back; -1 while adding
};

}  // namespace quarnel
