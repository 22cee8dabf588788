#pragma once
// Private to the engine: a set of lines by open addressing, and a walk that feeds it
// a few lines behind their hashing so that its probes are prefetched.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>

#include "engine/System.h"

namespace morvane::internal {

__extension__ typedef unsigned __int128 U128;

inline std::uint64_t mix(std::uint64_t a, std::uint64_t b) noexcept
{
    const U128 r = static_cast<U128>(a) * b;
    return static_cast<std::uint64_t>(r) ^ static_cast<std::uint64_t>(r >> 64);
}

inline std::uint64_t hashOf(std::string_view s) noexcept
{
    constexpr std::uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull,
                            k2 = 0x8ebc6af09c88c6e3ull;
    const char* p = s.data();
    std::size_t n = s.size();
    if (n >= 16 && n <= 24) {   // an ICCID: two multiplications
        std::uint64_t a, b, c;
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + 8, 8);
        std::memcpy(&c, p + n - 8, 8);   // overlaps b unless n is 24
        return mix(mix(a ^ k1, b ^ k2) ^ c, k0 ^ n);
    }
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
    } else if (n) {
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
            s.p_ = static_cast<std::uint64_t*>(system::AllocateAligned(huge, bytes));
            if (!s.p_) throw std::bad_alloc();
            s.aligned_ = true;
            system::AdviseHugePages(s.p_, bytes);
            std::memset(s.p_, 0, bytes);
        } else {
            s.p_ = static_cast<std::uint64_t*>(std::calloc(count, sizeof(std::uint64_t)));
            if (!s.p_) throw std::bad_alloc();
        }
        return s;
    }
    Slots() = default;
    Slots(Slots&& o) noexcept : p_(std::exchange(o.p_, nullptr)), aligned_(o.aligned_) {}
    Slots& operator=(Slots&& o) noexcept
    {
        std::swap(p_, o.p_);
        std::swap(aligned_, o.aligned_);
        return *this;
    }
    ~Slots()
    {
        if (aligned_)
            system::FreeAligned(p_);
        else
            std::free(p_);
    }
    std::uint64_t& operator[](std::size_t i) noexcept { return p_[i]; }
    const std::uint64_t& operator[](std::size_t i) const noexcept { return p_[i]; }

private:
    std::uint64_t* p_ = nullptr;
    bool aligned_ = false;   // from AllocateAligned, which has its own free on Windows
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
        return place(hash, line, ref) == ref;
    }

    // Adds the line under `ref` unless an equal line is there; the reference of the
    // line there now (`ref` when added). `ref` must resolve already: the set may grow.
    std::uint32_t place(std::uint64_t hash, std::string_view line, std::uint32_t ref)
    {
        const std::uint64_t tag = hash >> 32;
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0) {
                slots_[at] = tag << 32 | (std::uint64_t{ref} + 1);
                if (++used_ > limit_) grow();
                return ref;
            }
            const std::uint32_t there = static_cast<std::uint32_t>(slot) - 1;
            if (slot >> 32 == tag && resolve_(there) == line) return there;
        }
    }

    // The reference of the first line whose hash looks like `hash` (it may not be equal
    // to the one sought: resolve it), or kNone: a probe that need not touch the lines,
    // so that theirs can be fetched ahead.
    std::uint32_t likely(std::uint64_t hash) const noexcept
    {
        const std::uint64_t tag = hash >> 32;
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0) return kNone;
            if (slot >> 32 == tag) return static_cast<std::uint32_t>(slot) - 1;
        }
    }

    // The reference of the line equal to `line`, or kNone.
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    std::uint32_t find(std::uint64_t hash, std::string_view line) const
    {
        const std::uint64_t tag = hash >> 32;
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const std::uint64_t slot = slots_[at];
            if (slot == 0) return kNone;
            const std::uint32_t there = static_cast<std::uint32_t>(slot) - 1;
            if (slot >> 32 == tag && resolve_(there) == line) return there;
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

} // namespace morvane::internal
