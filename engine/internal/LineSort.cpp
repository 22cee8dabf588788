/*
 * Puts lists of lines into the total order and merges lists already in it. SortLines returns early
 * when IsSortedLines finds nothing out of place; otherwise it splits the lines by ClassOf, sorts
 * the two groups separately and hands both to MergeSorted. The merge and the sortedness test
 * compare through ClassifiedOrder, so each group has to leave its sort in the order that
 * comparison gives. MergeSorted relies on ascending inputs and does not check them.
 */
#include "engine/internal/LineSort.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/internal/Bytes8.h"
#include "engine/internal/Collation.h"
#include "engine/Orders.h"

namespace morvane::internal {

namespace {

// Sorts lines ascending in the total order of lines none of which is a digit line,
// through ICU sort keys computed once per line, with ByteOrder breaking their ties.
void sortByCollationKeys(std::vector<std::string_view>& lines)
{
    const std::size_t n = lines.size();
    if (n < 2) return;
    std::string keys;
    // All keys lie end to end in one string. Offsets are kept because the string may move as it
    // grows; with ends {5, 9}, key 1 is the four bytes from 5.
    std::vector<std::size_t> keyEnd(n);
    for (std::size_t k = 0; k < n; ++k) {
        AppendSortKey(lines[k], keys);
        keyEnd[k] = keys.size();
    }
    struct Item {
        std::uint64_t prefix;   // first 8 key bytes, big-endian, zero-padded
        std::uint32_t index;
    };
    auto keyOf = [&](std::uint32_t k) {
        const std::size_t begin = k ? keyEnd[k - 1] : 0;
        return std::string_view(keys.data() + begin, keyEnd[k] - begin);
    };
    std::vector<Item> items(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::string_view key = keyOf(static_cast<std::uint32_t>(k));
        // Big-endian packing makes integer order match byte order: a key of bytes 2A 01 gives
        // 0x2A01000000000000. Zero padding can make a short key tie with a longer one, so equal
        // prefixes still need the full comparison.
        std::uint64_t prefix = 0;
        for (std::size_t b = 0; b < 8; ++b)
            prefix = (prefix << 8) | (b < key.size() ? static_cast<std::uint8_t>(key[b]) : 0u);
        items[k] = {prefix, static_cast<std::uint32_t>(k)};
    }
    std::sort(items.begin(), items.end(), [&](const Item& x, const Item& y) {
        if (x.prefix != y.prefix) return x.prefix < y.prefix;
        const int c = ByteOrder(keyOf(x.index), keyOf(y.index));   // sort keys compare as bytes
        if (c != 0) return c < 0;
        return ByteOrder(lines[x.index], lines[y.index]) < 0;
    });
    std::vector<std::string_view> sorted(n);
    for (std::size_t k = 0; k < n; ++k) sorted[k] = lines[items[k].index];
    lines.swap(sorted);
}


} // namespace

// Keeps duplicates: a line present in both lists comes out from each, x's first. If one list is
// empty, the other is returned as it is.
IdList MergeSorted(IdList x, IdList y)
{
    if (x.empty()) return y;
    if (y.empty()) return x;
    // Runs found by galloping, so that a long run of one list between two lines of
    // the other costs a few comparisons, and only the lines compared are classified.
    auto at = [](const IdList& list, std::size_t k) { return ClassifiedLine{list.line(k), ClassOf(list.line(k))}; };
    const ClassifiedOrder order;
    IdList out;
    out.reserve(x.count() + y.count(), x.bufferBytes() + y.bufferBytes());
    const std::size_t nx = x.count(), ny = y.count();
    std::size_t i = 0, j = 0;
    while (i < nx && j < ny) {
        const ClassifiedLine xi = at(x, i), yj = at(y, j);
        // Ties go to x, so this run takes lines up to and including yj, while y's run below stops
        // before a line equal to xi. With x = 1, 3, 5 and y = 4, the first run is 1, 3.
        if (order(xi, yj) <= 0) {
            const std::size_t end = RunEnd(i, nx, [&](std::size_t k) { return order(at(x, k), yj) <= 0; });
            out.append(x, i, end);
            i = end;
        } else {
            const std::size_t end = RunEnd(j, ny, [&](std::size_t k) { return order(at(y, k), xi) < 0; });
            out.append(y, j, end);
            j = end;
        }
    }
    // At least one list is used up here, so at most one of these appends adds lines.
    out.append(x, i, nx);
    out.append(y, j, ny);
    return out;
}

LineClass ClassOf(std::string_view line) noexcept
{
    LineClass c;
    const char* p = line.data();
    const std::size_t n = line.size();
    std::size_t k = 0;
    // Digit lines, the common case, eight bytes at a time.
    while (k + 8 <= n && AllDigits8(Load8(p + k))) k += 8;
    while (k < n && IsAsciiDigit(p[k])) ++k;
    if (k == n) {
        c.digits = c.ascii = true;
        c.runLength = static_cast<std::uint32_t>(n);
        return c;
    }
    // The digits already passed are the first candidate run, possibly of length zero.
    std::size_t bestStart = 0, bestLength = k;
    unsigned char any = 0;
    while (k < n) {
        if (!IsAsciiDigit(p[k])) {
            any |= static_cast<unsigned char>(p[k]);
            ++k;
            continue;
        }
        const std::size_t start = k;
        while (k < n && IsAsciiDigit(p[k])) ++k;
        // Strictly longer, so the first of equal runs stays: "89-1234-5678" gives start 3, length
        // 4.
        if (k - start > bestLength) bestStart = start, bestLength = k - start;
    }
    // Only non-digit bytes were gathered, which is enough since digits are below 0x80.
    c.ascii = any < 0x80;
    c.runStart = static_cast<std::uint32_t>(bestStart);
    c.runLength = static_cast<std::uint32_t>(bestLength);
    return c;
}

// The verdict is asked for once per object, so comparisons only read a flag. When false, only
// pairs of digit lines skip collation.
ClassifiedOrder::ClassifiedOrder() : framesByBytes_(DigitsCollateAlone()) {}

int ClassifiedOrder::operator()(const ClassifiedLine& a, const ClassifiedLine& b) const
{
    if (a.cls.digits && b.cls.digits) return ByteOrder(a.text, b.text);
    const std::size_t n = a.text.size();
    // Testing a alone for ASCII suffices: equal head and tail bytes around a digit run make b
    // ASCII too. For "ID-0042-A" and "ID-0107-A", head is 3, tail is 7, and "0042" against "0107"
    // decides.
    if (framesByBytes_ && a.cls.ascii && a.cls.runLength && a.cls.runLength == b.cls.runLength && a.cls.runStart == b.cls.runStart &&
        n == b.text.size()) {
        // One head, one tail, digit runs of one length between them: the runs decide.
        const std::size_t head = a.cls.runStart, tail = head + a.cls.runLength;
        if (std::memcmp(a.text.data(), b.text.data(), head) == 0 &&
            std::memcmp(a.text.data() + tail, b.text.data() + tail, n - tail) == 0)
            return ByteOrder(a.text.substr(head, a.cls.runLength), b.text.substr(head, b.cls.runLength));
    }
    return CollateThenBytes(a.text, b.text);
}

bool IsSortedLines(const IdList& list)
{
    const ClassifiedOrder order;
    ClassifiedLine previous;
    for (std::size_t k = 0; k < list.count(); ++k) {
        const ClassifiedLine current{list.line(k), ClassOf(list.line(k))};
        // Equal neighbours count as sorted.
        if (k && order(previous, current) > 0) return false;
        previous = current;
    }
    return true;
}

void SortLines(IdList& list)
{
    const std::size_t n = list.count();
    if (n < 2 || IsSortedLines(list)) return;
    // Digit lines by bytes, the others by collation keys, each line classified once;
    // then the two merge.
    std::vector<std::string_view> digits, others;
    // Byte totals let x and y be reserved in one go.
    std::size_t digitBytes = 0, otherBytes = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::string_view s = list.line(k);
        if (ClassOf(s).digits) {
            digits.push_back(s);
            digitBytes += s.size();
        } else {
            others.push_back(s);
            otherBytes += s.size();
        }
    }
    std::sort(digits.begin(), digits.end(), [](std::string_view a, std::string_view b) { return ByteOrder(a, b) < 0; });
    sortByCollationKeys(others);
    IdList x, y;
    x.reserve(digits.size(), digitBytes);
    for (std::string_view s : digits) x.append(s);
    y.reserve(others.size(), otherBytes);
    for (std::string_view s : others) y.append(s);
    digits = {};
    others = {};
    // The views in both vectors refer to list's lines, so it must stay untouched until x and y are
    // filled.
    list.clear();
    list = MergeSorted(std::move(x), std::move(y));
}

} // namespace morvane::internal
