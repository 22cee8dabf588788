#include "platform/LargeBlocks.h"

#include <cstdint>
#include <utility>

#include "engine/System.h"
#include "engine/Threads.h"

namespace morvane::platform {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

thread_local bool nextFilledWhole = false;

// The halves meet at a huge page's edge, so that neither thread faults the other's.
void touchOnTwoThreads(void* block, std::size_t bytes) noexcept
{
    char* const from = static_cast<char*>(block);
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(from);
    const std::size_t half = static_cast<std::size_t>(((start + bytes / 2 + kHugePage - 1) & ~(kHugePage - 1)) - start);
    try {
        RunBeside([&] { system::Prefault(from + half, bytes - half); }, [&] { system::Prefault(from, half); });
    } catch (...) {
        // No second thread: the pages are touched as the block is filled.
    }
}

} // namespace

FilledWhole::FilledWhole() noexcept { nextFilledWhole = true; }
FilledWhole::~FilledWhole() { nextFilledWhole = false; }

void PrepareLargeBlock(void* block, std::size_t bytes) noexcept
{
    system::AdviseHugePages(block, bytes);
    if (std::exchange(nextFilledWhole, false))
        touchOnTwoThreads(block, bytes);
}

} // namespace morvane::platform
