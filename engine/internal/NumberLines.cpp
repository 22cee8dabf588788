/*
 * Turns lines of a known shape into 64-bit keys and back. ShapeOfLine splits a sample line into
 * head, number and tail, and a NumberLineReader built from that shape precomputes the masks and
 * offsets its reads use. readRun takes consecutive lines of one shape, while readInTurn rotates
 * through several readers; both append the keys and return where they stopped, so the caller deals
 * with the line there. WriteNumber rebuilds a line from its key, and OrdersAsNumbers says whether
 * sorting the keys also sorts the lines.
 */
#include "NumberLines.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define MORVANE_HAS_VECTORS 1
#define MORVANE_VECTORS __attribute__((target("ssse3")))
#else
#define MORVANE_HAS_VECTORS 0
#define MORVANE_VECTORS
#endif

#include "Bytes8.h"
#include "Collation.h"
#include "Luhn.h"

namespace morvane::internal {

namespace {

constexpr std::size_t kMaxNumberDigits = 19;   // 10^19 - 1 < 2^64

} // namespace

bool ShapeOfLine(std::string_view line, NumberShape& shape)
{
    std::size_t bestStart = 0, bestLength = 0;
    for (std::size_t k = 0; k < line.size();) {
        if (!IsAsciiDigit(line[k])) {
            ++k;
            continue;
        }
        const std::size_t start = k;
        while (k < line.size() && IsAsciiDigit(line[k])) ++k;
        // Strictly longer, so the first of equal runs stays: "12A34" gives an empty head, two
        // digits and the tail "A34".
        if (k - start > bestLength) bestStart = start, bestLength = k - start;
    }
    // The shape is left as it was when the line has no digit.
    if (bestLength == 0) return false;
    const std::size_t end = bestStart + bestLength;
    // The surplus of a long run goes to the head: 20 digits become a head of one digit and a
    // number of 19.
    shape.digits = std::min(bestLength, kMaxNumberDigits);
    shape.head.assign(line.substr(0, end - shape.digits));
    shape.tail.assign(line.substr(end));
    return true;
}

NumberLineReader::NumberLineReader(const NumberShape& shape)
{
    const std::size_t h = shape.head.size(), t = shape.digits, tl = shape.tail.size();
    length_ = shape.length();
    // The Luhn code relies on this layout: the check digit at p[19] and the last sixteen digits
    // from p + 4.
    twentyDigits_ = h == 1 && IsAsciiDigit(shape.head[0]) && t == kMaxNumberDigits && tl == 0;
    // Every word read lies within the line and its LF.
    usable_ = length_ >= 7 && h <= 8 && tl <= 7 && t >= 1 && t <= kMaxNumberDigits && (t >= 8 || h + t >= 8);
    // The tail word starts at length_ - 7 and, below eight digits, the top word at h + t - 8; the
    // limits above keep both from starting before the line. A refused shape leaves masks and
    // offsets zero, and read and readRun do not test usable_, so their callers must.
    if (!usable_) return;
    auto bytesOf = [](std::string_view text) {
        std::uint64_t w = 0;
        std::memcpy(&w, text.data(), text.size());
        return w;
    };
    // The mask of a word's first n characters, which are its low bytes. Eight is a case of its own
    // because shifting a 64-bit value by 64 is undefined.
    auto lowBytes = [](std::size_t n) { return n >= 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (8 * n)) - 1; };
    headMask_ = lowBytes(h);
    headValue_ = bytesOf(shape.head);
    // The last eight bytes: the tail and the LF at the top.
    tailMask_ = ~lowBytes(7 - tl);
    // With a tail of one blank, the blank and the LF move up 48 bits into the top two bytes, where
    // the word ending at the LF has them.
    tailValue_ = bytesOf(shape.tail + '\n') << (8 * (7 - tl));
    groups_ = static_cast<int>(t / 8);
    const std::size_t top = t % 8;
    partial_ = top != 0;
    // 19 digits make two groups of eight and three digits above them, so after a head of one byte
    // the groups start at offset 4.
    groupsAt_ = h + top;
    if (partial_) {
        // From the digits' start, moved up; or, below eight digits, the word that ends
        // with them.
        topAt_ = t >= 8 ? h : h + t - 8;
        topShift_ = t >= 8 ? static_cast<int>(8 * (8 - top)) : 0;
        // Needed most when the shift is zero: with a head of 4 and 5 digits the word starts at
        // offset 1, and its low three bytes are still head, which must become '0' before parsing.
        topMask_ = ~lowBytes(8 - top);
        topFill_ = 0x30 * kOnes & lowBytes(8 - top);
    }
}

