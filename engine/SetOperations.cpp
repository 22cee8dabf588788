#include "engine/SetOperations.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "engine/internal/BlockWriter.h"
#include "engine/internal/KeyedOutput.h"
#include "engine/internal/LineSort.h"
#include "engine/internal/ListForm.h"
#include "engine/internal/ResultRuns.h"
#include "engine/internal/Walk.h"

namespace morvane {

using internal::NumberShape;
using internal::PackedKey;
using internal::Run;

namespace {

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
};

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
    std::size_t lines = 0;
    for (const internal::Run& run : r.runs) lines += run.size();
    const bool written = internal::WriteMerged(r.runs, sink, outputThreads(lines));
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
    internal::BlockWriter writer(sink);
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

IdList OperationResult::take()
{
    IdList out;
    if (runs_->single) {
        out.reserve(0, bytes());
        write([&](std::string_view block) {
            out.appendText(block);
            return true;
        });
        return out;
    }
    internal::AppendMerged(runs_->runs, out);
    runs_->runs.clear();
    return out;
}

IdList Operate(SetOperation op, const IdList& x, const IdList& y)
{
    StreamedList a = listOf(x), b = listOf(y);
    return PrepareOperation(op, a, b).take();
}

} // namespace morvane
