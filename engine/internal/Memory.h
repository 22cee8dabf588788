#pragma once
// Large working buffers, uninitialised: a buffer of hundreds of megabytes that is
// written before it is read need not be zeroed first. (Huge pages were tried here
// and measured slower: the kernel compacts memory for them at fault time.)

#include <cstddef>
#include <cstdint>
#include <memory>

#include <sys/mman.h>

namespace morvane::internal {

// Has the kernel map the pages of a large buffer about to be written, in one call
// rather than one fault a page. A hint: where the kernel cannot, nothing happens.
inline void Prefault(void* data, std::size_t bytes) noexcept
{
#ifdef MADV_POPULATE_WRITE
    constexpr std::size_t kWorthIt = std::size_t(1) << 20;
    constexpr std::uintptr_t kPage = 4096;
    if (bytes < kWorthIt) return;
    const auto from = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

// An uninitialised array of n trivially copyable T.
template <class T>
class ScratchBuffer {
public:
    explicit ScratchBuffer(std::size_t n) : data_(new T[n]) { Prefault(data_.get(), n * sizeof(T)); }
    T* data() noexcept { return data_.get(); }

private:
    std::unique_ptr<T[]> data_;
};

} // namespace morvane::internal
