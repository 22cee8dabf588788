#include "SetOperations.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "KeyedOutput.h"
#include "LineSort.h"
#include "ListForm.h"
#include "Orders.h"
#include "ShapeOrder.h"
#include "Walk.h"

namespace morvane {

using internal::NumberShape;
using internal::PackedKey;

namespace {

// One part's result, ascending: the lines of one shape as keys, wide digit lines as
// keys, or lines of text. Parts hold different lines, so runs never share a line.
struct Run {
    enum class Kind { Shape, Wide, Text };
    Kind kind = Kind::Text;
    NumberShape shape;
    std::vector<std::uint64_t> keys;
    std::vector<PackedKey> wide;
    IdList text;

    std::size_t size() const noexcept
    {
        return kind == Kind::Shape ? keys.size() : kind == Kind::Wide ? wide.size() : text.count();
    }
    // The line of item i, in `scratch` where it has to be written.
    std::string_view line(std::size_t i, std::string& scratch) const
    {
        if (kind == Kind::Text) return text.line(i);
        scratch.resize(kind == Kind::Shape ? shape.length() : internal::kMaxPackedDigits);
        if (kind == Kind::Shape) {
            internal::WriteNumber(keys[i], shape, scratch.data());
            return scratch;
        }
        return {scratch.data(), internal::UnpackDigits(wide[i], scratch.data())};
    }
    // The bytes of its lines, each with its LF.
    std::size_t bytes() const noexcept
    {
        if (kind == Kind::Shape) return keys.size() * (shape.length() + 1);
        std::size_t n = 0;
        if (kind == Kind::Wide)
            for (PackedKey k : wide) n += internal::PackedLength(k) + 1;
        else
            for (std::size_t i = 0; i < text.count(); ++i) n += text.line(i).size() + 1;
        return n;
    }
};

// Collects lines into a block of about a megabyte and hands full blocks to the sink.
class BlockWriter {
public:
    explicit BlockWriter(const BlockSink& sink) : sink_(sink), block_(new char[kBlock]) {}

    bool line(std::string_view text)
    {
        if (text.size() + 1 > kBlock) {   // a long line goes on its own
            if (!flush()) return false;
            std::string whole(text);
            whole += '\n';
            return ok_ = sink_(whole);
        }
        char* out = room(text.size() + 1);
        if (!out) return false;
        if (!text.empty()) std::memcpy(out, text.data(), text.size());
        out[text.size()] = '\n';
        used_ += text.size() + 1;
        return true;
    }
    bool keys(internal::NumberLineWriter& writer, const std::uint64_t* key, const std::uint64_t* end)
    {
        const std::size_t bytes = writer.lineBytes();
        for (; key != end; ++key) {
            char* out = room(bytes);
            if (!out) return false;
            writer.write(*key, out);
            used_ += bytes;
        }
        return true;
    }
    bool key(internal::NumberLineWriter& writer, std::uint64_t key)
    {
        char* out = room(writer.lineBytes());
        if (!out) return false;
        writer.write(key, out);
        used_ += writer.lineBytes();
        return true;
    }
    bool flush()
    {
        if (ok_ && used_) ok_ = sink_(std::string_view(block_.get(), used_));
        used_ = 0;
        return ok_;
    }

private:
    // Room for `bytes` more, the block handed on first if need be; null if the sink stopped.
    char* room(std::size_t bytes)
    {
        if (used_ + bytes > kBlock && !flush()) return nullptr;
        return block_.get() + used_;
    }

    static constexpr std::size_t kBlock = 1 << 20;
    const BlockSink& sink_;
    std::unique_ptr<char[]> block_;
    std::size_t used_ = 0;
    bool ok_ = true;
};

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
    bool keys(internal::NumberLineWriter& writer, const std::uint64_t* key, const std::uint64_t* end)
    {
        line_.resize(writer.lineBytes());
        for (; key != end; ++key) {
            writer.write(*key, line_.data());
            list_.append(std::string_view(line_).substr(0, line_.size() - 1));
        }
        return true;
    }
    bool key(internal::NumberLineWriter& writer, std::uint64_t key) { return keys(writer, &key, &key + 1); }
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
                    shapes_[r * runs.size() + s] = std::make_unique<internal::ShapeOrder>(x.shape, y.shape);
                    continue;
                }
                a.resize(x.shape.length());
                b.resize(y.shape.length());
                internal::WriteNumber(0, x.shape, a.data());
                internal::WriteNumber(0, y.shape, b.data());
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
        if (internal::ShapeOrder* shapes = shapes_[pair].get()) return (*shapes)(runs_[r].keys[i], runs_[s].keys[j]);
        const std::string_view a = runs_[r].line(i, scratchA_), b = runs_[s].line(j, scratchB_);
        return order_({a, internal::ClassOf(a)}, {b, internal::ClassOf(b)});
    }

