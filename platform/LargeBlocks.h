#pragma once
// What the program's new (ProgramNew.cpp) does with large blocks: backs them by huge
// pages where the system has them, and makes a block about to be filled whole resident
// on two threads.

#include <cstddef>

namespace morvane::platform {

// While one lives, the next large block made on this thread is one its maker fills
// whole straight away (a loader's room, which Scintilla zeroes as it makes it): its
// pages are made resident on two threads before it is handed out, since their first
// touch is most of the cost of filling it.
class FilledWhole {
public:
    FilledWhole() noexcept;
    ~FilledWhole();
    FilledWhole(const FilledWhole&) = delete;
    FilledWhole& operator=(const FilledWhole&) = delete;
};

// Blocks of this many bytes or more: above the largest block malloc takes from its
// heap, each is a mapping of its own, which nothing else shares and whose pages are
// all still untouched.
constexpr std::size_t kLargeBlock = std::size_t{32} << 20;

// Readies a large block just made on this thread for its first touch.
void PrepareLargeBlock(void* block, std::size_t bytes) noexcept;

} // namespace morvane::platform
