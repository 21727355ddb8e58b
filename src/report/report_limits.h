// Bounds on one run, so that a template that loops for ever, a huge picture
// or a runaway document stops with a message rather than eating the memory.
#pragma once

#include <cstdint>

namespace quarnel {

struct ReportLimits {
    std::int64_t maxPictureFileBytes = std::int64_t{256} << 20;
    // Larger than a 36-megapixel photograph.
    std::int64_t maxPicturePixels = 40'000'000;
    // Repetitions of one scan in one execution of it.
    std::int64_t maxScanRecords = 10'000'000;
    std::int64_t maxDocumentBytes = std::int64_t{2} << 30;
};

}  // namespace quarnel
