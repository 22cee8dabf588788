#include "engine/internal/ResultRuns.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "engine/internal/BlockWriter.h"
#include "engine/internal/KeyedOutput.h"
#include "engine/internal/LineSort.h"
#include "engine/Orders.h"
#include "engine/internal/RangesInTurn.h"
#include "engine/internal/ShapeOrder.h"

namespace morvane::internal {

namespace {

// The lines of a result appended to a list, as they stand (a line of a list in
// memory may hold what a text could not).
class ListWriter {
public:
    explicit ListWriter(IdList& list) : list_(list) {}
    bool line(std::string_view text)
    {
        list_.append(text);
        return true;
    }
    bool keys(NumberLineWriter& writer, const std::uint64_t* key, const std::uint64_t* end)
    {
        line_.resize(writer.lineBytes());
        for (; key != end; ++key) {
            writer.write(*key, line_.data());
            list_.append(std::string_view(line_).substr(0, line_.size() - 1));
        }
        return true;
    }
    bool key(NumberLineWriter& writer, std::uint64_t key) { return keys(writer, &key, &key + 1); }
    bool flush() { return true; }

private:
    IdList& list_;
    std::string line_;
};

// The total order between items of different runs. Two runs of shapes with one head
// and one number length order as their numbers where these differ (the collation
// weighs such digits alone: OrdersAsNumbers), and as their tails, the same for every
// number, where they do not: one comparison of keys. Other pairs of shapes compare
// from their keys as far as ShapeOrder can; any other pair compares lines.
class RunOrder {
public:
    explicit RunOrder(const std::vector<Run>& runs)
        : runs_(runs), tie_(runs.size() * runs.size(), kLines), shapes_(runs.size() * runs.size())
    {
        std::string a, b;
        for (std::size_t r = 0; r < runs.size(); ++r)
            for (std::size_t s = 0; s < runs.size(); ++s) {
                const Run &x = runs[r], &y = runs[s];
                if (r == s || x.kind != Run::Kind::Shape || y.kind != Run::Kind::Shape) continue;
                if (x.shape.head != y.shape.head || x.shape.digits != y.shape.digits) {
                    shapes_[r * runs.size() + s] = std::make_unique<ShapeOrder>(x.shape, y.shape);
                    continue;
                }
                a.resize(x.shape.length());
                b.resize(y.shape.length());
                WriteNumber(0, x.shape, a.data());
                WriteNumber(0, y.shape, b.data());
                tie_[r * runs.size() + s] = static_cast<signed char>(TotalOrder(a, b));
            }
    }

