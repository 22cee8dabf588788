/*
 * Advises huge pages only for the whole 2 MiB blocks inside a buffer.
 */
#include "Memory.h"

#include <cstdint>

#include <sys/mman.h>

namespace morvane::detail {

void AdviseHugePages(void* p, std::size_t bytes) noexcept
{
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHuge - 1);
    // Rounding inward can leave nothing, as with a buffer under 2 MiB.
    if (last <= first) return;
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

} // namespace morvane::detail