namespace {

// Keys gathered on the stack and appended in batches: the reader's words stay in
// registers (a store through the vector could alias them).
constexpr std::size_t kBatch = 256;

} // namespace

// Each pass fills a batch until it is full or a line fails to match. With kChecks, the lines must
// be 20 digits and rightChecks must not be null.
template <int kGroups, bool kPartial, bool kChecks>
const char* NumberLineReader::readWords(const char* p, const char* end, std::vector<std::uint64_t>& numbers,
                                        std::size_t* rightChecks) const
{
    const NumberLineReader r = *this;
    const std::size_t step = r.length_ + 1;
    std::uint64_t batch[kBatch];
    std::size_t right = 0;
    for (;;) {
        std::size_t k = 0;
        // A failed read still writes batch[k], but k does not advance, so that value is never
        // appended.
        while (k < kBatch && static_cast<std::size_t>(end - p) >= step && r.read<kGroups, kPartial>(p, batch[k])) {
            if constexpr (kChecks) right += LuhnDigitOf19(p) == p[19];
            p += step;
            ++k;
        }
        numbers.insert(numbers.end(), batch, batch + k);
        // A short batch means that the text ran out or a line differed; p is at that line. A full
        // one says nothing about what follows, so the loop goes on.
        if (k < kBatch) {
            if constexpr (kChecks) *rightChecks += right;
            return p;
        }
    }
}

const char* NumberLineReader::readRunWords(const char* p, const char* end, std::vector<std::uint64_t>& numbers,
                                           std::size_t* rightChecks) const
{
    if (rightChecks && twentyDigits_) return readWords<2, true, true>(p, end, numbers, rightChecks);
    // Twice the groups plus one for digits above them: 1 to 7 digits give 1, 8 give 2, 9 to 15
    // give 3, 16 give 4, and 17 to 19 give 5, the default.
    switch (groups_ * 2 + partial_) {
    case 1: return readWords<0, true, false>(p, end, numbers, nullptr);
    case 2: return readWords<1, false, false>(p, end, numbers, nullptr);
    case 3: return readWords<1, true, false>(p, end, numbers, nullptr);
    case 4: return readWords<2, false, false>(p, end, numbers, nullptr);
    default: return readWords<2, true, false>(p, end, numbers, nullptr);
    }
}

#if MORVANE_HAS_VECTORS

namespace {

// Whether the 20 digits at p end in the Luhn digit of the first 19, given the last
// sixteen less '0' (the reader's vector): each digit at an even place (counted from
// the first, 0) is replaced by the digit sum of its double, and all of them add up
// to a multiple of ten.
__attribute__((target("ssse3"))) inline __m128i luhnWeights(__m128i d) noexcept
{
    // Indexed by the digit: 7 doubles to 14, whose digits add up to 5. The lanes must hold 0 to 9,
    // so callers test the digits first.
    const __m128i doubled = _mm_setr_epi8(0, 2, 4, 6, 8, 1, 3, 5, 7, 9, 0, 0, 0, 0, 0, 0);
    const __m128i evens = _mm_setr_epi8(-1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0, -1, 0);
    return _mm_or_si128(_mm_and_si128(evens, _mm_shuffle_epi8(doubled, d)), _mm_andnot_si128(evens, d));
}

__attribute__((target("ssse3"))) inline bool luhnRight(const char* p, __m128i last16) noexcept
{
    std::uint32_t first4;
    std::memcpy(&first4, p, 4);
    // The twelve lanes past the first four digits stay zero and add nothing. Both vectors start at
    // an even place of the line (0 and 4), so one mask of even places serves both.
    const __m128i head = _mm_sub_epi8(_mm_cvtsi32_si128(static_cast<int>(first4)), _mm_setr_epi8('0', '0', '0', '0', 0,
                                                                                                0, 0, 0, 0, 0, 0, 0,
                                                                                                0, 0, 0, 0));
    // A lane holds at most 9 + 9 = 18, so the bytes cannot overflow; the sum comes out in two
    // halves, added next.
    const __m128i sums = _mm_sad_epu8(_mm_add_epi8(luhnWeights(head), luhnWeights(last16)), _mm_setzero_si128());
    const auto sum = static_cast<unsigned>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    return sum % 10 == 0;
}

} // namespace