private:
    static constexpr signed char kLines = 2;
    const std::vector<Run>& runs_;
    std::vector<signed char> tie_;
    std::vector<std::unique_ptr<internal::ShapeOrder>> shapes_;
    internal::ClassifiedOrder order_;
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
            return run.kind == Run::Kind::Shape && internal::LeadingDigits(run.shape) > 0 &&
                   internal::DigitsDecide(run.shape);
        };
        std::size_t n = 19;
        for (const Run& run : runs)
            if (leads(run)) n = std::min(n, internal::LeadingDigits(run.shape));
        for (std::size_t r = 0; r < runs.size(); ++r)
            if (leads(runs[r])) {
                in[r] = true;
                value[r] = internal::LeadOf(runs[r].shape, n);
            }
    }
    std::vector<bool> in;
    std::vector<internal::ShapeOrder::Side> value;
};

// Writes the lines of the leading runs `set` from at[r] up to end[r], in order.
template <class Out>
bool mergeLeading(const std::vector<Run>& runs, const Leading& leading, std::vector<std::size_t> set,
                  const std::vector<std::size_t>& end, RunOrder& order,
                  std::vector<std::optional<internal::NumberLineWriter>>& writers, std::vector<std::size_t>& at, Out& out)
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
    const internal::ShapeOrder::Side lx = leading.value[m], ly = leading.value[s];
    internal::NumberLineWriter* const writer[2] = {&*writers[m], &*writers[s]};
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

// Threads for writing the result of this many keys: one unless there are many.
unsigned outputThreads(std::size_t keys)
{
    constexpr std::size_t kManyKeys = std::size_t(1) << 20;
    if (keys < kManyKeys) return 1;
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

} // namespace

struct OperationResult::Runs {
    SetOperation op = SetOperation::Unite;
    // One part alone (both lists of one shape, the commonest case): walked as it is
    // written, on several threads.
    std::optional<NumberShape> single;
    std::vector<std::uint64_t> x, y;
    // Otherwise each part's result, merged as it is written.
    std::vector<Run> runs;
    std::optional<std::size_t> bytes, lines;

    void count()
    {
        if (bytes) return;
        if (single) {
            lines = internal::CountKeyWalk(op, x, y);
            bytes = *lines * (single->length() + 1);
            return;
        }
        std::size_t b = 0, l = 0;
        for (const Run& run : runs) b += run.bytes(), l += run.size();
        bytes = b;
        lines = l;
    }

    template <class Out>
    bool merge(Out& out);
};

