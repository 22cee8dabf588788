// One property test: the four operations and sort + RemoveRepeats against a plain
// multiset model, on random lists of digits, letters of both cases, blanks, trailing
// spaces, empty lines and non-ASCII text; in turn, lists of digit lines only, and of
// ICCIDs with and without a text around them ("F", a blank, a label). Expected results
// are the model's lines put in order by std::sort with TotalOrder, so IdList's own
// sort is checked as well.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "engine/audit/LineFilters.h"
#include "engine/Orders.h"
#include "engine/PrefixMatch.h"
#include "engine/SetOperations.h"
#include "tests/engine/TestSupport.h"

using namespace morvane;
using namespace morvane::test;

namespace {

using Model = std::map<std::string, int>;

Model CountsOf(const Lines& lines)
{
    Model m;
    for (const std::string& s : lines) ++m[s];
    return m;
}

Lines InTotalOrder(Lines lines)
{
    std::sort(lines.begin(), lines.end(), [](const std::string& x, const std::string& y) { return TotalOrder(x, y) < 0; });
    return lines;
}

// Every line with a positive count, that many times; in ascending TotalOrder.
Lines Expand(const Model& m)
{
    Lines lines;
    for (const auto& [line, n] : m)
        for (int k = 0; k < n; ++k) lines.push_back(line);
    return InTotalOrder(lines);
}

// The rule of RemoveRepeats for the empty line: it stays only beside a non-empty one.
Model OnceEach(Model m)
{
    for (auto it = m.begin(); it != m.end();) it = it->second > 0 ? (it->second = 1, ++it) : m.erase(it);
    if (m.size() == 1 && m.count("")) m.clear();
    return m;
}

class Generator {
public:
    explicit Generator(unsigned seed) : rng_(seed) {}

    std::string piece()
    {
        static const char* const pieces[] = {"0", "1", "7", "9", "12", "a", "A", "b", "B", "z", "Z", " ",
                                             "-", "\xc3\xa9", "\xc3\x89", "\xe4\xb8\xad", "\xc3\x9f", "\xef\xbc\x91"};
        return pieces[rng_() % std::size(pieces)];
    }

    std::string line()
    {
        switch (rng_() % 8) {
        case 0: return "";
        case 1: case 2: {   // digits
            std::string s;
            for (int n = 1 + rng_() % 20; n > 0; --n) s += static_cast<char>('0' + rng_() % 10);
            return s;
        }
        default: {
            std::string s;
            for (int n = 1 + rng_() % 4; n > 0; --n) s += piece();
            if (rng_() % 5 == 0) s += " ";   // trailing space
            return s;
        }
        }
    }

    // Digit lines only: ICCIDs of one issuer (all 20 digits, one prefix) when `uniform`,
    // else of lengths 0 to 24, so each of the engine's digit paths is met.
    Lines digitPool(bool uniform)
    {
        Lines p;
        for (int n = 2 + rng_() % 14; n > 0; --n) {
            std::string s = uniform ? "8986" : "";
            const int digits = uniform ? 16 : rng_() % 25;
            for (int d = 0; d < digits; ++d) s += static_cast<char>('0' + rng_() % 10);
            p.push_back(s);
        }
        return p;
    }

    // ICCIDs of one issuer, bare and with a fixed text around them: "F" padding, a
    // trailing blank, a label; mostly of one shape, or all of one.
    Lines shapedPool()
    {
        static const char* const heads[] = {"", "", "", "", "ID ", "\xe4\xb8\xad"};
        static const char* const tails[] = {"", "", "F", "F", " ", "f", "\xc3\xa9"};
        const bool oneShape = rng_() % 2;
        Lines p;
        for (int n = 2 + rng_() % 14; n > 0; --n) {
            std::string s = "8986";
            for (int d = 0; d < 16; ++d) s += static_cast<char>('0' + rng_() % 10);
            if (oneShape)
                s = s.substr(0, 19) + "F";
            else
                s = heads[rng_() % std::size(heads)] + s + tails[rng_() % std::size(tails)];
            p.push_back(s);
        }
        return p;
    }

    // A small pool, with case variants, so that the two lists share lines.
    Lines pool()
    {
        Lines p;
        for (int n = 2 + rng_() % 14; n > 0; --n) {
            p.push_back(line());
            if (rng_() % 3 == 0) {
                std::string v = p.back();
                for (char& c : v) c = (c >= 'a' && c <= 'z') ? c - 32 : (c >= 'A' && c <= 'Z') ? c + 32 : c;
                p.push_back(v);
            }
        }
        return p;
    }

