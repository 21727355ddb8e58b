// Limits for the child process of the library readers under fuzzing: a hang
// or a runaway allocation ends within seconds.
#pragma once

#include "data/filedata/child_load.h"

inline quarnel::ChildLimits shortChildLimits() {
    quarnel::ChildLimits limits;
    limits.cpuSeconds = 1;
    limits.wallSeconds = 2;
    limits.baseBytes = 256ull << 20;
    return limits;
}
