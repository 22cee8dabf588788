// Engine figures on 1,000,000 random 20-digit ICCIDs (two lists sharing half their
// lines): taking in text, sort, dedupe, the four set operations, the 20-digit tool,
// the audit of a list and of its text; and, for comparison, a sort of text lines that goes through the locale collation.
// Inputs are copied outside the timed part: an operation gets its lists by value.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "IccidConversion.h"
#include "IdList.h"
#include "ListAudit.h"
#include "SetOperations.h"

using namespace morvane;

namespace {

constexpr std::size_t kLines = 1'000'000;

struct Inputs {
    std::string textA, textB;
    IdList a, b;
    IdList words;   // letters of both cases, for the collation path
};

const Inputs& inputs()
{
    static const Inputs in = [] {
        Inputs in;
        std::mt19937_64 rng(20240611);
        std::vector<std::string> ids;
        ids.reserve(kLines + kLines / 2);
        for (std::size_t k = 0; k < kLines + kLines / 2; ++k) {
            std::string s = "8986";
            for (int d = 0; d < 16; ++d) s += static_cast<char>('0' + rng() % 10);
            ids.push_back(std::move(s));
        }
        std::vector<std::string> a(ids.begin(), ids.begin() + kLines), b(ids.begin() + kLines / 2, ids.end());
        std::shuffle(a.begin(), a.end(), rng);
        std::shuffle(b.begin(), b.end(), rng);
        for (const auto& s : a) in.textA += s + "\n";
        for (const auto& s : b) in.textB += s + "\n";
        in.a.appendText(in.textA);
        in.b.appendText(in.textB);
        const char* syllables[] = {"ka", "Mo", "re", "VA", "ne", "Li", "st", "Ü", "é", " "};
        for (std::size_t k = 0; k < kLines / 10; ++k) {
            std::string w;
            for (int n = 2 + rng() % 4; n > 0; --n) w += syllables[rng() % 10];
            in.words.append(w);
        }
        return in;
    }();
    return in;
}

void BM_AppendText(benchmark::State& state)
{
    inputs();   // built once, before the first timed loop
    for (auto _ : state) {
        IdList list;
        list.appendText(inputs().textA);
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_Sort(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        IdList list = inputs().a;
        state.ResumeTiming();
        list.sort();
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_SortThenRemoveRepeats(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        IdList list = inputs().a;
        list.append(inputs().a);   // every line twice
        state.ResumeTiming();
        list.sort();
        list.RemoveRepeats();
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * 2 * kLines);
}

void BM_SortCollation(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        IdList list = inputs().words;
        state.ResumeTiming();
        list.sort();
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * inputs().words.count());
}

template <IdList (*Operation)(IdList, IdList)>
void BM_SetOperation(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        IdList a = inputs().a, b = inputs().b;
        state.ResumeTiming();
        IdList result = Operation(std::move(a), std::move(b));
        benchmark::DoNotOptimize(result.count());
        state.PauseTiming();
        result.clear();   // freeing the result is not part of the figure
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kLines);
}

void BM_CompleteLinesTo20(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        IdList list = inputs().a;
        state.ResumeTiming();
        IdListLines lines(list);
        CompleteLinesTo20(lines);
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_AuditList(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(AuditList(inputs().a).distinct);
    state.SetItemsProcessed(state.iterations() * kLines);
}

void BM_AuditText(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(AuditText(inputs().textA).distinct);
    state.SetItemsProcessed(state.iterations() * kLines);
}

} // namespace

BENCHMARK(BM_AppendText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortThenRemoveRepeats)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortCollation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetOperation<Intersect>)->Name("BM_Intersect")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetOperation<Unite>)->Name("BM_Unite")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetOperation<Subtract>)->Name("BM_Subtract")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetOperation<ComplementIntersection>)->Name("BM_ComplementIntersection")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompleteLinesTo20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuditList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuditText)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
