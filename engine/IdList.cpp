#include "engine/IdList.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

#include "engine/internal/Bytes8.h"
#include "engine/internal/FormSort.h"
#include "engine/LineRules.h"
#include "engine/internal/LineSort.h"
#include "engine/internal/RadixSort.h"

namespace morvane {

namespace {

constexpr std::size_t kMaxLineBytes = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kMaxBufferBytes = std::numeric_limits<std::uint32_t>::max();

void checkLength(std::size_t n)
{
    if (n > kMaxLineBytes) throw std::length_error("A line is longer than 2 GB");
}

bool pointsInto(const std::string& buffer, const char* p) noexcept
{
    std::less_equal<const char*> le;
    std::less<const char*> lt;
    return le(buffer.data(), p) && lt(p, buffer.data() + buffer.size());
}

} // namespace

void IdList::roomFor(std::size_t extra)
{
    if (bytes_.size() + extra <= kMaxBufferBytes) return;
    std::size_t live = 0;
    for (const Span& s : spans_) live += s.length;
    if (live + extra > kMaxBufferBytes) throw std::length_error("A list's text is over 4 GB");
    std::string compact;
    compact.reserve(live + extra);
    for (Span& s : spans_) {
        const std::size_t at = compact.size();
        compact.append(bytes_.data() + s.offset, s.length);
        s.offset = static_cast<std::uint32_t>(at);
    }
    bytes_.swap(compact);
}

IdList::Span IdList::store(std::string_view text)
{
    checkLength(text.size());
    if (pointsInto(bytes_, text.data()) && bytes_.size() + text.size() > kMaxBufferBytes) {
        const std::string copy(text);   // compacting would move what text points at
        return store(copy);
    }
    roomFor(text.size());
    const auto at = static_cast<std::uint32_t>(bytes_.size());
    if (text.empty()) return {at, 0};
    if (pointsInto(bytes_, text.data())) {
        // Appending may reallocate the buffer text points into: copy by offset.
        const auto from = static_cast<std::size_t>(text.data() - bytes_.data());
        bytes_.resize(at + text.size());
        std::memcpy(bytes_.data() + at, bytes_.data() + from, text.size());
    } else {
        bytes_.append(text.data(), text.size());
    }
    return {at, static_cast<std::uint32_t>(text.size())};
}

void IdList::append(std::string_view text)
{
    spans_.push_back(store(text));
}

void IdList::appendText(std::string_view text)
{
    if (text.empty()) return;
    if (pointsInto(bytes_, text.data())) {
        std::string copy(text);
        appendText(copy);
        return;
    }
    // The text goes into the buffer as it is; its line breaks become dead bytes.
    roomFor(text.size());
    const std::size_t base = bytes_.size();
    bytes_.append(text.data(), text.size());
    splitLines(base);
}

void IdList::takeText(std::string&& text)
{
    if (!bytes_.empty() || !spans_.empty()) {
        appendText(text);
        return;
    }
    if (text.size() > kMaxBufferBytes) throw std::length_error("A list's text is over 4 GB");
    bytes_ = std::move(text);
    text.clear();
    splitLines(0);
}

void IdList::splitLines(std::size_t from)
{
    const auto base = static_cast<std::uint32_t>(from);
    const char* const p = bytes_.data() + from;
    const std::size_t n = bytes_.size() - from;
    if (n == 0) return;
    // Room for the lines, estimated from the first 64 KB: a counting pass over the
    // whole text would cost as much as the split. Where the sample says the table
    // would be larger than the text itself (64K empty lines, then one long line),
    // the lines are counted instead; otherwise a wrong guess costs at most a table
    // the size of the text, or a growth.
    std::size_t estimate;
    {
        const std::size_t sample = std::min<std::size_t>(n, 1 << 16);
        const std::size_t breaks = CountBreaks(std::string_view(p, sample));
        estimate = breaks + 1;
        if (sample < n) {
            estimate = static_cast<std::size_t>(static_cast<double>(breaks) * (static_cast<double>(n) / sample));
            estimate += estimate / 16 + 16;   // a margin: growing copies every offset
            if (estimate * sizeof(Span) > n) estimate = CountLines(std::string_view(p, n));
        }
    }
    const std::size_t need = spans_.size() + estimate;
    if (need > spans_.capacity())   // geometrically, for texts taken in piece by piece
        spans_.reserve(std::max(need, spans_.capacity() + spans_.capacity() / 2));

    // Lines of at most 2 GB: a text of no more than that holds no longer one.
    if (n <= kMaxLineBytes) {
        ForEachLine(std::string_view(p, n), [&](std::string_view line) {
            spans_.push_back({base + static_cast<std::uint32_t>(line.data() - p), static_cast<std::uint32_t>(line.size())});
        });
        return;
    }
    ForEachLine(std::string_view(p, n), [&](std::string_view line) {
        checkLength(line.size());
        spans_.push_back({base + static_cast<std::uint32_t>(line.data() - p), static_cast<std::uint32_t>(line.size())});
    });
}

void IdList::appendLines(std::size_t count, std::size_t bytes,
                         const std::function<std::size_t(std::size_t, char*)>& write)
{
    roomFor(bytes);
    spans_.reserve(spans_.size() + count);
    std::size_t at = bytes_.size();
    bytes_.resize(at + bytes);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t length = write(i, bytes_.data() + at);
        checkLength(length);
        spans_.push_back({static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(length)});
        at += length;
    }
}