// Repeatedly the run with the least head writes its lines up to the least head of the
// others, found by galloping: a long stretch of one run costs a few comparisons. The
// leading runs (lines that begin with digits) go together, by their leading values.
template <class Out>
bool OperationResult::Runs::merge(Out& out)
{
    std::vector<std::optional<internal::NumberLineWriter>> writers(runs.size());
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
    RunOrder order(runs);
    std::vector<std::size_t> active, at(runs.size(), 0);
    for (std::size_t r = 0; r < runs.size(); ++r)
        if (runs[r].size()) active.push_back(r);
    const auto least = [&](std::size_t except) {
        std::size_t best = runs.size();
        for (std::size_t r : active)
            if (r != except && (best == runs.size() || order(r, at[r], best, at[best]) < 0)) best = r;
        return best;
    };
    const Leading leading(runs);
    std::vector<std::size_t> end(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) end[r] = runs[r].size();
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
                end[r] = runs[r].size();
                if (o == runs.size()) continue;
                const auto below = [&](std::size_t i) { return order(r, i, o, at[o]) < 0; };
                end[r] = below(at[r]) ? internal::RunEnd(at[r], runs[r].size(), below) : at[r];
            }
            if (!mergeLeading(runs, leading, set, end, order, writers, at, out)) return false;
            active.erase(std::remove_if(active.begin(), active.end(), [&](std::size_t r) { return at[r] == runs[r].size(); }),
                         active.end());
            if (active.empty()) break;
            m = o != runs.size() ? o : least(runs.size());
            continue;
        }
        const std::size_t s = least(m);
        // Lines of m below the head of s: from at[m] (below, as m's head is least) on.
        const std::size_t n = runs[m].size();
        const auto below = [&](std::size_t i) { return order(m, i, s, at[s]) < 0; };
        const std::size_t lo = internal::RunEnd(at[m], n, below);
        if (!write(m, at[m], lo)) return false;
        at[m] = lo;
        if (lo == n) active.erase(std::find(active.begin(), active.end(), m));
        m = s;   // the least head now
    }
    if (!active.empty() && !write(active[0], at[active[0]], runs[active[0]].size())) return false;
    return out.flush();
}

OperationResult::OperationResult(std::unique_ptr<Runs> runs) : runs_(std::move(runs)) {}
OperationResult::OperationResult(OperationResult&&) noexcept = default;
OperationResult& OperationResult::operator=(OperationResult&&) noexcept = default;
OperationResult::~OperationResult() = default;

std::size_t OperationResult::bytes()
{
    runs_->count();
    return *runs_->bytes;
}

std::size_t OperationResult::lines()
{
    runs_->count();
    return *runs_->lines;
}

bool OperationResult::write(const BlockSink& sink)
{
    Runs& r = *runs_;
    if (r.single) {
        // Ranges of under a megabyte of text: the text is still in the core's cache when
        // it is written (ranges of megabytes cost more system time), and little is held.
        constexpr std::size_t kRangeKeys = std::size_t(1) << 14;
        const bool written = internal::WriteKeyWalk(r.op, r.x, r.y, *r.single, sink,
                                                    outputThreads(r.x.size() + r.y.size()), kRangeKeys);
        std::vector<std::uint64_t>().swap(r.x);
        std::vector<std::uint64_t>().swap(r.y);
        return written;
    }
    BlockWriter out(sink);
    const bool written = r.merge(out);
    r.runs.clear();
    return written;
}

