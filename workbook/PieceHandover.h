#pragma once
// A part's inflated pieces handed from the thread that inflates them to the one whose
// XML reader parses them: zlib's tenth of a workbook's reading then runs beside
// expat's half instead of before it. A few buffers go round, so the memory held stays
// a few pieces whatever the part's size.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace morvane::workbook {

class PieceHandover {
public:
    PieceHandover(std::size_t pieceSize, std::size_t buffers);

    std::size_t pieceSize() const noexcept { return pieceSize_; }

    // The inflating side: a free buffer of pieceSize() bytes, waiting for one; nullptr
    // once the other side stopped.
    char* room();
    // The inflating side: the buffer room() gave holds `size` bytes; 0 for the part's end.
    void filled(std::size_t size);

    // The parsing side: the next piece, waiting for it (empty at the part's end); none
    // once the other side stopped. The piece stays valid until done().
    std::optional<std::string_view> next();
    void done();

    // Either side, on a failure: the other side's waits end.
    void stop();

private:
    const std::size_t pieceSize_;
    std::vector<std::unique_ptr<char[]>> buffers_;
    std::vector<std::size_t> sizes_;
    std::size_t filledFrom_ = 0, freeFrom_ = 0, filled_ = 0;   // a ring: filled ones, then free ones
    bool stopped_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
};

} // namespace morvane::workbook
