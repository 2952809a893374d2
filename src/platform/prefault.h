#pragma once

#include <QtGlobal>
#include <cstdint>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kiv::platform {

// Makes the pages of a large buffer that is about to be written present in one system call, where
// the system offers one: the buffer of a whole file would otherwise take a page fault for every page
// as it is filled, which costs a command more than reading the file.
inline void prefault(void* data, qsizetype size)
{
#ifdef MADV_POPULATE_WRITE
    constexpr qsizetype kWorthIt = 256 * 1024;
    if (size < kWorthIt)
        return;
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (std::uintptr_t(data) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(data) + std::uintptr_t(size)) & ~(page - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(data);
    Q_UNUSED(size);
#endif
}

} // namespace kiv::platform
