// How a list is held decides nothing about its results: lists of many shapes, lists
// that turn to text part-way, shapes past the limit a list keys, wide digit lines,
// each against a multiset model, streamed and in memory, in every pairing.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "engine/Orders.h"
#include "engine/SetOperations.h"
#include "tests/engine/TestSupport.h"

using namespace morvane;
using namespace morvane::test;

namespace {

// Checks set operations and the removal of repeats against a plain model that counts the copies of
// each line. Lists() makes the inputs, Expected() works out the answer from two counts, and
// Written() gives the text that is streamed in and compared with what comes out. Each ordered pair
// of lists, a list with itself included, goes through four operations, in memory and then
// streamed. The seed is fixed, so a failing pair comes back on the next run.
struct Less {
    // The map walks its lines in this order, so Expected() needs no sort; two different lines that
    // compared as 0 here would be counted as one.
    bool operator()(const std::string& x, const std::string& y) const { return TotalOrder(x, y) < 0; }
};
using Model = std::map<std::string, int, Less>;

Model CountsOf(const Lines& lines)
{
    Model m;
    for (const std::string& s : lines) ++m[s];
    return m;
}

Lines Expected(SetOperation op, const Lines& x, const Lines& y)
{
    const Model a = CountsOf(x), b = CountsOf(y);
    Model all = a;
    // Adds the lines only y has, leaving x's counts alone, so that the walk below meets each
    // distinct line once.
    for (const auto& [line, n] : b) all[line] += 0;
    Lines out;
    for (const auto& [line, unused] : all) {
        const int na = a.count(line) ? a.at(line) : 0, nb = b.count(line) ? b.at(line) : 0;
        int copies = 0;
        switch (op) {
        case SetOperation::Intersect: copies = std::min(na, nb); break;
        case SetOperation::Unite: copies = 1; break;
        case SetOperation::Subtract: copies = std::max(na - nb, 0); break;
        // At most one copy, however far the counts differ: 3 against 1 gives one line, 2 against 2
        // none.
        case SetOperation::ComplementIntersection: copies = na != nb; break;
        }
        for (int k = 0; k < copies; ++k) out.push_back(line);
    }
    const bool once = op == SetOperation::Unite || op == SetOperation::ComplementIntersection;
    // Where lines are given once, an empty line standing alone counts as no result; Intersect and
    // Subtract keep theirs.
    if (once && out == Lines{""}) out.clear();
    return out;
}

std::string Iccid(std::mt19937& rng, int issuer)
{
    // Issuers 0 to 2 give the prefixes 898610 to 898612; 14 random digits then fill the line to
    // 20.
    std::string s = "8986" + std::to_string(10 + issuer);
    while (s.size() < 20) s += static_cast<char>('0' + rng() % 10);
    return s;
}

// The lists: each a way a list may be held.
std::vector<Lines> Lists()
{
    std::mt19937 rng(18);
    std::vector<std::string> ids;
    for (int k = 0; k < 300; ++k) ids.push_back(Iccid(rng, k % 3));
    std::vector<Lines> lists;
    Lines half, five, blanks, text, shapes, wide, plain;
    const std::string around[][2] = {{"", ""}, {"", "F"}, {"", " "}, {"\"", "\""}, {"ICCID:", ""}};
    for (int k = 0; k < 300; ++k) {
        const std::string& id = ids[k];
        plain.push_back(id);
        // Odd rows give up their last digit for the F, so both forms are 20 characters long.
        half.push_back(k % 2 ? id.substr(0, 19) + "F" : id);
        five.push_back(around[k % 5][0] + (k % 5 == 1 ? id.substr(0, 19) : id) + around[k % 5][1]);
        blanks.push_back(k % 5 == 3 ? id + " " : id);
        // Text first, then lines of shapes: keyed after the list is taken for text.
        text.push_back(k < 200 ? "name " + std::string(1, static_cast<char>('a' + k % 26)) + "x" : id);
        // More shapes than a list keys: X0- to X24-.
        shapes.push_back("X" + std::to_string(k % 25) + "-" + id.substr(10));
        // Two rows in three run past 20 digits, to between 25 and 32: row 1 takes 6 more and has
        // 26.
        wide.push_back(k % 3 ? id + id.substr(0, 5 + k % 8) : id);
    }
    half.push_back("");
    blanks.push_back(blanks[7]);   // a repeat
    text.push_back(ids[3] + "F");
    for (Lines* l : {&plain, &half, &five, &blanks, &text, &shapes, &wide}) lists.push_back(*l);
    // The same lines in other orders and shares, so that pairs meet.
    Lines mix;
    for (int k = 0; k < 300; k += 2) mix.push_back(five[k]), mix.push_back(shapes[k + 1]), mix.push_back(wide[k]);
    // "name fx" stands eight times in text and once here, so text minus mix must keep seven.
    mix.push_back(text[5]);
    mix.push_back(ids[3] + "F");
    lists.push_back(mix);
    return lists;
}

std::string Written(const Lines& lines)
{
    std::string s;
    for (const std::string& line : lines) s += line + "\n";
    return s;
}

StreamedList Streamed(const std::string& text)
{
    StreamedList list;
    list.expect(text.size());
    // The cut at a third of the bytes takes no heed of line breaks, so a line may arrive in two
    // parts and has to be joined.
    list.feed(std::string_view(text).substr(0, text.size() / 3));
    list.feed(std::string_view(text).substr(text.size() / 3));
    list.finish();
    return list;
}

TEST(ListForm, EveryWayOfHoldingGivesTheModelsResult)
{
    const std::vector<Lines> lists = Lists();
    const SetOperation ops[] = {SetOperation::Intersect, SetOperation::Unite, SetOperation::Subtract,
                                SetOperation::ComplementIntersection};
    for (std::size_t i = 0; i < lists.size(); ++i)
        for (std::size_t j = 0; j < lists.size(); ++j)
            for (const SetOperation op : ops) {
                SCOPED_TRACE("lists " + std::to_string(i) + " and " + std::to_string(j) + ", operation " +
                             std::to_string(static_cast<int>(op)));
                const Lines expected = Expected(op, lists[i], lists[j]);
                ASSERT_EQ(LinesOf(Operate(op, ListOf(lists[i]), ListOf(lists[j]))), expected);
                // Each text is a temporary, gone once its list is built, so the list must hold its
                // own bytes. Both lists are made anew for each operation, so nothing is left over
                // from the one before.
                StreamedList x = Streamed(Written(lists[i])), y = Streamed(Written(lists[j]));
                std::string got;
                ASSERT_TRUE(WriteOperation(op, x, y, [&](std::string_view block) {
                    got += block;
                    return true;
                }));
                // Compared as one text, so block borders don't matter, but each line, the last
                // too, must end in a break, and an empty result must write nothing.
                ASSERT_EQ(got, Written(expected));
            }
}

TEST(ListForm, DedupeOfEveryWayOfHolding)
{
    for (const Lines& list : Lists()) {
        StreamedList s = Streamed(Written(list));
        std::string got;
        ASSERT_TRUE(WriteDeduped(s, [&](std::string_view block) {
            got += block;
            return true;
        }));
        // A union with an empty list is each line once, which is what removing repeats has to
        // give.
        EXPECT_EQ(got, Written(Expected(SetOperation::Unite, list, {})));
    }
}

} // namespace
