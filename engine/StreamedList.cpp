#include "engine/StreamedList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include "engine/LineRules.h"
#include "engine/internal/ListForm.h"
#include "engine/System.h"

namespace morvane {

StreamedList::Pending::Pending(Pending&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0))
{
}

StreamedList::Pending& StreamedList::Pending::operator=(Pending&& other) noexcept
{
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
    return *this;
}

namespace {

// A line begun in one piece and not ended has room of its own, grown without a copy
// and given back whole when it goes (system::GrowRoom), so that a line with no end
// (/dev/zero) holds no more than its bytes on its way to the limit.
constexpr std::size_t kMaxLine = std::size_t(1) << 32;   // IdList's offsets

} // namespace

StreamedList::Pending::~Pending() { system::FreeRoom(data_, capacity_); }

void StreamedList::Pending::append(std::string_view text)
{
    constexpr std::size_t kFirstRoom = std::size_t(1) << 16;
    if (text.size() > capacity_ - size_) {
        if (text.size() > kMaxLine - size_) throw std::length_error("a line of more than 4 GB");
        const std::size_t want = std::min(std::max({size_ + text.size(), 2 * capacity_, kFirstRoom}), kMaxLine);
        data_ = system::GrowRoom(data_, capacity_, want, kMaxLine);
        capacity_ = want;
    }
    if (!text.empty()) std::memcpy(data_ + size_, text.data(), text.size());
    size_ += text.size();
}

StreamedList::StreamedList() : form_(std::make_unique<internal::ListForm>()) {}
StreamedList::StreamedList(StreamedList&&) noexcept = default;
StreamedList& StreamedList::operator=(StreamedList&&) noexcept = default;
StreamedList::~StreamedList() = default;

void StreamedList::expect(std::size_t bytes) { form_->expect(bytes); }

void StreamedList::countCheckDigits() noexcept { form_->countCheckDigits(); }

CheckDigitCounts StreamedList::checkDigits() const noexcept
{
    return {form_->rightCheckDigits(), form_->twentyDigitLines() - form_->rightCheckDigits()};
}

void StreamedList::append(std::string_view line) { form_->take(line); }

void StreamedList::feedLines(std::string_view piece)
{
    internal::ListForm& form = *form_;
    const char* p = piece.data();
    const char* const end = p + piece.size();
    while (p != end) {
        const std::string_view rest(p, static_cast<std::size_t>(end - p));
        if (form.heldAsText()) {
            // Whole lines go in as text; a line the piece cuts waits for the next.
            const std::string_view whole = pending_.wholeLines(rest);
            if (!whole.empty()) form.takeText(whole);
            return;
        }
        // Lines of the shape last keyed, ending in LF: the common case.
        p = form.takeRun(p, end);
        const std::string_view after(p, static_cast<std::size_t>(end - p));
        const std::size_t at = FindBreak(after);
        if (at == after.size()) {
            pending_.carry(after);
            return;
        }
        form.take(after.substr(0, at));
        p += PastBreak(after, at);
    }
}

void StreamedList::feed(std::string_view piece)
{
    piece = pending_.join(piece, [&](std::string_view line) { form_->take(line); });
    if (!piece.empty()) feedLines(piece);
}

void StreamedList::finish()
{
    pending_.finish([&](std::string_view line) { form_->take(line); });
    form_->sortKeys();
}

std::size_t StreamedList::lines() const noexcept { return form_->lines(); }

} // namespace morvane
