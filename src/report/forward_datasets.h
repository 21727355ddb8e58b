// Forward-only datasets in a run: a template that only moves forward over one
// reads it as it comes; one that needs to go back gets a copy in memory.
#pragma once

#include <memory>
#include <vector>

#include "core/memory_dataset.h"

namespace quarnel {

struct RunContext;

// After pass 1: puts a MemoryDataset copy in place of each forward-only
// dataset the compiled template would move backwards over (in the run's
// dataset list and in the scan blocks); returns the copies, which must
// outlive pass 2.
std::vector<std::unique_ptr<MemoryDataset>> keepBackwardDatasets(RunContext& run,
                                                                 bool bookmarksPossible);

// A copy of the dataset's records from its first one, fields and kinds kept.
std::unique_ptr<MemoryDataset> copyToMemory(Dataset& source);

}  // namespace quarnel