    Lines draw(const Lines& pool, int size)
    {
        Lines lines;
        for (int n = size; n > 0; --n) lines.push_back(pool[rng_() % pool.size()]);
        return lines;
    }

    unsigned next(unsigned bound) { return rng_() % bound; }

private:
    std::mt19937 rng_;
};

void ExpectAscending(const Lines& lines)
{
    for (std::size_t k = 1; k < lines.size(); ++k)
        ASSERT_LE(TotalOrder(lines[k - 1], lines[k]), 0) << testing::PrintToString(lines);
}

TEST(Property, OperationsMatchTheMultisetModel)
{
    Generator gen(20240611);
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        Lines pool = round % 4 == 0 ? gen.pool() : round % 4 == 3 ? gen.shapedPool() : gen.digitPool(round % 4 == 1);
        const int big = round % 100 < 4 ? 600 : 0;   // now and then, enough lines for the radix path
        Lines a = gen.draw(pool, big + gen.next(30)), b = gen.draw(pool, big + gen.next(30));
        SCOPED_TRACE("A = " + testing::PrintToString(a) + "\nB = " + testing::PrintToString(b));
        Model ma = CountsOf(a), mb = CountsOf(b);

        Model inter, uni, aMinusB, bMinusA, comp;
        for (const auto& [x, n] : ma) {
            int m = mb.count(x) ? mb.at(x) : 0;
            inter[x] = std::min(n, m);
            aMinusB[x] = std::max(n - m, 0);
            comp[x] = n != m;
            uni[x] = 1;
        }
        for (const auto& [x, m] : mb) {
            int n = ma.count(x) ? ma.at(x) : 0;
            bMinusA[x] = std::max(m - n, 0);
            comp[x] = n != m;
            uni[x] = 1;
        }

        Lines got;
        ASSERT_EQ(got = LinesOf(Intersect(ListOf(a), ListOf(b))), Expand(inter));
        ASSERT_EQ(got = LinesOf(Unite(ListOf(a), ListOf(b))), Expand(OnceEach(uni)));
        ASSERT_EQ(got = LinesOf(Subtract(ListOf(a), ListOf(b))), Expand(aMinusB));
        ASSERT_EQ(got = LinesOf(Subtract(ListOf(b), ListOf(a))), Expand(bMinusA));
        ASSERT_EQ(got = LinesOf(ComplementIntersection(ListOf(a), ListOf(b))), Expand(OnceEach(comp)));
        ExpectAscending(got);

        IdList deduped = ListOf(a);
        deduped.sort();
        ExpectAscending(LinesOf(deduped));
        deduped.RemoveRepeats();
        ASSERT_EQ(LinesOf(deduped), Expand(OnceEach(ma)));
    }
}

