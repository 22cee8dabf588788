#include "ListAudit.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include <sys/mman.h>

namespace morvane {

namespace {

constexpr unsigned bitOf(AuditCategory c) noexcept { return 1u << static_cast<unsigned>(c); }

bool isDigit(char c) noexcept { return static_cast<unsigned char>(c) - unsigned{'0'} < 10u; }

// Length of the blank that starts, or ends, `s`; 0 if there is none.
std::size_t blankAtStart(std::string_view s) noexcept
{
    if (s.empty()) return 0;
    if (s[0] == ' ' || s[0] == '\t') return 1;
    if (s.size() >= 2 && s[0] == '\xC2' && s[1] == '\xA0') return 2;
    if (s.size() >= 3 && s[0] == '\xE3' && s[1] == '\x80' && s[2] == '\x80') return 3;
    return 0;
}

std::size_t blankAtEnd(std::string_view s) noexcept
{
    const std::size_t n = s.size();
    if (n == 0) return 0;
    if (s[n - 1] == ' ' || s[n - 1] == '\t') return 1;
    if (n >= 2 && s[n - 2] == '\xC2' && s[n - 1] == '\xA0') return 2;
    if (n >= 3 && s[n - 3] == '\xE3' && s[n - 2] == '\x80' && s[n - 1] == '\x80') return 3;
    return 0;
}

bool allDigits(std::string_view s) noexcept
{
    constexpr std::uint64_t highs = 0xF0F0F0F0F0F0F0F0ull, threes = 0x3030303030303030ull,
                            sixes = 0x0606060606060606ull;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        // Every byte 0x30-0x39: its high nibble is 3, and stays 3 when 6 is added.
        std::uint64_t x;
        std::memcpy(&x, s.data() + i, 8);
        if ((x & highs) != threes || ((x + sixes) & highs) != threes) return false;
    }
    for (; i < s.size(); ++i)
        if (!isDigit(s[i])) return false;
    return true;
}

// The Luhn check digit of 19 ASCII digits.
char checkDigitOf19(const char* p) noexcept
{
    static constexpr unsigned doubled[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    unsigned sum = 0;
    for (int i = 0; i < 19; ++i) {
        const unsigned d = static_cast<unsigned>(p[i] - '0');
        sum += i % 2 == 0 ? doubled[d] : d;
    }
    return static_cast<char>('0' + 9 * sum % 10);
}

// Digits, optionally a point or comma and more digits, E or e, an optional sign, digits.
bool isScientific(std::string_view s) noexcept
{
    std::size_t i = 0;
    auto digits = [&] {
        const std::size_t start = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        return i > start;
    };
    if (!digits()) return false;
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        ++i;
        if (!digits()) return false;
    }
    if (i == s.size() || (s[i] != 'E' && s[i] != 'e')) return false;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    return digits() && i == s.size();
}

// Of a line of digits: 16 to 20 of them, all after the 15th zero, what a spreadsheet
// leaves of a long number.
bool hasZeroTail(std::string_view digits) noexcept
{
    if (digits.size() < 16 || digits.size() > 20) return false;
    for (std::size_t i = 15; i < digits.size(); ++i)
        if (digits[i] != '0') return false;
    return true;
}

// --- distinct lines ---------------------------------------------------------------

__extension__ typedef unsigned __int128 U128;

inline std::uint64_t mix(std::uint64_t a, std::uint64_t b) noexcept
{
    const U128 r = static_cast<U128>(a) * b;
    return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}

std::uint64_t hashOf(std::string_view s) noexcept
{
    constexpr std::uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull,
                            k2 = 0x8ebc6af09c88c6e3ull;
    const char* p = s.data();
    std::size_t n = s.size();
    std::uint64_t h = k0 ^ n;
    while (n >= 16) {
        std::uint64_t a, b;
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + 8, 8);
        h = mix(a ^ k1, b ^ h);
        p += 16;
        n -= 16;
    }
    std::uint64_t a = 0, b = 0;
    if (n > 8) {
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + 8, n - 8);
    } else {
        std::memcpy(&a, p, n);
    }
    return mix(mix(a ^ k1, b ^ h ^ k2), k1 ^ s.size());
}

