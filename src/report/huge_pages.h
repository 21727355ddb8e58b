// Large in-memory buffers (a template of many megabytes and its output) are
// touched once from end to end; asking the kernel for huge pages there saves
// hundreds of thousands of page faults.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quarnel {

inline void adviseHugePages(const void* data, std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kHugePage = 2u << 20;
    if (size < 4 * kHugePage) return;
    auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHugePage - 1);
    // Only advice: a kernel without transparent huge pages simply says no.
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace quarnel
