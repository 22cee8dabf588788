#include "tests/windows/support/MemoryBudget.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Each allocation carries its size and the budget it was counted against, so that
// freeing it later (under that budget or after it) gives back what it took.
struct alignas(std::max_align_t) Header {
    std::size_t size;
    std::uint64_t budget;   // 0: not counted
};

std::atomic<std::uint64_t> currentBudget{0};
std::atomic<std::size_t> limit{0};
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peakHeld{0};
std::atomic<std::size_t> refused{0};

void* allocate(std::size_t bytes) noexcept
{
    const std::uint64_t budget = currentBudget.load(std::memory_order_relaxed);
    if (budget != 0) {
        const std::size_t now = held.fetch_add(bytes, std::memory_order_relaxed) + bytes;
        if (now > limit.load(std::memory_order_relaxed)) {
            held.fetch_sub(bytes, std::memory_order_relaxed);
            refused.fetch_add(1, std::memory_order_relaxed);
            return nullptr;
        }
        std::size_t peak = peakHeld.load(std::memory_order_relaxed);
        while (now > peak && !peakHeld.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
        }
    }
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
    if (!header) {
        if (budget != 0)
            held.fetch_sub(bytes, std::memory_order_relaxed);
        return nullptr;
    }
    header->size = bytes;
    header->budget = budget;
    return header + 1;
}

void release(void* memory) noexcept
{
    if (!memory)
        return;
    Header* header = static_cast<Header*>(memory) - 1;
    if (header->budget != 0 && header->budget == currentBudget.load(std::memory_order_relaxed))
        held.fetch_sub(header->size, std::memory_order_relaxed);
    std::free(header);
}

void* allocateOrThrow(std::size_t bytes)
{
    if (void* memory = allocate(bytes))
        return memory;
    throw std::bad_alloc();
}

std::atomic<std::uint64_t> budgetsMade{0};

} // namespace

namespace testsupport {

MemoryBudget::MemoryBudget(std::size_t bytes) noexcept
{
    held.store(0, std::memory_order_relaxed);
    peakHeld.store(0, std::memory_order_relaxed);
    refused.store(0, std::memory_order_relaxed);
    limit.store(bytes, std::memory_order_relaxed);
    currentBudget.store(budgetsMade.fetch_add(1, std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

MemoryBudget::~MemoryBudget()
{
    currentBudget.store(0, std::memory_order_relaxed);
}

std::size_t MemoryBudget::peak() const noexcept
{
    return peakHeld.load(std::memory_order_relaxed);
}

std::size_t MemoryBudget::refusals() const noexcept
{
    return refused.load(std::memory_order_relaxed);
}

} // namespace testsupport

void* operator new(std::size_t bytes) { return allocateOrThrow(bytes); }
void* operator new[](std::size_t bytes) { return allocateOrThrow(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return allocate(bytes); }
void operator delete(void* memory) noexcept { release(memory); }
void operator delete[](void* memory) noexcept { release(memory); }
void operator delete(void* memory, std::size_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { release(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { release(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { release(memory); }
