#pragma once
// The end of memory, on demand. Linking this file replaces the program's global
// operator new. While a MemoryBudget lives, a request fails (std::bad_alloc; null
// from the nothrow forms) once the bytes allocated since it began and not yet freed
// would pass the budget: the way a process under an address-space limit runs out,
// part-way through whatever it was doing. Qt's containers allocate with malloc and
// are not counted; Scintilla, the engine and the standard library are.

#include <cstddef>

namespace testsupport {

class MemoryBudget {
public:
    explicit MemoryBudget(std::size_t bytes) noexcept;
    ~MemoryBudget();
    MemoryBudget(const MemoryBudget&) = delete;
    MemoryBudget& operator=(const MemoryBudget&) = delete;

    // Most bytes held at once since the budget began.
    std::size_t peak() const noexcept;
    // Requests refused so far.
    std::size_t refusals() const noexcept;
};

// A budget too large to refuse anything, to measure what an operation takes.
constexpr std::size_t unlimited = static_cast<std::size_t>(-1) / 2;

} // namespace testsupport
