#include "engine/internal/Collation.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <unicode/ucol.h>
#include <unicode/uiter.h>
#include <unicode/uset.h>

#include "engine/Exception.h"
#include "engine/LineRules.h"
#include "engine/Orders.h"
#include "engine/System.h"

namespace morvane::internal {

namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return IsAsciiDigit(c); }

bool allOf(std::string_view s, bool (*pred)(char))
{
    return !s.empty() && std::all_of(s.begin(), s.end(), pred);
}

std::mutex collatorMutex;
std::atomic<UCollator*> collator{nullptr};
std::atomic<bool> digitsAlone{false};
std::string collatorLocale;   // guarded by collatorMutex

UCollator* openCollator(const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open(locale.c_str(), &status);
    if (U_FAILURE(status)) {
        if (c) ucol_close(c);
        status = U_ZERO_ERROR;
        c = ucol_open("", &status);
        if (U_FAILURE(status)) {
            if (c) ucol_close(c);
            throw Exception("The collation of the locale could not be loaded");
        }
    }
    status = U_ZERO_ERROR;
    ucol_setStrength(c, UCOL_SECONDARY);
    // Lines of digits must order as text in every locale.
    ucol_setAttribute(c, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    return c;
}

// Whether a set of contractions (with context prefixes) or expansions holds a string
// that could take in a digit standing between ASCII characters: one with a digit that
// does not start with a non-ASCII character. (ICU's root has "\uFDD1" followed by a
// digit, which only that non-character starts.)
bool touchesDigits(const USet* set, bool* failed)
{
    const int32_t items = uset_getItemCount(set);
    for (int32_t i = 0; i < items; ++i) {
        UChar32 start = 0, end = 0;
        UChar text[64];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = uset_getItem(set, i, &start, &end, text, 64, &status);
        if (U_FAILURE(status)) {
            *failed = true;
            return true;
        }
        if (length == 0) {
            if (start <= '9' && end >= '0') return true;
            continue;
        }
        if (text[0] >= 0x80) continue;
        for (int32_t k = 0; k < length; ++k)
            if (text[k] >= u'0' && text[k] <= u'9') return true;
    }
    return false;
}

// The primary weights of one character: its sort key up to the first level separator.
std::string primaryWeights(const UCollator* c, UChar ch)
{
    uint8_t key[64];
    const int32_t length = ucol_getSortKey(c, &ch, 1, key, sizeof key);
    if (length <= 0 || length > static_cast<int32_t>(sizeof key)) return {};
    const std::string all(reinterpret_cast<const char*>(key), static_cast<std::size_t>(length));
    return all.substr(0, all.find('\x01'));
}

bool computeDigitsAlone(const UCollator* c)
{
    UErrorCode status = U_ZERO_ERROR;
    USet* contractions = uset_openEmpty();
    USet* expansions = uset_openEmpty();
    ucol_getContractionsAndExpansions(c, contractions, expansions, true, &status);
    bool failed = U_FAILURE(status);
    const bool involved = failed || touchesDigits(contractions, &failed) || touchesDigits(expansions, &failed);
    uset_close(contractions);
    uset_close(expansions);
    if (involved || failed) return false;
    std::string previous;
    for (char d = '0'; d <= '9'; ++d) {
        std::string primary = primaryWeights(c, static_cast<UChar>(d));
        if (primary.empty() || (d > '0' && ByteOrder(previous, primary) >= 0)) return false;
        previous = std::move(primary);
    }
    return true;
}

} // namespace

std::string IcuLocaleFromPosix(std::string_view posix)
{
    // Drop "@modifier" and ".encoding".
    posix = posix.substr(0, posix.find('@'));
    posix = posix.substr(0, posix.find('.'));
    if (posix.empty() || posix == "C" || posix == "POSIX")
        return {};
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t sep = posix.find_first_of("_-", start);
        parts.push_back(posix.substr(start, sep == std::string_view::npos ? sep : sep - start));
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    std::string_view language = parts[0];
    if (!allOf(language, isAlpha) || language.size() < 2 || language.size() > 3)
        return {};
    std::string result;
    for (char c : language) result += static_cast<char>(c | 0x20);   // lower case
    for (std::size_t k = 1; k < parts.size(); ++k) {
        std::string_view p = parts[k];
        if (p.size() == 4 && allOf(p, isAlpha))
            continue;   // a script: not kept
        if ((p.size() == 2 && allOf(p, isAlpha)) || (p.size() == 3 && allOf(p, isDigit))) {
            result += '_';
            for (char c : p) result += isAlpha(c) ? static_cast<char>(c & ~0x20) : c;
        }
        break;   // the country, or something else: nothing after it is kept
    }
    return result;
}

std::string PosixCollationLocale() { return system::CollationLocaleName(); }

const UCollator* Collator()
{
    UCollator* c = collator.load(std::memory_order_acquire);
    if (c) return c;
    std::lock_guard lock(collatorMutex);
    c = collator.load(std::memory_order_relaxed);
    if (!c) {
        collatorLocale = IcuLocaleFromPosix(PosixCollationLocale());
        c = openCollator(collatorLocale);
        // Known before the collator is published: another thread that finds the
        // collator must find this too.
        digitsAlone.store(computeDigitsAlone(c), std::memory_order_relaxed);
        collator.store(c, std::memory_order_release);
    }
    return c;
}

bool CollatorBuilt() noexcept { return collator.load(std::memory_order_acquire) != nullptr; }

std::string CollatorLocale()
{
    Collator();
    std::lock_guard lock(collatorMutex);
    return collatorLocale;
}

void ForgetCollator()
{
    std::lock_guard lock(collatorMutex);
    if (UCollator* c = collator.exchange(nullptr)) ucol_close(c);
    digitsAlone.store(false);
}

bool DigitsCollateAlone()
{
    Collator();   // an acquire load of the collator, after which this is set
    return digitsAlone.load(std::memory_order_relaxed);
}

int Collate(std::string_view a, std::string_view b)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(Collator(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                                                static_cast<int32_t>(b.size()), &status);
    if (U_FAILURE(status)) return ByteOrder(a, b);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

int CollateThenBytes(std::string_view a, std::string_view b)
{
    if (a.size() == b.size() && ByteOrder(a, b) == 0) return 0;
    const int c = Collate(a, b);
    return c != 0 ? c : ByteOrder(a, b);
}

void AppendSortKey(std::string_view line, std::string& out)
{
    UCharIterator iter;
    uiter_setUTF8(&iter, line.data(), static_cast<int32_t>(line.size()));
    uint32_t state[2] = {0, 0};
    const UCollator* coll = Collator();
    // Each call may walk the line again: ask for geometrically more, so that a
    // line of several megabytes takes a few dozen calls, not millions.
    int32_t chunk = 64;
    for (;; chunk = chunk < (1 << 30) / 2 ? chunk * 2 : chunk) {
        const std::size_t at = out.size();
        out.resize(at + static_cast<std::size_t>(chunk));
        UErrorCode status = U_ZERO_ERROR;
        int32_t got = ucol_nextSortKeyPart(coll, &iter, state, reinterpret_cast<uint8_t*>(out.data() + at), chunk,
                                           &status);
        if (U_FAILURE(status) || got < 0) got = 0;
        out.resize(at + static_cast<std::size_t>(got));
        if (got < chunk) break;
    }
}

} // namespace morvane::internal