namespace {

// Every shape keyed in either list, once.
std::vector<NumberShape> shapesOf(internal::ListForm& a, internal::ListForm& b)
{
    std::vector<NumberShape> shapes;
    for (internal::ListForm* form : {&a, &b})
        for (const internal::ShapePart& part : form->parts())
            if (std::find(shapes.begin(), shapes.end(), part.shape) == shapes.end()) shapes.push_back(part.shape);
    return shapes;
}

std::vector<std::uint64_t>* keysOf(internal::ListForm& form, const NumberShape& shape)
{
    for (internal::ShapePart& part : form.parts())
        if (part.shape == shape) return &part.keys;
    return nullptr;
}

template <class K>
void release(std::vector<K>& keys) noexcept
{
    std::vector<K>().swap(keys);
}

// The walk of a part over x and y; where one list lacks the part and the walk keeps
// the other's lines as they are, that list's keys themselves (once each, if so kept).
template <class Steps, class K>
std::vector<K> walkPart(std::vector<K>& x, std::vector<K>& y)
{
    std::vector<K>* whole = y.empty() && Steps::restOfX ? &x : x.empty() && Steps::restOfY ? &y : nullptr;
    if (!whole) return internal::WalkKeys<Steps>(x, y);
    std::vector<K> keys = std::move(*whole);
    if (Steps::once) keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

template <class Steps>
void walkParts(internal::ListForm& a, internal::ListForm& b, const std::vector<NumberShape>& shapes,
               std::vector<Run>& runs)
{
    std::vector<std::uint64_t> none;
    for (const NumberShape& shape : shapes) {
        std::vector<std::uint64_t>* x = keysOf(a, shape);
        std::vector<std::uint64_t>* y = keysOf(b, shape);
        Run run;
        run.kind = Run::Kind::Shape;
        run.shape = shape;
        run.keys = walkPart<Steps>(x ? *x : none, y ? *y : none);
        if (x) release(*x);
        if (y) release(*y);
        if (!run.keys.empty()) runs.push_back(std::move(run));
    }
    if (!a.wide().empty() || !b.wide().empty()) {
        Run run;
        run.kind = Run::Kind::Wide;
        run.wide = walkPart<Steps>(a.wide(), b.wide());
        release(a.wide());
        release(b.wide());
        if (!run.wide.empty()) runs.push_back(std::move(run));
    }
    if (!a.rest().empty() || !b.rest().empty()) {
        internal::SortLines(a.rest());
        internal::SortLines(b.rest());
        Run run;
        internal::WalkLines<Steps>(a.rest(), b.rest(), run.text);
        a.rest().clear();
        b.rest().clear();
        // What RemoveRepeats does beyond the walk's removal of repeats: a result that
        // is only the empty line is empty.
        const bool onlyEmpty = Steps::once && runs.empty() && run.text.count() == 1 && run.text.line(0).empty();
        if (!run.text.empty() && !onlyEmpty) runs.push_back(std::move(run));
    }
}

} // namespace

OperationResult PrepareOperation(SetOperation op, StreamedList& x, StreamedList& y)
{
    internal::ListForm& a = x.form();
    internal::ListForm& b = y.form();
    const std::vector<NumberShape> shapes = shapesOf(a, b);
    a.takeFromRest(shapes);
    b.takeFromRest(shapes);
    auto runs = std::make_unique<OperationResult::Runs>();
    runs->op = op;
    std::size_t keyedParts = 0;
    for (const NumberShape& shape : shapes) {
        const auto* kx = keysOf(a, shape);
        const auto* ky = keysOf(b, shape);
        keyedParts += (kx && !kx->empty()) || (ky && !ky->empty());
    }
    const bool others = !a.wide().empty() || !b.wide().empty() || !a.rest().empty() || !b.rest().empty();
    if (keyedParts == 1 && !others) {
        for (const NumberShape& shape : shapes) {
            auto* kx = keysOf(a, shape);
            auto* ky = keysOf(b, shape);
            if ((!kx || kx->empty()) && (!ky || ky->empty())) continue;
            runs->single = shape;
            if (kx) runs->x = std::move(*kx);
            if (ky) runs->y = std::move(*ky);
        }
    } else {
        internal::WithSteps(op, [&](auto steps) { walkParts<decltype(steps)>(a, b, shapes, runs->runs); });
    }
    x = StreamedList();
    y = StreamedList();
    return OperationResult(std::move(runs));
}

OperationResult PrepareDeduped(StreamedList& list)
{
    // The union with an empty list is the list sorted, each line once.
    StreamedList none;
    return PrepareOperation(SetOperation::Unite, list, none);
}

bool WriteOperation(SetOperation op, StreamedList& x, StreamedList& y, const BlockSink& sink)
{
    return PrepareOperation(op, x, y).write(sink);
}

bool WriteDeduped(StreamedList& list, const BlockSink& sink) { return PrepareDeduped(list).write(sink); }

bool WriteLines(const IdList& list, const BlockSink& sink)
{
    BlockWriter writer(sink);
    for (std::size_t i = 0, n = list.count(); i < n; ++i)
        if (!writer.line(list.line(i))) return false;
    return writer.flush();
}

namespace {

StreamedList listOf(const IdList& list)
{
    StreamedList s;
    s.expect(list.bufferBytes());
    for (std::size_t i = 0, n = list.count(); i < n; ++i) s.append(list.line(i));
    s.finish();
    return s;
}

} // namespace

IdList Operate(SetOperation op, const IdList& x, const IdList& y)
{
    StreamedList a = listOf(x), b = listOf(y);
    OperationResult result = PrepareOperation(op, a, b);
    IdList out;
    OperationResult::Runs& r = *result.runs_;
    if (r.single) {
        out.reserve(0, result.bytes());
        result.write([&](std::string_view block) {
            out.appendText(block);
            return true;
        });
        return out;
    }
    ListWriter writer(out);
    r.merge(writer);
    return out;
}

} // namespace morvane
