#include "engine/ReshapedFeed.h"

#include "engine/IdentifierSplit.h"
#include "engine/LineRules.h"

namespace morvane {

namespace {

// Whether some clean-up might change a line of the text: none does without a
// separator, a blank or a tab, all of them ASCII punctuation, or bytes of U+0080 and
// above (the wide separators and blanks). Most lists hold none at all.
bool mayChange(std::string_view text) noexcept
{
    using namespace linewords;
    const char* p = text.data();
    std::size_t n = text.size();
    const auto special = [](std::uint64_t x) {
        return (x & kHigh) | BytesEqual(x, ',') | BytesEqual(x, ';') | BytesEqual(x, '|') | BytesEqual(x, '\t') |
               BytesEqual(x, ' ');
    };
    for (; n >= 8; p += 8, n -= 8)
        if (special(Load8(p))) return true;
    std::uint64_t last = 0x4141414141414141ull;   // 'A's: nothing special
    if (n > 0) std::memcpy(&last, p, n);
    return special(last) != 0;
}

} // namespace

void ReshapedFeed::feed(std::string_view piece)
{
    if (!how_.any()) {
        list_.feed(piece);
        return;
    }
    piece = carried_.join(piece, [&](std::string_view l) { line(l); });
    if (!piece.empty()) wholeLines(carried_.wholeLines(piece));
}

void ReshapedFeed::reset() { carried_.reset(); }

void ReshapedFeed::finish()
{
    carried_.finish([&](std::string_view l) { line(l); });
    list_.finish();
}

void ReshapedFeed::line(std::string_view text)
{
    if (!reshaped(text)) list_.append(text);
}

void ReshapedFeed::wholeLines(std::string_view lines)
{
    if (lines.empty()) return;
    if (!mayChange(lines)) {
        run(lines);
        return;
    }
    // Runs of lines kept as they are go on as text; a line changed ends a run.
    const char* from = lines.data();
    ForEachLine(lines, [&](std::string_view l) {
        if (!mayChange(l) || !reshaped(l)) return;
        run(std::string_view(from, static_cast<std::size_t>(l.data() - from)));
        const std::size_t end = static_cast<std::size_t>(l.data() - lines.data()) + l.size();
        from = lines.data() + (end < lines.size() ? PastBreak(lines, end) : end);
    });
    run(std::string_view(from, static_cast<std::size_t>(lines.data() + lines.size() - from)));
}

void ReshapedFeed::run(std::string_view lines)
{
    // Text that ends in CR would have the list take an LF that starts the next run for
    // the rest of its break: lines after the last LF (lone CRs end them) go in one by one.
    const std::size_t lf = lines.rfind('\n') + 1;   // 0 when none
    if (lf > 0) list_.feed(lines.substr(0, lf));
    if (lf < lines.size()) ForEachLine(lines.substr(lf), [&](std::string_view l) { list_.append(l); });
}

std::string_view ReshapedFeed::tidied(std::string_view line)
{
    if (how_.ungroup) {
        ungrouped_.resize(line.size() + 1);
        const std::size_t n = UngroupLine(line, ungrouped_.data());
        if (n != kLineKept) line = std::string_view(ungrouped_.data(), n);
    }
    return how_.trim ? TrimBlanks(line) : line;
}

bool ReshapedFeed::reshaped(std::string_view line)
{
    if (how_.split && RewriteLine(line, SplitLine, split_, [&](std::string_view l) { list_.append(tidied(l)); }))
        return true;
    const std::string_view tidy = tidied(line);
    if (tidy.data() == line.data() && tidy.size() == line.size()) return false;
    list_.append(tidy);
    return true;
}

} // namespace morvane
