/*
 * Passes pieces between two threads through a ring of buffers under one mutex: room() then
 * filled() on one side, next() then done() on the other; stop() ends both sides' waits.
 */
#include "workbook/PieceHandover.h"

namespace morvane::workbook {

PieceHandover::PieceHandover(std::size_t pieceSize, std::size_t buffers) : pieceSize_(pieceSize), sizes_(buffers)
{
    for (std::size_t i = 0; i < buffers; ++i) buffers_.push_back(std::make_unique<char[]>(pieceSize));
}

char* PieceHandover::room()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || filled_ < buffers_.size(); });
    // The caller writes here without the lock: next() cannot give this buffer out until filled()
    // counts it.
    return stopped_ ? nullptr : buffers_[freeFrom_].get();
}

void PieceHandover::filled(std::size_t size)
{
    {
        const std::lock_guard lock(mutex_);
        sizes_[freeFrom_] = size;
        freeFrom_ = (freeFrom_ + 1) % buffers_.size();
        ++filled_;
    }
    changed_.notify_all();
}

std::optional<std::string_view> PieceHandover::next()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return stopped_ || filled_ > 0; });
    // Tested before filled_, so pieces still waiting are dropped after a stop.
    if (stopped_) return std::nullopt;
    return std::string_view(buffers_[filledFrom_].get(), sizes_[filledFrom_]);
}

void PieceHandover::done()
{
    {
        const std::lock_guard lock(mutex_);
        // With 4 buffers, index 3 wraps to 0.
        filledFrom_ = (filledFrom_ + 1) % buffers_.size();
        --filled_;
    }
    changed_.notify_all();
}

void PieceHandover::stop()
{
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

} // namespace morvane::workbook
