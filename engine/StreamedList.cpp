#include "StreamedList.h"

#include "LineRules.h"
#include "ListForm.h"

namespace morvane {

StreamedList::StreamedList() : form_(std::make_unique<internal::ListForm>()) {}
StreamedList::StreamedList(StreamedList&&) noexcept = default;
StreamedList& StreamedList::operator=(StreamedList&&) noexcept = default;
StreamedList::~StreamedList() = default;

void StreamedList::expect(std::size_t bytes) { form_->expect(bytes); }

std::size_t StreamedList::pastBreak(std::string_view s, std::size_t at) noexcept
{
    if (s[at] == '\r' && at + 1 == s.size()) skipLf_ = true;
    return PastBreak(s, at);
}

void StreamedList::append(std::string_view line) { form_->take(line); }

void StreamedList::feedLines(std::string_view piece)
{
    internal::ListForm& form = *form_;
    const char* p = piece.data();
    const char* const end = p + piece.size();
    while (p != end) {
        if (form.heldAsText()) {
            // Whole lines go in as text; a line the piece cuts waits for the next.
            const std::string_view rest(p, static_cast<std::size_t>(end - p));
            std::size_t last = rest.size();
            while (last > 0 && rest[last - 1] != '\n' && rest[last - 1] != '\r') --last;
            if (last > 0) {
                form.takeText(rest.substr(0, last));
                skipLf_ = rest[last - 1] == '\r';
            }
            pending_.assign(rest.substr(last));
            return;
        }
        // Lines of the shape last keyed, ending in LF: the common case.
        p = form.takeRun(p, end);
        const std::string_view rest(p, static_cast<std::size_t>(end - p));
        const std::size_t at = FindBreak(rest);
        if (at == rest.size()) {
            pending_.assign(rest);
            return;
        }
        form.take(rest.substr(0, at));
        p += pastBreak(rest, at);
    }
}

void StreamedList::feed(std::string_view piece)
{
    if (piece.empty()) return;
    if (skipLf_) {
        skipLf_ = false;
        if (piece[0] == '\n') piece.remove_prefix(1);
    }
    if (!pending_.empty()) {
        // The line begun in an earlier piece, completed.
        const std::size_t at = FindBreak(piece);
        pending_.append(piece.substr(0, at));
        if (at == piece.size()) return;
        const std::string line = std::move(pending_);
        pending_.clear();
        form_->take(line);
        piece.remove_prefix(pastBreak(piece, at));
    }
    feedLines(piece);
}

void StreamedList::finish()
{
    if (!pending_.empty()) {
        const std::string line = std::move(pending_);
        pending_.clear();
        form_->take(line);
    }
    skipLf_ = false;
    form_->sortKeys();
}

std::size_t StreamedList::lines() const noexcept { return form_->lines(); }

} // namespace morvane
