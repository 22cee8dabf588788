#pragma once
// Large working buffers, uninitialised: a buffer of hundreds of megabytes that is
// written before it is read need not be zeroed first. (Huge pages were tried here
// and measured slower: the kernel compacts memory for them at fault time.)

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/System.h"

namespace morvane::internal {

using system::Prefault;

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