    int operator()(std::size_t r, std::size_t i, std::size_t s, std::size_t j)
    {
        const std::size_t pair = r * runs_.size() + s;
        const signed char tie = tie_[pair];
        if (tie != kLines) {
            const std::uint64_t x = runs_[r].keys[i], y = runs_[s].keys[j];
            return x < y ? -1 : x > y ? 1 : tie;
        }
        if (ShapeOrder* shapes = shapes_[pair].get()) return (*shapes)(runs_[r].keys[i], runs_[s].keys[j]);
        const std::string_view a = runs_[r].line(i, scratchA_), b = runs_[s].line(j, scratchB_);
        return order_({a, ClassOf(a)}, {b, ClassOf(b)});
    }

private:
    static constexpr signed char kLines = 2;
    const std::vector<Run>& runs_;
    std::vector<signed char> tie_;
    std::vector<std::unique_ptr<ShapeOrder>> shapes_;
    ClassifiedOrder order_;
    std::string scratchA_, scratchB_;
};

// The runs whose lines all begin with digits (bare ICCIDs, padded, with a trailing
// blank), each line's value there: two such lines whose values differ order as these
// (ShapeOrder: the digits at their first differing byte decide). They are merged by
// these values, lines compared in full only where two are equal.
struct Leading {
    explicit Leading(const std::vector<Run>& runs) : in(runs.size(), false), value(runs.size())
    {
        const auto leads = [&](const Run& run) {
            return run.kind == Run::Kind::Shape && LeadingDigits(run.shape) > 0 &&
                   DigitsDecide(run.shape);
        };
        std::size_t n = 19;
        for (const Run& run : runs)
            if (leads(run)) n = std::min(n, LeadingDigits(run.shape));
        for (std::size_t r = 0; r < runs.size(); ++r)
            if (leads(runs[r])) {
                in[r] = true;
                value[r] = LeadOf(runs[r].shape, n);
            }
    }
    std::vector<bool> in;
    std::vector<ShapeOrder::Side> value;
};

// Writes the lines of the leading runs `set` from at[r] up to end[r], in order.
template <class Out>
bool mergeLeading(const std::vector<Run>& runs, const Leading& leading, std::vector<std::size_t> set,
                  const std::vector<std::size_t>& end, RunOrder& order,
                  std::vector<std::optional<NumberLineWriter>>& writers, std::vector<std::size_t>& at, Out& out)
{
    set.erase(std::remove_if(set.begin(), set.end(), [&](std::size_t r) { return at[r] == end[r]; }), set.end());
    while (set.size() > 2) {
        std::size_t b = 0;
        std::uint64_t least = leading.value[set[0]].of(runs[set[0]].keys[at[set[0]]]);
        for (std::size_t k = 1; k < set.size(); ++k) {
            const std::size_t r = set[k];
            const std::uint64_t v = leading.value[r].of(runs[r].keys[at[r]]);
            if (v < least || (v == least && order(r, at[r], set[b], at[set[b]]) < 0)) b = k, least = v;
        }
        const std::size_t r = set[b];
        if (!out.key(*writers[r], runs[r].keys[at[r]])) return false;
        if (++at[r] == end[r]) set.erase(set.begin() + static_cast<std::ptrdiff_t>(b));
    }
    if (set.size() < 2) {
        if (set.empty()) return true;
        const std::size_t r = set[0];
        const std::size_t from = std::exchange(at[r], end[r]);
        return out.keys(*writers[r], runs[r].keys.data() + from, runs[r].keys.data() + end[r]);
    }
    // Two runs, as often interleaved line by line (half the ICCIDs padded): the line
    // written is picked without a branch (which of them comes next is a coin toss).
    const std::size_t m = set[0], s = set[1];
    const std::uint64_t* const x = runs[m].keys.data();
    const std::uint64_t* const y = runs[s].keys.data();
    const ShapeOrder::Side lx = leading.value[m], ly = leading.value[s];
    NumberLineWriter* const writer[2] = {&*writers[m], &*writers[s]};
    std::size_t i = at[m], j = at[s];
    const std::size_t nx = end[m], ny = end[s];
    bool written = true;
    while (i < nx && j < ny) {
        const std::uint64_t a = x[i], b = y[j];
        const std::uint64_t u = lx.of(a), v = ly.of(b);
        const bool fromX = u != v ? u < v : order(m, i, s, j) < 0;
        if (!out.key(*writer[!fromX], fromX ? a : b)) {
            written = false;
            break;
        }
        i += fromX;
        j += !fromX;
    }
    at[m] = i < nx && written ? nx : i;
    at[s] = j < ny && written ? ny : j;
    if (!written) return false;
    return i < nx ? out.keys(*writer[0], x + i, x + nx) : out.keys(*writer[1], y + j, y + ny);
}

// Repeatedly the run with the least head writes its lines up to the least head of the
// others, found by galloping: a long stretch of one run costs a few comparisons. The
// leading runs (lines that begin with digits) go together, by their leading values.
template <class Out>
bool mergeRange(const std::vector<Run>& runs, RunOrder& order, const Leading& leading, std::vector<std::size_t> at,
                const std::vector<std::size_t>& stop, Out& out)
{
    std::vector<std::optional<NumberLineWriter>> writers(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r)
        if (runs[r].kind == Run::Kind::Shape) writers[r].emplace(runs[r].shape);
    std::string scratch;
    const auto write = [&](std::size_t r, std::size_t from, std::size_t to) {
        const Run& run = runs[r];
        if (run.kind == Run::Kind::Shape) return out.keys(*writers[r], run.keys.data() + from, run.keys.data() + to);
        for (std::size_t i = from; i < to; ++i)
            if (!out.line(run.line(i, scratch))) return false;
        return true;
    };
    std::vector<std::size_t> active;
    for (std::size_t r = 0; r < runs.size(); ++r)
        if (at[r] < stop[r]) active.push_back(r);
    const auto least = [&](std::size_t except) {
        std::size_t best = runs.size();
        for (std::size_t r : active)
            if (r != except && (best == runs.size() || order(r, at[r], best, at[best]) < 0)) best = r;
        return best;
    };
    std::vector<std::size_t> end = stop;
    std::size_t m = least(runs.size());
    while (active.size() > 1) {
        if (leading.in[m]) {
            // The leading runs' lines below the least head of the others, merged by
            // their values; that head is then the least.
            std::size_t o = runs.size();
            for (std::size_t r : active)
                if (!leading.in[r] && (o == runs.size() || order(r, at[r], o, at[o]) < 0)) o = r;
            std::vector<std::size_t> set;
            for (std::size_t r : active) {
                if (!leading.in[r]) continue;
                set.push_back(r);
                end[r] = stop[r];
                if (o == runs.size()) continue;
                const auto below = [&](std::size_t i) { return order(r, i, o, at[o]) < 0; };
                end[r] = below(at[r]) ? RunEnd(at[r], stop[r], below) : at[r];
            }
            if (!mergeLeading(runs, leading, set, end, order, writers, at, out)) return false;
            active.erase(std::remove_if(active.begin(), active.end(), [&](std::size_t r) { return at[r] == stop[r]; }),
                         active.end());
            if (active.empty()) break;
            m = o != runs.size() ? o : least(runs.size());
            continue;
        }
        const std::size_t s = least(m);
        // Lines of m below the head of s: from at[m] (below, as m's head is least) on.
        const std::size_t n = stop[m];
        const auto below = [&](std::size_t i) { return order(m, i, s, at[s]) < 0; };
        const std::size_t lo = RunEnd(at[m], n, below);
        if (!write(m, at[m], lo)) return false;
        at[m] = lo;
        if (lo == n) active.erase(std::find(active.begin(), active.end(), m));
        m = s;   // the least head now
    }
    return active.empty() || write(active[0], at[active[0]], stop[active[0]]);
}

// Where the merged result may be cut apart, ascending: for each cut, where each run's
// lines from it on start. Cuts are taken at every `step`-th line of each run (the
// other runs' lines below that line found by bisection), those closer than `step`
// lines to the one before left out; the first cut is the runs' starts, the last their ends.
std::vector<std::vector<std::size_t>> cutsOf(const std::vector<Run>& runs, RunOrder& order, std::size_t step)
{
    std::vector<std::vector<std::size_t>> found;
    for (std::size_t p = 0; p < runs.size(); ++p)
        for (std::size_t i = step; i < runs[p].size(); i += step) {
            std::vector<std::size_t> cut(runs.size());
            for (std::size_t r = 0; r < runs.size(); ++r) {
                if (r == p) {
                    cut[r] = i;
                    continue;
                }
                std::size_t lo = 0, hi = runs[r].size();
                while (lo < hi) {
                    const std::size_t mid = lo + (hi - lo) / 2;
                    if (order(r, mid, p, i) < 0)
                        lo = mid + 1;
                    else
                        hi = mid;
                }
                cut[r] = lo;
            }
            found.push_back(std::move(cut));
        }
    // Each cut stands for a line, each of its places rising with that line: by their
    // sums, they are in the lines' order.
    const auto sum = [](const std::vector<std::size_t>& cut) {
        std::size_t n = 0;
        for (std::size_t k : cut) n += k;
        return n;
    };
    std::sort(found.begin(), found.end(), [&](const auto& a, const auto& b) { return sum(a) < sum(b); });
    std::vector<std::vector<std::size_t>> cuts{std::vector<std::size_t>(runs.size(), 0)};
    for (auto& cut : found)
        if (sum(cut) >= sum(cuts.back()) + step) cuts.push_back(std::move(cut));
    std::vector<std::size_t> ends(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) ends[r] = runs[r].size();
    cuts.push_back(std::move(ends));
    return cuts;
}

// One thread's merge of the ranges between cuts it takes (RangesInTurn), each into
// blocks of its own; a range whose text outgrows the block hands it on in its turn.
class RangeMerger {
public:
    RangeMerger(const std::vector<Run>& runs, const Leading& leading, const std::vector<std::vector<std::size_t>>& cuts)
        : runs_(runs), leading_(leading), cuts_(cuts), order_(runs), out_(inTurn_)
    {
    }