void IdList::append(const IdList& other) { append(other, 0, other.count()); }

void IdList::append(const IdList& other, std::size_t from, std::size_t to)
{
    if (&other == this) {
        IdList copy(other);
        append(copy, from, to);
        return;
    }
    std::size_t bytes = 0;
    for (std::size_t k = from; k < to; ++k) bytes += other.spans_[k].length;
    roomFor(bytes);
    bytes_.reserve(bytes_.size() + bytes);
    spans_.reserve(spans_.size() + (to - from));
    for (std::size_t k = from; k < to; ++k) {
        const Span& s = other.spans_[k];
        spans_.push_back({static_cast<std::uint32_t>(bytes_.size()), s.length});
        bytes_.append(other.bytes_.data() + s.offset, s.length);
    }
}

void IdList::deleteAt(std::size_t i)
{
    if (i < spans_.size()) spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(i));
}

void IdList::replace(std::size_t i, std::string_view text)
{
    if (i >= spans_.size()) return;
    checkLength(text.size());
    Span& s = spans_[i];
    if (text.size() <= s.length) {
        if (!text.empty()) std::memmove(bytes_.data() + s.offset, text.data(), text.size());
        s.length = static_cast<std::uint32_t>(text.size());
        return;
    }
    const Span stored = store(text);   // may compact the buffer: index again
    spans_[i] = stored;
}

void IdList::sort()
{
    if (spans_.size() < 2 || internal::IsSortedLines(*this)) return;
    // The key parts sorted as keys and merged with the rest, as the operations hold
    // them, without the operations themselves: the list stands below them.
    *this = internal::SortedByForm(*this);
}

void IdList::RemoveRepeats()
{
    const std::size_t n = spans_.size();
    std::string_view lastKept;
    std::size_t w = n;
    for (std::size_t k = n; k-- > 0;) {
        std::string_view s = line(k);
        if (s == lastKept) continue;
        lastKept = s;
        spans_[--w] = spans_[k];
    }
    spans_.erase(spans_.begin(), spans_.begin() + static_cast<std::ptrdiff_t>(w));
}

std::string IdList::joined(std::string_view lineBreak) const
{
    std::size_t total = 0;
    for (const Span& s : spans_) total += s.length + lineBreak.size();
    std::string text;
    text.resize(total);
    char* p = text.data();
    for (const Span& s : spans_) {
        if (s.length) std::memcpy(p, bytes_.data() + s.offset, s.length);
        p += s.length;
        if (!lineBreak.empty()) std::memcpy(p, lineBreak.data(), lineBreak.size());
        p += lineBreak.size();
    }
    return text;
}

void IdList::reserve(std::size_t lines, std::size_t bytes)
{
    spans_.reserve(lines);
    bytes_.reserve(bytes);
}

void IdList::clear() noexcept
{
    std::string().swap(bytes_);
    std::vector<Span>().swap(spans_);
}

} // namespace morvane
