#include "LineSort.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Bytes8.h"
#include "Collation.h"
#include "DigitKeys.h"
#include "NumberLines.h"
#include "Orders.h"
#include "RadixSort.h"

namespace morvane::detail {

namespace {

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Sorts lines ascending in the total order of lines none of which is a digit line,
// through ICU sort keys computed once per line, with ByteOrder breaking their ties.
void sortByCollationKeys(std::vector<std::string_view>& lines)
{
    const std::size_t n = lines.size();
    if (n < 2) return;
    std::string keys;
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

// The first index at or after `from` whose line is not in the run; the line at `from`
// is. `inRun` holds for a prefix of [from, n) and not after it. Exponential steps,
// then halving: a run of r lines costs about 2 log r comparisons, so that a long run of
// one group beside a few lines of another costs few of the (dearer) comparisons.
template <class InRun>
std::size_t runEnd(std::size_t from, std::size_t n, InRun inRun)
{
    std::size_t lo = from + 1, hi = n;
    for (std::size_t step = 1;; step *= 2) {
        const std::size_t probe = from + step;
        if (probe >= n) break;
        if (!inRun(probe)) {
            hi = probe;
            break;
        }
        lo = probe + 1;
    }
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (inRun(mid))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Merges two sorted lists of which no line of one is a digit line or of one shape
// with a line of the other, so that every comparison between them is collation then
// bytes.
IdList mergeGroups(IdList x, IdList y)
{
    if (x.empty()) return y;
    if (y.empty()) return x;
    IdList out;
    out.reserve(x.count() + y.count(), x.bufferBytes() + y.bufferBytes());
    const std::size_t nx = x.count(), ny = y.count();
    std::size_t i = 0, j = 0;
    while (i < nx && j < ny) {
        if (CollateThenBytes(x.line(i), y.line(j)) <= 0) {
            const std::string_view yj = y.line(j);
            const std::size_t end = runEnd(i, nx, [&](std::size_t k) { return CollateThenBytes(x.line(k), yj) <= 0; });
            for (; i < end; ++i) out.append(x.line(i));
        } else {
            const std::string_view xi = x.line(i);
            const std::size_t end = runEnd(j, ny, [&](std::size_t k) { return CollateThenBytes(y.line(k), xi) < 0; });
            for (; j < end; ++j) out.append(y.line(j));
        }
    }
    for (; i < nx; ++i) out.append(x.line(i));
    for (; j < ny; ++j) out.append(y.line(j));
    return out;
}

} // namespace

LineClass ClassOf(std::string_view line) noexcept
{
    LineClass c;
    const char* p = line.data();
    const std::size_t n = line.size();
    std::size_t k = 0;
    // Digit lines, the common case, eight bytes at a time.
    while (k + 8 <= n && AllDigits8(Load8(p + k))) k += 8;
    while (k < n && isDigit(p[k])) ++k;
    if (k == n) {
        c.digits = c.ascii = true;
        c.runLength = static_cast<std::uint32_t>(n);
        return c;
    }
    std::size_t bestStart = 0, bestLength = k;
    unsigned char any = 0;
    while (k < n) {
        if (!isDigit(p[k])) {
            any |= static_cast<unsigned char>(p[k]);
            ++k;
            continue;
        }
        const std::size_t start = k;
        while (k < n && isDigit(p[k])) ++k;
        if (k - start > bestLength) bestStart = start, bestLength = k - start;
    }
    c.ascii = any < 0x80;
    c.runStart = static_cast<std::uint32_t>(bestStart);
    c.runLength = static_cast<std::uint32_t>(bestLength);
    return c;
}

ClassifiedOrder::ClassifiedOrder() : framesByBytes_(DigitsCollateAlone()) {}

int ClassifiedOrder::operator()(const ClassifiedLine& a, const ClassifiedLine& b) const
{
    if (a.cls.digits && b.cls.digits) return ByteOrder(a.text, b.text);
    const std::size_t n = a.text.size();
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
        if (k && order(previous, current) > 0) return false;
        previous = current;
    }
    return true;
}

void SortLines(IdList& list)
{
    const std::size_t n = list.count();
    if (n < 2 || IsSortedLines(list)) return;

    // Each line goes to one group, classified once: short digit lines (keys), long
    // digit lines, the lines of the first non-digit line's shape where they order as
    // their numbers, and all others.
    std::vector<PackedKey> packed;
    std::vector<std::string_view> longDigits, others;
    std::vector<std::uint64_t> numbers;
    NumberShape shape;
    bool haveShape = false, shapeTried = false;
    for (std::size_t k = 0; k < n; ++k) {
        const std::string_view s = list.line(k);
        PackedKey key;
        if (TryPackDigits(s, key)) {
            packed.push_back(key);
            continue;
        }
        if (IsDigitLine(s)) {
            longDigits.push_back(s);
            continue;
        }
        if (!shapeTried) {
            shapeTried = true;
            haveShape = ShapeOfLine(s, shape) && OrdersAsNumbers(shape);
        }
        std::uint64_t number;
        if (haveShape && ReadNumber(s, shape, number))
            numbers.push_back(number);
        else
            others.push_back(s);
    }
    RadixSort(packed.data(), packed.size());
    std::sort(longDigits.begin(), longDigits.end(), [](std::string_view a, std::string_view b) { return a < b; });
    RadixSort(numbers.data(), numbers.size());
    sortByCollationKeys(others);

    // Digit lines: short and long merged by bytes.
    IdList digits;
    {
        std::size_t bytes = 0;
        for (PackedKey key : packed) bytes += PackedLength(key);
        for (std::string_view s : longDigits) bytes += s.size();
        digits.reserve(packed.size() + longDigits.size(), bytes);
        char text[kMaxPackedDigits];
        std::size_t i = 0, j = 0;
        while (i < packed.size()) {
            const std::string_view d(text, UnpackDigits(packed[i], text));
            for (; j < longDigits.size() && longDigits[j] < d; ++j) digits.append(longDigits[j]);
            digits.append(d);
            ++i;
        }
        for (; j < longDigits.size(); ++j) digits.append(longDigits[j]);
        std::vector<PackedKey>().swap(packed);
    }
    IdList shaped;
    shaped.appendLines(numbers.size(), numbers.size() * shape.length(), [&](std::size_t i, char* out) {
        WriteNumber(numbers[i], shape, out);
        return shape.length();
    });
    std::vector<std::uint64_t>().swap(numbers);
    IdList rest;
    {
        std::size_t bytes = 0;
        for (std::string_view s : others) bytes += s.size();
        rest.reserve(others.size(), bytes);
        for (std::string_view s : others) rest.append(s);
    }
    longDigits = {};
    others = {};
    list.clear();
    list = mergeGroups(mergeGroups(std::move(digits), std::move(shaped)), std::move(rest));
}

} // namespace morvane::detail