// Zeroed slots of a hash table. A large table sits on huge pages where the system
// offers them: each probe lands on a random page, and with small pages most of them
// would miss the TLB as well as the cache.
class Slots {
public:
    static Slots zeroed(std::size_t count)
    {
        constexpr std::size_t huge = std::size_t{2} << 20;
        Slots s;
        const std::size_t bytes = count * sizeof(std::uint64_t);
        if (bytes >= huge) {
            s.p_ = static_cast<std::uint64_t*>(std::aligned_alloc(huge, (bytes + huge - 1) / huge * huge));
            if (!s.p_) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
            ::madvise(s.p_, bytes, MADV_HUGEPAGE);
#endif
            std::memset(s.p_, 0, bytes);
        } else {
            s.p_ = static_cast<std::uint64_t*>(std::calloc(count, sizeof(std::uint64_t)));
            if (!s.p_) throw std::bad_alloc();
        }
        return s;
    }
    Slots() = default;
    Slots(Slots&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    Slots& operator=(Slots&& o) noexcept
    {
        std::swap(p_, o.p_);
        return *this;
    }
    ~Slots() { std::free(p_); }
    std::uint64_t& operator[](std::size_t i) noexcept { return p_[i]; }
    const std::uint64_t& operator[](std::size_t i) const noexcept { return p_[i]; }

private:
    std::uint64_t* p_ = nullptr;
};

// A set of lines by open addressing: each slot holds the top 32 bits of a line's hash
// and a 32-bit reference from which `Resolve` gives the line back. 8 bytes a slot,
// at most two thirds full.
template <class Resolve>
class LineSet {
public:
    LineSet(std::size_t lines, Resolve resolve) : resolve_(resolve)
    {
        std::size_t size = 16;
        while (size < lines + lines / 2) size *= 2;
        allocate(size);
    }

    void prefetch(std::uint64_t hash) const noexcept { __builtin_prefetch(&slots_[hash & mask_]); }

    // Adds the line; false if an equal line was there already.
    bool insert(std::uint64_t hash, std::string_view line, std::uint32_t ref)
    {
        const std::uint64_t tag = hash >> 32;
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0) {
                slots_[at] = tag << 32 | (std::uint64_t{ref} + 1);
                if (++used_ > limit_) grow();
                return true;
            }
            if (slot >> 32 == tag && resolve_(static_cast<std::uint32_t>(slot) - 1) == line) return false;
        }
    }

private:
    void allocate(std::size_t size)
    {
        slots_ = Slots::zeroed(size);
        mask_ = size - 1;
        limit_ = size / 3 * 2;
    }

    // Twice the room; the hashes are not kept, so each line is hashed again.
    void grow()
    {
        const std::size_t oldSize = mask_ + 1;
        Slots old = std::move(slots_);
        allocate(oldSize * 2);
        for (std::size_t k = 0; k < oldSize; ++k) {
            const std::uint64_t slot = old[k];
            if (slot == 0) continue;
            std::size_t at = hashOf(resolve_(static_cast<std::uint32_t>(slot) - 1)) & mask_;
            while (slots_[at] != 0) at = (at + 1) & mask_;
            slots_[at] = slot;
        }
    }

    Resolve resolve_;
    std::size_t mask_ = 0, used_ = 0, limit_ = 0;
    Slots slots_;
};

// Feeds lines to a LineSet a few lines behind their hashing, so that the slots of the
// lines ahead are being fetched while one is inserted (a table of a million lines
// does not fit in a cache). `onLine(index, isNew)` returns false to stop the walk.
template <class Resolve>
class DistinctWalk {
public:
    DistinctWalk(std::size_t lines, Resolve resolve) : set_(lines, resolve) {}

