#include "platform/LargeBlocks.h"

#include "engine/System.h"

namespace morvane::platform {

void PrepareLargeBlock(void* block, std::size_t bytes) noexcept
{
    system::AdviseHugePages(block, bytes);
}

} // namespace morvane::platform
