#pragma once
// Large working buffers: uninitialised, and backed by huge pages where the kernel
// offers them on request, so that a buffer of hundreds of megabytes is not faulted in
// four kilobytes at a time.

#include <cstddef>
#include <memory>

namespace morvane::detail {

// Asks for huge pages on the whole 2 MB pages inside [p, p + bytes); a hint only.
void AdviseHugePages(void* p, std::size_t bytes) noexcept;

// An uninitialised array of n trivially copyable T.
template <class T>
class ScratchBuffer {
public:
    explicit ScratchBuffer(std::size_t n) : data_(new T[n])
    {
        AdviseHugePages(data_.get(), n * sizeof(T));
    }
    T* data() noexcept { return data_.get(); }

private:
    std::unique_ptr<T[]> data_;
};

} // namespace morvane::detail