    template <class OnLine>
    bool add(std::string_view line, std::uint32_t ref, std::size_t index, OnLine& onLine)
    {
        bool go = true;
        if (pending_ == kAhead) go = drainOne(onLine);
        const std::uint64_t h = hashOf(line);
        set_.prefetch(h);
        ring_[(head_ + pending_) % kAhead] = {line, h, index, ref};
        ++pending_;
        return go;
    }

    template <class OnLine>
    void finish(OnLine& onLine)
    {
        while (pending_ && drainOne(onLine)) {}
    }

private:
    static constexpr std::size_t kAhead = 16;
    struct Pending {
        std::string_view line;
        std::uint64_t hash;
        std::size_t index;
        std::uint32_t ref;
    };

    template <class OnLine>
    bool drainOne(OnLine& onLine)
    {
        const Pending& p = ring_[head_];
        head_ = (head_ + 1) % kAhead;
        --pending_;
        return onLine(p.index, set_.insert(p.hash, p.line, p.ref));
    }

    LineSet<Resolve> set_;
    Pending ring_[kAhead];
    std::size_t head_ = 0, pending_ = 0;
};

// --- walking a list or a text -------------------------------------------------------

constexpr std::size_t kMaxRef = std::numeric_limits<std::uint32_t>::max() - 1;

// The index of the first CR or LF at or after `from`, or the text's size.
std::size_t nextBreak(std::string_view text, std::size_t from) noexcept
{
    constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    auto zeroBytes = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
    const char* p = text.data();
    std::size_t i = from;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t x;
        std::memcpy(&x, p + i, 8);
        const std::uint64_t m = zeroBytes(x ^ ('\n' * ones)) | zeroBytes(x ^ ('\r' * ones));
        if (m) return i + static_cast<std::size_t>(__builtin_ctzll(m) / 8);
    }
    for (; i < text.size(); ++i)
        if (p[i] == '\n' || p[i] == '\r') return i;
    return text.size();
}

// Calls visit(line, ref) for each line of the list, ref being its index.
struct ListLines {
    const IdList& list;

    std::size_t sizeHint() const noexcept { return list.count(); }
    void checkLimits() const
    {
        if (list.count() > kMaxRef) throw std::length_error("list too long to audit");
    }
    auto resolver() const
    {
        return [this](std::uint32_t ref) { return list.line(ref); };
    }
    template <class Visit>
    void each(Visit&& visit) const
    {
        for (std::size_t i = 0, n = list.count(); i < n; ++i)
            if (!visit(list.line(i), static_cast<std::uint32_t>(i))) return;
    }
};

// Calls visit(line, ref) for each line of the text, ref being its starting offset.
struct TextLines {
    std::string_view text;

    std::size_t sizeHint() const noexcept
    {
        // About right for ICCID lists; the table grows if the lines are shorter.
        return text.size() / 21 + 16;
    }
    void checkLimits() const
    {
        if (text.size() > kMaxRef) throw std::length_error("text too long to audit");
    }
    auto resolver() const
    {
        return [this](std::uint32_t ref) { return text.substr(ref, nextBreak(text, ref) - ref); };
    }
    template <class Visit>
    void each(Visit&& visit) const
    {
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = nextBreak(text, at);
            if (!visit(text.substr(at, end - at), static_cast<std::uint32_t>(at))) return;
            at = end;
            if (at < text.size()) at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
        }
    }
};

