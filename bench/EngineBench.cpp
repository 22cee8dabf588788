// Engine figures on 1,000,000 random 20-digit ICCIDs (two lists sharing half their
// lines): taking in text, sort, dedupe (also with one line of a million digits), the
// four set operations (form:0 the ICCIDs, form:1 each padded with "F", form:2 with a
// trailing blank on 1% of them, form:3 half of them padded, form:4 in five shapes,
// form:5 the ICCIDs against B with a trailing blank on 20%), the 20-digit tool,
// the audit of a list and of its text; and, for comparison, a sort of
// text lines that goes through the locale collation.
// Inputs are copied outside the timed part: an operation gets its lists by value.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>

#include "engine/IccidConversion.h"
#include "engine/IdList.h"
#include "engine/audit/ListAudit.h"
#include "engine/SetOperations.h"

using namespace morvane;

namespace {

constexpr std::size_t kLines = 1'000'000;

struct Inputs {
    std::string textA, textB;
    IdList a, b;
    IdList words;   // letters of both cases, for the collation path
    IdList padA, padB;       // the same ICCIDs with an "F" after each
    IdList blankA, blankB;   // ... with a trailing blank on 1% of them
    IdList longA;            // A and one line of 1,000,000 digits
    IdList halfA, halfB;     // every other ICCID padded with "F"
    IdList fiveA, fiveB;     // five shapes: bare, "F", a blank, quoted, labelled
    IdList blank20B;         // B with a trailing blank on 20%
};

// ICCID k of a list in one of five shapes, by k.
std::string inShape(const std::string& id, std::size_t k)
{
    switch (k % 5) {
    case 1: return id.substr(0, 19) + "F";
    case 2: return id + " ";
    case 3: return "\"" + id + "\"";
    case 4: return "ICCID:" + id;
    default: return id;
    }
}

const Inputs& inputs()
{
    static const Inputs in = [] {
        Inputs made;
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
        for (const auto& s : a) made.textA += s + "\n";
        for (const auto& s : b) made.textB += s + "\n";
        made.a.appendText(made.textA);
        made.b.appendText(made.textB);
        for (std::size_t k = 0; k < kLines; ++k) {
            made.padA.append(a[k].substr(0, 19) + "F");
            made.padB.append(b[k].substr(0, 19) + "F");
            made.blankA.append(k % 100 == 7 ? a[k] + " " : a[k]);
            made.blankB.append(k % 100 == 7 ? b[k] + " " : b[k]);
            made.halfA.append(k % 2 ? a[k].substr(0, 19) + "F" : a[k]);
            made.halfB.append(k % 2 ? b[k].substr(0, 19) + "F" : b[k]);
            made.fiveA.append(inShape(a[k], k));
            made.fiveB.append(inShape(b[k], k));
            made.blank20B.append(k % 5 == 3 ? b[k] + " " : b[k]);
        }
        made.longA = made.a;
        std::string digits;
        while (digits.size() < 1'000'000) digits += ids[digits.size() % ids.size()];
        made.longA.append("9" + digits.substr(1, 999'999));   // sorts after every ICCID
        const char* syllables[] = {"ka", "Mo", "re", "VA", "ne", "Li", "st", "Ü", "é", " "};
        for (std::size_t k = 0; k < kLines / 10; ++k) {
            std::string w;
            for (int n = 2 + rng() % 4; n > 0; --n) w += syllables[rng() % 10];
            made.words.append(w);
        }
        return made;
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

// Sort + RemoveRepeats of A with one line of a million digits.
void BM_DedupeWithLongLine(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        IdList list = inputs().longA;
        state.ResumeTiming();
        list.sort();
        list.RemoveRepeats();
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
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

// The lists an operation runs on: 0 the ICCIDs, 1 padded with "F", 2 a blank on 1%,
// 3 half padded, 4 five shapes, 5 a blank on 20% of B.
std::pair<const IdList*, const IdList*> listsOf(std::int64_t form)
{
    const Inputs& in = inputs();
    if (form == 3) return {&in.halfA, &in.halfB};
    if (form == 4) return {&in.fiveA, &in.fiveB};
    if (form == 5) return {&in.a, &in.blank20B};
    if (form == 1) return {&in.padA, &in.padB};
    if (form == 2) return {&in.blankA, &in.blankB};
    return {&in.a, &in.b};
}

template <SetOperation Operation>
void BM_SetOperation(benchmark::State& state)
{
    const auto [inA, inB] = listsOf(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        IdList a = *inA, b = *inB;
        state.ResumeTiming();
        IdList result = Operate(Operation, a, b);
        benchmark::DoNotOptimize(result.count());
        state.PauseTiming();
        result.clear();   // freeing the result is not part of the figure
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kLines);
}

void BM_RewriteLinesCompleteTo20(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        IdList list = inputs().a;
        state.ResumeTiming();
        RewriteLines(list, CompleteLineTo20);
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
BENCHMARK(BM_DedupeWithLongLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortCollation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetOperation<SetOperation::Intersect>)->Name("BM_Intersect")->ArgName("form")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetOperation<SetOperation::Unite>)->Name("BM_Unite")->ArgName("form")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetOperation<SetOperation::Subtract>)->Name("BM_Subtract")->ArgName("form")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetOperation<SetOperation::ComplementIntersection>)->Name("BM_ComplementIntersection")->ArgName("form")->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteLinesCompleteTo20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuditList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AuditText)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