    bool write(RangesInTurn::Turn& turn)
    {
        turn_ = &turn;
        const std::size_t r = turn.range();
        return mergeRange(runs_, order_, leading_, cuts_[r], cuts_[r + 1], out_) && out_.flush();
    }

private:
    const std::vector<Run>& runs_;
    const Leading& leading_;
    const std::vector<std::vector<std::size_t>>& cuts_;
    RangesInTurn::Turn* turn_ = nullptr;
    const BlockSink inTurn_ = [this](std::string_view block) { return turn_->hand(block); };
    RunOrder order_;
    BlockWriter out_;
};

} // namespace

bool WriteMerged(const std::vector<Run>& runs, const BlockSink& sink, unsigned threads)
{
    // Ranges of some ten thousand lines: a block's text stays in the core's cache.
    constexpr std::size_t kRangeLines = std::size_t(1) << 14;
    const Leading leading(runs);
    RunOrder order(runs);
    std::vector<std::size_t> starts(runs.size(), 0), ends(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) ends[r] = runs[r].size();
    if (threads > 1) {
        std::vector<std::vector<std::size_t>> cuts = cutsOf(runs, order, kRangeLines);
        if (cuts.size() > 2) return RangesInTurn(cuts.size() - 1, sink).run<RangeMerger>(threads, runs, leading, cuts);
    }
    BlockWriter out(sink);
    return mergeRange(runs, order, leading, starts, ends, out) && out.flush();
}

void AppendMerged(const std::vector<Run>& runs, IdList& list)
{
    const Leading leading(runs);
    RunOrder order(runs);
    std::vector<std::size_t> starts(runs.size(), 0), ends(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) ends[r] = runs[r].size();
    ListWriter out(list);
    mergeRange(runs, order, leading, starts, ends, out);
}

} // namespace morvane::internal
