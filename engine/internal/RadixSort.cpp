#include "engine/internal/RadixSort.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/internal/Memory.h"

namespace morvane::internal {

namespace {

// The second split of a bucket uses at most this many bits (a table of 2^16 counts).
constexpr int kSubDigitBits = 16;
// Parts up to this size are sorted by insertion.
constexpr std::size_t kInsertionSortMax = 32;

template <class T>
void insertionSort(T* a, std::size_t n)
{
    for (std::size_t i = 1; i < n; ++i) {
        const T v = a[i];
        std::size_t j = i;
        for (; j > 0 && v < a[j - 1]; --j) a[j] = a[j - 1];
        a[j] = v;
    }
}

int bitWidth(std::uint64_t v) noexcept
{
    return std::bit_width(v);
}

int bitWidth(Key128 v) noexcept
{
    const auto hi = static_cast<std::uint64_t>(v >> 64);
    return hi ? 64 + std::bit_width(hi) : std::bit_width(static_cast<std::uint64_t>(v));
}

// LSD radix sort, 8 bits a pass, of `data` with `scratch` as the other buffer; passes
// over bytes where every key agrees are skipped. Returns the buffer that holds the
// result: `data` or `scratch`.
template <class T>
T* lsdRadixSort(T* data, T* scratch, std::size_t n)
{
    if (n <= kRadixSmallList) {
        std::sort(data, data + n);
        return data;
    }
    T anyOne = 0, allOne = ~T(0);
    for (std::size_t k = 0; k < n; ++k) {
        anyOne |= data[k];
        allOne &= data[k];
    }
    const T differs = anyOne ^ allOne;
    int shifts[sizeof(T)];
    int np = 0;
    for (int d = 0; d < static_cast<int>(sizeof(T)); ++d)
        if (static_cast<std::uint8_t>(differs >> (8 * d)) != 0) shifts[np++] = 8 * d;
    if (np == 0) return data;
    std::uint32_t counts[sizeof(T)][256];
    std::memset(counts, 0, sizeof(std::uint32_t) * 256 * static_cast<std::size_t>(np));
    for (std::size_t k = 0; k < n; ++k) {
        const T v = data[k];
        for (int p = 0; p < np; ++p) ++counts[p][static_cast<std::uint8_t>(v >> shifts[p])];
    }
    T* from = data;
    T* to = scratch;
    for (int p = 0; p < np; ++p) {
        std::uint32_t* next = counts[p];
        std::uint32_t sum = 0;
        for (int v = 0; v < 256; ++v) {
            const std::uint32_t c = next[v];
            next[v] = sum;
            sum += c;
        }
        const int shift = shifts[p];
        for (std::size_t k = 0; k < n; ++k) {
            const T v = from[k];
            to[next[static_cast<std::uint8_t>(v >> shift)]++] = v;
        }
        std::swap(from, to);
    }
    return from;
}

// Split on the top varying bits of these keys into about m / 8 parts (finer tables
// cost more than they save); small parts are sorted by insertion, a larger part (keys that crowd together)
// the same way again on its own bits. Keys move between `data` and `other`; returns the
// buffer that holds the result. `counts` keeps one table per depth: each depth takes
// at least one bit, so 8 * sizeof(T) tables are enough.
template <class T>
T* msdSort(T* data, T* other, std::size_t m, std::vector<std::vector<std::uint32_t>>& counts, std::size_t depth)
{
    if (m <= kInsertionSortMax) {
        insertionSort(data, m);
        return data;
    }
    T anyOne = 0, allOne = ~T(0);
    for (std::size_t k = 0; k < m; ++k) {
        anyOne |= data[k];
        allOne &= data[k];
    }
    const int varying = bitWidth(static_cast<T>(anyOne ^ allOne));
    if (varying == 0) return data;
    const int width = std::min({varying, kSubDigitBits, static_cast<int>(std::bit_width(m)) - 3});
    const int low = varying - width;
    const std::size_t parts = std::size_t(1) << width;
    const T partMask = static_cast<T>(parts - 1);
    std::vector<std::uint32_t>& count = counts[depth];
    if (count.size() < parts) count.resize(parts);
    std::fill_n(count.begin(), parts, 0u);
    for (std::size_t k = 0; k < m; ++k) ++count[static_cast<std::size_t>((data[k] >> low) & partMask)];
    std::uint32_t sum = 0;
    for (std::size_t p = 0; p < parts; ++p) {
        const std::uint32_t c = count[p];
        count[p] = sum;
        sum += c;
    }
    for (std::size_t k = 0; k < m; ++k) {
        const T v = data[k];
        other[count[static_cast<std::size_t>((v >> low) & partMask)]++] = v;
    }
    // count[p] is now where part p ends.
    std::size_t begin = 0;
    for (std::size_t p = 0; p < parts && begin < m; ++p) {
        const std::size_t end = count[p], c = end - begin;
        if (c > kInsertionSortMax) {
            if (T* sorted = msdSort(other + begin, data + begin, c, counts, depth + 1); sorted != other + begin)
                std::memcpy(static_cast<void*>(other + begin), sorted, c * sizeof(T));
        } else if (c > 1) {
            insertionSort(other + begin, c);
        }
        begin = end;
    }
    return other;
}

// Keys whose low `bits` bits vary (bits above them are equal).
template <class T>
void radixSort(T* data, std::size_t n, int bits)
{
    if (n <= kRadixSmallList) {
        std::sort(data, data + n);
        return;
    }
    ScratchBuffer<T> scratch(n);
    if (n <= kRadixBucketed || bits <= 16) {
        if (T* sorted = lsdRadixSort(data, scratch.data(), n); sorted != data)
            std::memcpy(static_cast<void*>(data), sorted, n * sizeof(T));
        return;
    }
    constexpr std::size_t kBucketTarget = kRadixBucketed / 4;
    int top = std::bit_width(n / kBucketTarget);
    top = std::min(top, std::min(bits - 8, 16));
    const int shift = bits - top;
    const std::size_t buckets = std::size_t(1) << top;
    const T mask = static_cast<T>(buckets - 1);
    std::vector<std::size_t> start(buckets + 1, 0);
    for (std::size_t k = 0; k < n; ++k) ++start[static_cast<std::size_t>((data[k] >> shift) & mask) + 1];
    for (std::size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
    {
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        T* out = scratch.data();
        for (std::size_t k = 0; k < n; ++k) {
            const T v = data[k];
            out[next[static_cast<std::size_t>((v >> shift) & mask)]++] = v;
        }
    }
    // Each bucket, now in the scratch buffer, is sorted on its own varying bits and
    // ends in its place in `data`.
    std::vector<std::vector<std::uint32_t>> counts(8 * sizeof(T));
    for (std::size_t b = 0; b < buckets; ++b) {
        const std::size_t from = start[b], m = start[b + 1] - from;
        if (m == 0) continue;
        if (T* sorted = msdSort(scratch.data() + from, data + from, m, counts, 0); sorted != data + from)
            std::memcpy(static_cast<void*>(data + from), sorted, m * sizeof(T));
    }
}

int highestBit(Key128 v) noexcept
{
    const auto hi = static_cast<std::uint64_t>(v >> 64);
    return hi ? 127 - __builtin_clzll(hi) : 63 - __builtin_clzll(static_cast<std::uint64_t>(v));
}

int lowestBit(Key128 v) noexcept
{
    const auto lo = static_cast<std::uint64_t>(v);
    return lo ? __builtin_ctzll(lo) : 64 + __builtin_ctzll(static_cast<std::uint64_t>(v >> 64));
}

template <class T>
bool sorted(const T* keys, std::size_t n)
{
    return std::is_sorted(keys, keys + n);
}

} // namespace

void RadixSort(std::uint64_t* keys, std::size_t n)
{
    if (n < 2 || sorted(keys, n)) return;
    std::uint64_t anyOne = 0, allOne = ~std::uint64_t(0);
    for (std::size_t k = 0; k < n; ++k) {
        anyOne |= keys[k];
        allOne &= keys[k];
    }
    const std::uint64_t differs = anyOne ^ allOne;
    radixSort(keys, n, std::bit_width(differs));
}

void RadixSort(Key128* keys, std::size_t n)
{
    if (n < 2 || sorted(keys, n)) return;
    Key128 anyOne = 0, allOne = ~Key128(0);
    for (std::size_t k = 0; k < n; ++k) {
        anyOne |= keys[k];
        allOne &= keys[k];
    }
    const Key128 differs = anyOne ^ allOne;
    const int low = lowestBit(differs), bits = highestBit(differs) - low + 1;
    const Key128 common = allOne & ~(bits >= 128 ? ~Key128(0) : ((Key128(1) << bits) - 1) << low);
    if (bits <= 64) {
        // Only a 64-bit window varies (digit lines sharing a head): sort that window,
        // half the memory traffic.
        ScratchBuffer<std::uint64_t> narrow(n);
        for (std::size_t k = 0; k < n; ++k) narrow.data()[k] = static_cast<std::uint64_t>(keys[k] >> low);
        radixSort(narrow.data(), n, bits);
        for (std::size_t k = 0; k < n; ++k) keys[k] = common | (static_cast<Key128>(narrow.data()[k]) << low);
        return;
    }
    for (std::size_t k = 0; k < n; ++k) keys[k] >>= low;
    radixSort(keys, n, bits);
    for (std::size_t k = 0; k < n; ++k) keys[k] = common | (keys[k] << low);   // the bits below come back too
}

} // namespace morvane::internal