// The prefix match against a model that keys by prefix: per key, the lines of each
// side in the usual order; the first min / x - y of x's, or the first of x's (else
// y's) once; all in the usual order. Keys of 1 to 21 characters, so that keys are
// whole lines, cut lines, and cut within a character.
TEST(Property, PrefixMatchMatchesAModelThatKeysByPrefix)
{
    Generator gen(20261217);
    const auto prefix = [](const std::string& line, std::size_t n) {
        std::size_t at = 0;
        for (std::size_t chars = 0; at < line.size() && chars < n; ++chars)
            do ++at;
            while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80);
        return line.substr(0, at);
    };
    for (int round = 0; round < 2000; ++round) {
        SCOPED_TRACE(round);
        Lines pool = round % 3 == 0 ? gen.pool() : round % 3 == 1 ? gen.shapedPool() : gen.digitPool(false);
        // Both shapes of one number: with and without its last character.
        if (round % 2) for (std::size_t k = 0, n = pool.size(); k < n; ++k) pool.push_back(pool[k].substr(0, pool[k].size() / 2 + 1));
        const std::size_t n = 1 + gen.next(21);
        Lines a = gen.draw(pool, gen.next(30)), b = gen.draw(pool, gen.next(30));
        SCOPED_TRACE("n = " + std::to_string(n) + "\nA = " + testing::PrintToString(a) + "\nB = " + testing::PrintToString(b));

        std::map<std::string, std::pair<Lines, Lines>> byKey;
        for (const std::string& l : a) byKey[prefix(l, n)].first.push_back(l);
        for (const std::string& l : b) byKey[prefix(l, n)].second.push_back(l);
        Lines inter, uni, aMinusB, bMinusA, comp;
        for (auto& [key, sides] : byKey) {
            Lines xs = InTotalOrder(sides.first), ys = InTotalOrder(sides.second);
            for (std::size_t k = 0; k < std::min(xs.size(), ys.size()); ++k) inter.push_back(xs[k]);
            for (std::size_t k = ys.size(); k < xs.size(); ++k) aMinusB.push_back(xs[k - ys.size()]);
            for (std::size_t k = xs.size(); k < ys.size(); ++k) bMinusA.push_back(ys[k - xs.size()]);
            const std::string& first = xs.empty() ? ys.front() : xs.front();
            uni.push_back(first);
            if (xs.size() != ys.size()) comp.push_back(first);
        }
        const auto once = [](Lines lines) { return lines.size() == 1 && lines[0].empty() ? Lines{} : InTotalOrder(lines); };

        const IdList la = ListOf(a), lb = ListOf(b);
        Lines got;
        ASSERT_EQ(got = LinesOf(MatchOnPrefix(SetOperation::Intersect, la, lb, n)), InTotalOrder(inter));
        ASSERT_EQ(got = LinesOf(MatchOnPrefix(SetOperation::Unite, la, lb, n)), once(uni));
        ASSERT_EQ(got = LinesOf(MatchOnPrefix(SetOperation::Subtract, la, lb, n)), InTotalOrder(aMinusB));
        ASSERT_EQ(got = LinesOf(MatchOnPrefix(SetOperation::Subtract, lb, la, n)), InTotalOrder(bMinusA));
        ASSERT_EQ(got = LinesOf(MatchOnPrefix(SetOperation::ComplementIntersection, la, lb, n)), once(comp));
    }
}

// Keyed with each key's first line only (the windows' cards, --distinct), the match is
// that of the lists' first line of each key; the lines may come as a text, which must
// outlive the keyed list.
TEST(Property, PrefixMatchOfFirstLinesIsTheMatchOfEachKeysFirstLine)
{
    Generator gen(20261218);
    for (int round = 0; round < 500; ++round) {
        SCOPED_TRACE(round);
        Lines pool = round % 2 ? gen.shapedPool() : gen.digitPool(false);
        for (std::size_t k = 0, n = pool.size(); k < n; ++k) pool.push_back(pool[k].substr(0, pool[k].size() - 1));
        const std::size_t n = 1 + gen.next(21);
        const IdList a = ListOf(gen.draw(pool, gen.next(30))), b = ListOf(gen.draw(pool, gen.next(30)));
        const std::string textA = a.joined(round % 3 ? "\n" : "\r\n"), textB = b.joined();
        for (const SetOperation op : {SetOperation::Intersect, SetOperation::Unite, SetOperation::Subtract,
                                      SetOperation::ComplementIntersection}) {
            PrefixKeyedList x(n, true), y(n, true);
            x.appendText(textA);
            for (std::size_t i = 0; i < b.count(); ++i) y.append(b.line(i));
            ASSERT_EQ(LinesOf(PrepareMatchOnPrefix(op, x, y).take()),
                      LinesOf(MatchOnPrefix(op, FirstOfEachKey(a, n), FirstOfEachKey(b, n), n)))
                << "n = " << n << ", op " << static_cast<int>(op);
        }
    }
}

// A key long enough to hold every line whole is the four operations themselves.
TEST(Property, PrefixMatchOnWholeLinesIsTheOperationItself)
{
    Generator gen(7);
    for (int round = 0; round < 300; ++round) {
        Lines pool = gen.pool();
        const IdList a = ListOf(gen.draw(pool, gen.next(30))), b = ListOf(gen.draw(pool, gen.next(30)));
        ASSERT_EQ(LinesOf(MatchOnPrefix(SetOperation::Intersect, a, b, 1000)), LinesOf(Intersect(a, b)));
        ASSERT_EQ(LinesOf(MatchOnPrefix(SetOperation::Unite, a, b, 1000)), LinesOf(Unite(a, b)));
        ASSERT_EQ(LinesOf(MatchOnPrefix(SetOperation::Subtract, a, b, 1000)), LinesOf(Subtract(a, b)));
        ASSERT_EQ(LinesOf(MatchOnPrefix(SetOperation::ComplementIntersection, a, b, 1000)),
                  LinesOf(ComplementIntersection(a, b)));
    }
}

} // namespace
