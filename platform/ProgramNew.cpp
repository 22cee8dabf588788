// The program's new and delete: malloc and free, with large blocks readied for their
// first touch (LargeBlocks.h). Scintilla zeroes a document's whole room as it makes it
// (330 MB for a result of 15,000,000 lines) and grows its line table by copies into
// fresh blocks; one fault for each 4 KB page of those first touches cost more than the
// set operation itself. Replacing these forms is the standard's way to reach
// Scintilla's allocations too. A test's own new (MemoryBudget), linked before the
// platform library, stands in for this one.

#include <cstddef>
#include <cstdlib>
#include <new>

#include "platform/LargeBlocks.h"

namespace {

void* allocate(std::size_t bytes)
{
    if (bytes == 0)
        bytes = 1;
    for (;;) {
        if (void* p = std::malloc(bytes)) {
            if (bytes >= morvane::platform::kLargeBlock)
                morvane::platform::PrepareLargeBlock(p, bytes);
            return p;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

} // namespace

void* operator new(std::size_t bytes) { return allocate(bytes); }
void* operator new[](std::size_t bytes) { return allocate(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
