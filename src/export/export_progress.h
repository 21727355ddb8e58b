// The progress of an export run as the windows (or the command line) show it.
#pragma once

#include <cstdint>

#include "export/export_types.h"

namespace quarnel {

class ExportProgress {
public:
    virtual ~ExportProgress() = default;
    // Range 0..maximum, position 0; captions and size from the messages.
    virtual void start(const TdxMessagesOptions& messages, std::int64_t maximum) = 0;
    // Returns false when the user asked to stop.
    virtual bool advance(std::int64_t position) = 0;
    virtual void finish() = 0;
};

}  // namespace quarnel