template <class Lines>
ListAudit audit(const Lines& lines)
{
    lines.checkLimits();
    ListAudit a;
    std::size_t digitLengths[64] = {};
    auto onLine = [&](std::size_t index, bool isNew) {
        if (isNew) {
            ++a.distinct;
        } else {
            ++a.counts[static_cast<std::size_t>(AuditCategory::Repeated)];
            auto& first = a.first[static_cast<std::size_t>(AuditCategory::Repeated)];
            if (first == ListAudit::npos) first = index;
        }
        return true;
    };
    DistinctWalk walk(lines.sizeHint(), lines.resolver());
    std::size_t index = 0;
    lines.each([&](std::string_view line, std::uint32_t ref) {
        const unsigned categories = LineCategories(line);
        for (unsigned cats = categories; cats; cats &= cats - 1) {
            const auto c = static_cast<std::size_t>(__builtin_ctz(cats));
            ++a.counts[c];
            if (a.first[c] == ListAudit::npos) a.first[c] = index;
        }
        if (categories & bitOf(AuditCategory::OtherDigits)) {
            if (line.size() < 64) ++digitLengths[line.size()];
            else ++a.otherDigitLengths[line.size()];
        }
        walk.add(line, ref, index, onLine);
        ++index;
        return true;
    });
    walk.finish(onLine);
    a.lines = index;
    for (std::size_t len = 0; len < 64; ++len)
        if (digitLengths[len]) a.otherDigitLengths[len] = digitLengths[len];
    return a;
}

template <class Lines>
std::size_t find(const Lines& lines, AuditCategory c, std::size_t from)
{
    std::size_t found = ListAudit::npos, index = 0;
    if (c != AuditCategory::Repeated) {
        lines.each([&](std::string_view line, std::uint32_t) {
            if (index >= from && (LineCategories(line) & bitOf(c))) {
                found = index;
                return false;
            }
            ++index;
            return true;
        });
        return found;
    }
    lines.checkLimits();
    auto onLine = [&](std::size_t i, bool isNew) {
        if (i >= from && !isNew) {
            found = i;
            return false;
        }
        return true;
    };
    DistinctWalk walk(lines.sizeHint(), lines.resolver());
    lines.each([&](std::string_view line, std::uint32_t ref) { return walk.add(line, ref, index++, onLine); });
    if (found == ListAudit::npos) walk.finish(onLine);
    return found;
}

} // namespace

unsigned LineCategories(std::string_view line) noexcept
{
    if (line.empty()) return bitOf(AuditCategory::Empty);
    unsigned cats = 0;
    if (allDigits(line)) {
        if (line.size() == 20)
            cats |= bitOf(checkDigitOf19(line.data()) == line[19] ? AuditCategory::Iccid20 : AuditCategory::Iccid20BadCheck);
        else if (line.size() == 19)
            cats |= bitOf(AuditCategory::Digits19);
        else
            cats |= bitOf(AuditCategory::OtherDigits);
        if (hasZeroTail(line)) cats |= bitOf(AuditCategory::ZeroTail);
        return cats;
    }
    cats |= bitOf(AuditCategory::NotDigits);
    if (blankAtStart(line) || blankAtEnd(line)) cats |= bitOf(AuditCategory::BlankEdged);
    const std::string_view core = TrimBlanks(line);
    if (isScientific(core)) cats |= bitOf(AuditCategory::Scientific);
    if (hasZeroTail(core) && allDigits(core)) cats |= bitOf(AuditCategory::ZeroTail);
    return cats;
}

std::string_view TrimBlanks(std::string_view line) noexcept
{
    while (std::size_t n = blankAtStart(line)) line.remove_prefix(n);
    while (std::size_t n = blankAtEnd(line)) line.remove_suffix(n);
    return line;
}

ListAudit AuditList(const IdList& list) { return audit(ListLines{list}); }

ListAudit AuditText(std::string_view text) { return audit(TextLines{text}); }

std::size_t FindInCategory(const IdList& list, AuditCategory c, std::size_t from)
{
    return find(ListLines{list}, c, from);
}

std::size_t FindInCategory(std::string_view text, AuditCategory c, std::size_t from)
{
    return find(TextLines{text}, c, from);
}

} // namespace morvane