// Sixteen digits at once: tested, then paired, quadrupled and octupled by
// multiply-adds, which leaves the two groups of eight in the low two lanes.
template <bool kPartial, bool kChecks>
__attribute__((target("ssse3"))) const char* NumberLineReader::readVector(const char* p, const char* end,
                                                                          std::vector<std::uint64_t>& numbers,
                                                                          std::size_t* rightChecks) const
{
    const NumberLineReader r = *this;
    const std::size_t step = r.length_ + 1;
    const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
    const __m128i tens = _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1);
    const __m128i hundreds = _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1);
    const __m128i tenThousands = _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1);
    std::uint64_t batch[kBatch];
    std::size_t right = 0;
    for (;;) {
        std::size_t k = 0;
        for (; k < kBatch && static_cast<std::size_t>(end - p) >= step; ++k, p += step) {
            std::uint64_t bad = r.fixedBytesDiffer(p), top = 0;
            if constexpr (kPartial) {
                const std::uint64_t x = r.topDigits(p);
                bad |= NonDigits8(x);
                top = Parse8(x);
            }
            const __m128i d = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + r.groupsAt_)), zero);
            // A byte below '0' wraps round to a large unsigned value, so one comparison with 9
            // catches characters on both sides of the digits.
            const int digits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, nine), d));
            // Leaves before k and p advance, so the line that failed is neither counted nor
            // skipped, and luhnRight sees digits only.
            if (bad || digits != 0xFFFF) break;
            if constexpr (kChecks) right += luhnRight(p, d);
            // Digits 1 2 3 4 become 12 and 34, then 1234.
            __m128i v = _mm_madd_epi16(_mm_maddubs_epi16(d, tens), hundreds);
            // Four-digit values are at most 9999, so packing them into signed 16-bit lanes does
            // not saturate; 1234 and 5678 then make 12345678.
            v = _mm_madd_epi16(_mm_packs_epi32(v, v), tenThousands);
            const auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
            const auto low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 4)));
            // At most three digits lie above the two groups, so the result stays below 10^19 and
            // fits.
            batch[k] = (top * 100000000u + high) * 100000000u + low;
        }
        numbers.insert(numbers.end(), batch, batch + k);
        if (k < kBatch) {
            if constexpr (kChecks) *rightChecks += right;
            return p;
        }
    }
}

// One line as readVector reads it.
template <bool kPartial>
__attribute__((target("ssse3"))) inline bool NumberLineReader::readOneVector(const char* p,
                                                                             std::uint64_t& value) const noexcept
{
    std::uint64_t bad = fixedBytesDiffer(p), top = 0;
    if constexpr (kPartial) {
        const std::uint64_t x = topDigits(p);
        bad |= NonDigits8(x);
        top = Parse8(x);
    }
    const __m128i d = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + groupsAt_)), _mm_set1_epi8('0'));
    const int digits = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d));
    __m128i v = _mm_madd_epi16(_mm_maddubs_epi16(d, _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1)),
                               _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
    v = _mm_madd_epi16(_mm_packs_epi32(v, v), _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
    const auto high = static_cast<std::uint32_t>(_mm_cvtsi128_si32(v));
    const auto low = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 4)));
    // Written even when the line does not match; the caller may use it only if the result is true.
    value = (top * 100000000u + high) * 100000000u + low;
    return bad == 0 && digits == 0xFFFF;
}

const char* NumberLineReader::readRun(const char* p, const char* end, std::vector<std::uint64_t>& numbers,
                                      std::size_t* rightChecks) const
{
    // The vector readers use SSSE3 instructions, which a processor without them cannot run, so it
    // is asked, once.
    static const bool vectors = __builtin_cpu_supports("ssse3");
    // The vector load takes sixteen digits, so shapes with fewer than two full groups go by words.
    if (groups_ == 2 && vectors) {
        if (rightChecks && twentyDigits_) return readVector<true, true>(p, end, numbers, rightChecks);
        return partial_ ? readVector<true, false>(p, end, numbers, nullptr)
                        : readVector<false, false>(p, end, numbers, nullptr);
    }
    return readRunWords(p, end, numbers, rightChecks);
}

#else

const char* NumberLineReader::readRun(const char* p, const char* end, std::vector<std::uint64_t>& numbers,
                                      std::size_t* rightChecks) const
{
    return readRunWords(p, end, numbers, rightChecks);
}

#endif

