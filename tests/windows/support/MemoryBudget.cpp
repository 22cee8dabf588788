#include "tests/windows/support/MemoryBudget.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

namespace {

// malloc for the table below, which must not come back into this operator new.
template <class T>
struct MallocAllocator {
    using value_type = T;
    MallocAllocator() = default;
    template <class U>
    MallocAllocator(const MallocAllocator<U>&) noexcept {}
    T* allocate(std::size_t n)
    {
        if (void* p = std::malloc(n * sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    friend bool operator==(const MallocAllocator&, const MallocAllocator&) noexcept { return true; }
};

// The blocks counted against the current budget, by address, kept apart from the
// blocks themselves: on Windows the C++ runtime, Qt and Scintilla live in DLLs whose
// operator delete is not this one, so a block allocated here may be freed there with
// plain free(), and a header in front of it would corrupt the heap. A block freed
// there stays counted until its budget ends: the budget errs on the tight side.
struct Counted {
    std::mutex m;
    std::unordered_map<void*, std::size_t, std::hash<void*>, std::equal_to<void*>,
                       MallocAllocator<std::pair<void* const, std::size_t>>>
        sizes;
    std::size_t held = 0;
};

Counted& counted()
{
    static Counted* const kept = new (std::malloc(sizeof(Counted))) Counted;   // never freed
    return *kept;
}

std::atomic<bool> budgetLive{false};
std::atomic<std::size_t> limit{0};
std::atomic<std::size_t> peakHeld{0};
std::atomic<std::size_t> refused{0};

void* allocate(std::size_t bytes) noexcept
{
    if (!budgetLive.load(std::memory_order_relaxed))
        return std::malloc(bytes ? bytes : 1);
    Counted& c = counted();
    const std::lock_guard lock(c.m);
    if (c.held + bytes > limit.load(std::memory_order_relaxed)) {
        refused.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    void* memory = std::malloc(bytes ? bytes : 1);
    if (!memory)
        return nullptr;
    try {
        auto [at, fresh] = c.sizes.try_emplace(memory, bytes);
        if (!fresh) {   // freed elsewhere, and its address given out again
            c.held -= at->second;
            at->second = bytes;
        }
    } catch (const std::bad_alloc&) {
        std::free(memory);
        return nullptr;
    }
    c.held += bytes;
    if (c.held > peakHeld.load(std::memory_order_relaxed))
        peakHeld.store(c.held, std::memory_order_relaxed);
    return memory;
}

void release(void* memory) noexcept
{
    if (!memory)
        return;
    if (budgetLive.load(std::memory_order_relaxed)) {
        Counted& c = counted();
        const std::lock_guard lock(c.m);
        if (const auto at = c.sizes.find(memory); at != c.sizes.end()) {
            c.held -= at->second;
            c.sizes.erase(at);
        }
    }
    std::free(memory);
}

// Starts or ends a budget: what was counted before is forgotten.
void resetCounted(bool live) noexcept
{
    Counted& c = counted();
    const std::lock_guard lock(c.m);
    c.sizes.clear();
    c.held = 0;
    budgetLive.store(live, std::memory_order_relaxed);
}

void* allocateOrThrow(std::size_t bytes)
{
    if (void* memory = allocate(bytes))
        return memory;
    throw std::bad_alloc();
}

} // namespace

namespace testsupport {

MemoryBudget::MemoryBudget(std::size_t bytes) noexcept
{
    peakHeld.store(0, std::memory_order_relaxed);
    refused.store(0, std::memory_order_relaxed);
    limit.store(bytes, std::memory_order_relaxed);
    resetCounted(true);
}

MemoryBudget::~MemoryBudget()
{
    resetCounted(false);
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
