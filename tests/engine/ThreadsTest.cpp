// The program's kept threads: work runs beside, its failure comes back, and a step
// after a step starts no new thread.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

#include "engine/Threads.h"

using namespace morvane;

namespace {

TEST(Threads, BothRunAndEachFailureComesBack)
{
    std::atomic<int> ran{0};
    const Failures none = RunBesideCatching([&] { ++ran; }, [&] { ++ran; });
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(none.beside);
    EXPECT_FALSE(none.here);

    const Failures both = RunBesideCatching([] { throw std::runtime_error("beside"); },
                                            [] { throw std::logic_error("here"); });
    ASSERT_TRUE(both.beside && both.here);
    EXPECT_THROW(std::rethrow_exception(both.beside), std::runtime_error);
    EXPECT_THROW(std::rethrow_exception(both.here), std::logic_error);
    // RunBeside throws beside's first.
    EXPECT_THROW(RunBeside([] { throw std::runtime_error("beside"); }, [] { throw std::logic_error("here"); }),
                 std::runtime_error);
}

TEST(Threads, AStepAfterAStepTakesAKeptThread)
{
    std::set<std::thread::id> seen;
    for (int step = 0; step < 50; ++step)
        RunBeside([&] { seen.insert(std::this_thread::get_id()); }, [] {});
    EXPECT_LE(seen.size(), 2u);
    EXPECT_EQ(seen.count(std::this_thread::get_id()), 0u);
}

TEST(Threads, WorkThatWaitsForWorkNeverWaitsForAFreeThread)
{
    // Four levels deep, each waiting for the one it started.
    std::atomic<int> depth{0};
    std::function<void(int)> nest = [&](int level) {
        ++depth;
        if (level < 4) RunBeside([&] { nest(level + 1); }, [] {});
    };
    nest(0);
    EXPECT_EQ(depth, 5);
}

TEST(Threads, AJobOwnsItsWorkAndIsWaitedFor)
{
    auto owned = std::make_unique<int>(7);
    std::atomic<int> got{0};
    ThreadJob job([&got, p = std::move(owned)] { got = *p; });
    EXPECT_TRUE(job.running());
    EXPECT_FALSE(job.wait());
    EXPECT_FALSE(job.running());
    EXPECT_EQ(got, 7);
    EXPECT_FALSE(job.wait());   // nothing left to wait for

    ThreadJob failing([] { throw std::runtime_error("x"); });
    ThreadJob moved = std::move(failing);
    EXPECT_FALSE(failing.running());
    EXPECT_TRUE(moved.wait());
}

} // namespace