template <bool kVectors>
MORVANE_VECTORS const char* NumberLineReader::readInTurnAs(const NumberLineReader* const* readers,
                                                                            std::vector<std::uint64_t>* const* numbers,
                                                                            std::size_t n, std::size_t& last,
                                                                            const char* p, const char* end,
                                                                            std::size_t* rightChecks)
{
    // Shapes mixed at random come a few lines of one in a row now and then.
    constexpr std::size_t kRunAfter = 4;
    std::size_t same = 0;
    for (;;) {
        std::size_t k = 0, at = last;
        std::uint64_t value = 0;
        for (; k < n; ++k) {
            // Starts after the last reader and comes back to it at the end: with two readers and
            // last 0, reader 1 is tried first, then 0. Lines that strictly alternate thus match at
            // the first try.
            at = at + 1 < n ? at + 1 : 0;
            const NumberLineReader& r = *readers[at];
            // A reader loads the whole line and its LF, so it is passed over when fewer than
            // length_ + 1 bytes are left.
            if (!r.usable_ || end - p <= static_cast<std::ptrdiff_t>(r.length_)) continue;
            bool read;
            if constexpr (kVectors) {
                if (r.groups_ == 2)
                    read = r.partial_ ? r.readOneVector<true>(p, value) : r.readOneVector<false>(p, value);
                else
                    read = r.read(p, value);
            } else {
                read = r.read(p, value);
            }
            if (read) break;
        }
        // No reader took the line; last still names the reader of the line before.
        if (k == n) return p;
        numbers[at]->push_back(value);
        if (rightChecks && readers[at]->twentyDigits_) *rightChecks += LuhnDigitOf19(p) == p[19];
        p += readers[at]->length_ + 1;
        // Counts from this call's first line, so a run begun in an earlier call starts again at 1.
        same = at == last ? same + 1 : 1;
        last = at;
        // The fourth line is already stored and p is past it, so readRun can go on from p with the
        // reader in last.
        if (same == kRunAfter) return p;
    }
}

const char* NumberLineReader::readInTurn(const NumberLineReader* const* readers,
                                         std::vector<std::uint64_t>* const* numbers, std::size_t n, std::size_t& last,
                                         const char* p, const char* end, std::size_t* rightChecks)
{
#if MORVANE_HAS_VECTORS
    static const bool vectors = __builtin_cpu_supports("ssse3");
    if (vectors) return readInTurnAs<true>(readers, numbers, n, last, p, end, rightChecks);
#endif
    return readInTurnAs<false>(readers, numbers, n, last, p, end, rightChecks);
}

// Writes leading zeros up to the shape's digits, so 42 in a shape of five digits gives 00042 and
// the line comes back byte for byte. No terminator is added.
void WriteNumber(std::uint64_t value, const NumberShape& shape, char* out) noexcept
{
    const std::size_t c = shape.head.size(), t = shape.digits;
    for (std::size_t k = 0; k < c; ++k) out[k] = shape.head[k];
    for (std::size_t k = 0; k < shape.tail.size(); ++k) out[c + t + k] = shape.tail[k];
    if (t >= 16) {
        // ICCIDs: the last 16 digits as two groups of 8, straight into place.
        char* end = out + c + t;
        Write8(static_cast<std::uint32_t>(value % 100000000u), end - 8);
        value /= 100000000u;
        Write8(static_cast<std::uint32_t>(value % 100000000u), end - 16);
        value /= 100000000u;
        // The one to three digits above the two groups, last one first; none for a 16-digit
        // number.
        for (std::size_t k = t - 16; k-- > 0; value /= 10) out[c + k] = static_cast<char>('0' + value % 10);
        return;
    }
    char digits[24];   // the number as 24 digits, zero-padded
    Write8(static_cast<std::uint32_t>(value % 100000000u), digits + 16);
    value /= 100000000u;
    Write8(static_cast<std::uint32_t>(value % 100000000u), digits + 8);
    Write8(static_cast<std::uint32_t>(value / 100000000u), digits);
    // Only the last t of the 24 digits are copied, which drops the padding beyond the shape's
    // width.
    std::memcpy(out + c, digits + 24 - t, t);
}

NumberOrder NumberOrderOf(const NumberShape& shape) noexcept
{
    // True for an empty string too, so bare numbers get Yes without the collator.
    auto digitsOnly = [](const std::string& s) { return std::all_of(s.begin(), s.end(), IsAsciiDigit); };
    auto ascii = [](const std::string& s) {
        // The cast matters where char is signed: a byte of 0x80 or more would be negative and pass
        // as ASCII.
        return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    if (digitsOnly(shape.head) && digitsOnly(shape.tail)) return NumberOrder::Yes;
    return ascii(shape.head) && ascii(shape.tail) ? NumberOrder::IfDigitsAlone : NumberOrder::No;
}

bool OrdersAsNumbers(const NumberShape& shape)
{
    const NumberOrder order = NumberOrderOf(shape);
    // DigitsCollateAlone is asked only when the shape alone does not decide, as with a tail "F";
    // digits alone or a non-ASCII byte settle it without the collator.
    return order == NumberOrder::Yes || (order == NumberOrder::IfDigitsAlone && DigitsCollateAlone());
}

} // namespace morvane::internal
