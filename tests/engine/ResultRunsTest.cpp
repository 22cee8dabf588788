// The merge of parts' results: in one range and cut into ranges written on several
// threads, it gives the runs' lines in the total order, repeats kept; a sink that
// stops or throws ends the writing. The runs are large enough to be cut (tens of
// thousands of lines), with bare and padded ICCIDs interleaved, a run that sorts
// before them, wide digit lines and text.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/internal/DigitKeys.h"
#include "engine/Orders.h"
#include "engine/internal/ResultRuns.h"

using namespace morvane;
using namespace morvane::internal;

namespace {

struct Fixture {
    std::vector<Run> runs;
    std::string expected;   // every line, in the total order, each with its LF
};

Run ShapeRun(const NumberShape& shape, std::vector<std::uint64_t> keys)
{
    std::sort(keys.begin(), keys.end());
    Run run;
    run.kind = Run::Kind::Shape;
    run.shape = shape;
    run.keys = std::move(keys);
    return run;
}

Fixture MakeRuns()
{
    std::mt19937_64 rng(1217);
    const auto digits = [&](std::uint64_t below) { return rng() % below; };
    std::vector<std::uint64_t> bare, padded, quoted;
    // "8986" then random digits, bare (head "8") and padded (tail "F"): interleaved.
    for (int k = 0; k < 40000; ++k) bare.push_back(986'0000000000000000ull + digits(10'000'000'000'000'000ull));
    for (int k = 0; k < 30000; ++k) padded.push_back(8986'000000000000000ull + digits(1'000'000'000'000'000ull));
    for (int k = 0; k < 100; ++k) bare.push_back(bare[k]);   // repeats, as an intersection keeps them
    for (int k = 0; k < 20000; ++k) quoted.push_back(digits(10'000'000'000'000'000'000ull));
    Fixture f;
    f.runs.push_back(ShapeRun({"8", 19, ""}, bare));
    f.runs.push_back(ShapeRun({"", 19, "F"}, padded));
    f.runs.push_back(ShapeRun({"\"8", 19, "\""}, quoted));
    Run wide;
    wide.kind = Run::Kind::Wide;
    for (int k = 0; k < 500; ++k) {
        std::string line = "8986" + std::to_string(digits(1'000'000'000'000'000'000ull));
        line += std::to_string(digits(1000000));
        PackedKey key;
        if (TryPackDigits(line, key)) wide.wide.push_back(key);
    }
    std::sort(wide.wide.begin(), wide.wide.end());
    f.runs.push_back(std::move(wide));
    Run text;
    for (int k = 0; k < 3000; ++k) text.text.append("ICCID " + std::to_string(digits(1000000)) + (k % 3 ? "x" : "Y"));
    text.text.sort();
    f.runs.push_back(std::move(text));

    std::vector<std::string> all;
    std::string scratch;
    for (const Run& run : f.runs)
        for (std::size_t i = 0; i < run.size(); ++i) all.emplace_back(run.line(i, scratch));
    std::sort(all.begin(), all.end(), [](const std::string& a, const std::string& b) { return TotalOrder(a, b) < 0; });
    for (const std::string& line : all) f.expected += line + '\n';
    return f;
}

const Fixture& Runs()
{
    static const Fixture f = MakeRuns();
    return f;
}

TEST(ResultRuns, MergedInTheTotalOrderOnAnyNumberOfThreads)
{
    for (unsigned threads : {1u, 2u, 4u}) {
        std::string got;
        ASSERT_TRUE(WriteMerged(Runs().runs, [&](std::string_view block) {
            got += block;
            return true;
        }, threads));
        EXPECT_EQ(got, Runs().expected) << threads << " threads";
    }
    IdList list;
    AppendMerged(Runs().runs, list);
    std::string appended;
    for (std::size_t i = 0; i < list.count(); ++i) (appended += list.line(i)) += '\n';
    EXPECT_EQ(appended, Runs().expected);
}

TEST(ResultRuns, ASinkThatStopsOrThrowsEndsTheWriting)
{
    for (unsigned threads : {1u, 4u}) {
        std::string got;
        int calls = 0, afterStop = 0;
        const bool written = WriteMerged(Runs().runs, [&](std::string_view block) {
            afterStop += calls >= 2;
            got += block;
            return ++calls < 2;
        }, threads);
        EXPECT_FALSE(written) << threads << " threads";
        EXPECT_EQ(afterStop, 0) << threads << " threads";
        EXPECT_EQ(Runs().expected.compare(0, got.size(), got), 0) << "a prefix of the result";

        calls = 0;
        EXPECT_THROW(WriteMerged(Runs().runs, [&](std::string_view) {
            if (++calls == 2) throw std::runtime_error("disk full");
            return true;
        }, threads), std::runtime_error) << threads << " threads";
    }
}

} // namespace
