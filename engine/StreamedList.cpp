#include "StreamedList.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "Bytes8.h"
#include "KeyedOutput.h"
#include "LineSort.h"
#include "ListForm.h"
#include "Memory.h"
#include "NumberLines.h"
#include "RadixSort.h"
#include "SetOperations.h"
#include "Walk.h"

namespace morvane {

struct StreamedList::State {
    enum class Mode { Empty, Numbers, Text };
    Mode mode = Mode::Empty;
    internal::NumberCodec codec;
    internal::NumberLineReader reader{internal::NumberShape{}};
    std::vector<std::uint64_t> numbers;
    IdList text;            // Text: every line; Numbers: the few lines of another shape
    std::string pending;    // a line begun in an earlier piece
    bool skipLf = false;    // the last piece ended in CR: an LF first in the next ends no line
    std::size_t expected = 0;
    std::vector<std::string> first;   // the first lines, until the shape is chosen

    void takeLine(std::string_view line);
    // Where the text after the break at s[at] starts; a CR that ends the piece may
    // have its LF in the next one.
    std::size_t pastBreak(std::string_view s, std::size_t at) noexcept;
    void choose();
    void toText();
    void feedNumbers(std::string_view piece);
    const char* readRun(const char* p, const char* end);
    void feedText(std::string_view piece);
};

std::size_t StreamedList::State::pastBreak(std::string_view s, std::size_t at) noexcept
{
    std::size_t next = at + 1;
    if (s[at] == '\r') {
        if (next == s.size())
            skipLf = true;
        else if (s[next] == '\n')
            ++next;
    }
    return next;
}

void StreamedList::State::toText()
{
    if (mode == Mode::Text) return;
    // The lines keyed so far join the others; their order does not matter to what
    // the list is used for (an operation, or dedupe).
    text.reserve(expected / 8 + numbers.size() + text.count(),
                 expected + numbers.size() * codec.shape.length() + text.bufferBytes());
    internal::AppendLines(text, numbers, codec);
    std::vector<std::uint64_t>().swap(numbers);
    mode = Mode::Text;
}

// The commonest shape among the first lines, where lines of it order as their
// numbers: lines of that shape are keyed as they come.
void StreamedList::State::choose()
{
    std::vector<std::pair<internal::NumberShape, std::size_t>> seen;
    for (const std::string& line : first) {
        internal::NumberShape shape;
        if (!internal::ShapeOfLine(line, shape)) continue;
        auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& e) { return e.first == shape; });
        if (it != seen.end())
            ++it->second;
        else if (internal::OrdersAsNumbers(shape))
            seen.emplace_back(std::move(shape), 1);
    }
    if (seen.empty()) {
        mode = Mode::Text;
        text.reserve(expected / 8, expected);
    } else {
        mode = Mode::Numbers;
        codec.shape = std::max_element(seen.begin(), seen.end(), [](const auto& x, const auto& y) {
                          return x.second < y.second;
                      })->first;
        reader = internal::NumberLineReader(codec.shape);
        numbers.reserve(expected / (codec.shape.length() + 1) + 1);
        internal::Prefault(numbers.data(), numbers.capacity() * sizeof(std::uint64_t));
    }
    std::vector<std::string> lines = std::move(first);
    first.clear();
    for (const std::string& line : lines) takeLine(line);
}

void StreamedList::State::takeLine(std::string_view line)
{
    if (mode == Mode::Empty) {
        constexpr std::size_t kFirstLines = 64;
        first.emplace_back(line);
        if (first.size() == kFirstLines) choose();
        return;
    }
    std::uint64_t number;
    if (mode == Mode::Numbers && internal::ReadNumber(line, codec.shape, number)) {
        numbers.push_back(number);
        return;
    }
    // A few lines of another kind (a trailing blank on 1% of the lines) are kept
    // aside as text; more, and the list is held as text.
    if (mode == Mode::Numbers && text.count() >= numbers.size() / 8 + 2) toText();
    text.append(line);
}

const char* StreamedList::State::readRun(const char* p, const char* end)
{
    if (reader.usable()) return reader.readRun(p, end, numbers);
    const std::size_t length = codec.shape.length();
    std::uint64_t number;
    while (end - p > static_cast<std::ptrdiff_t>(length) && p[length] == '\n' &&
           internal::ReadNumber(std::string_view(p, length), codec.shape, number)) {
        numbers.push_back(number);
        p += length + 1;
    }
    return p;
}

void StreamedList::State::feedNumbers(std::string_view piece)
{
    const char* p = piece.data();
    const char* const end = p + piece.size();
    for (;;) {
        // Lines of the shape ending in LF, the common case.
        p = readRun(p, end);
        const std::string_view rest(p, static_cast<std::size_t>(end - p));
        const std::size_t at = internal::FindBreak(rest);
        if (at == rest.size()) {
            pending.assign(rest);
            return;
        }
        takeLine(rest.substr(0, at));
        p += pastBreak(rest, at);
        if (mode != Mode::Numbers) {
            feedText(std::string_view(p, static_cast<std::size_t>(end - p)));
            return;
        }
    }
}

void StreamedList::State::feedText(std::string_view piece)
{
    std::size_t last = piece.size();
    while (last > 0 && piece[last - 1] != '\n' && piece[last - 1] != '\r') --last;
    if (last > 0) {
        text.appendText(piece.substr(0, last));
        skipLf = piece[last - 1] == '\r';
    }
    pending.assign(piece.substr(last));
}

StreamedList::StreamedList() : state_(std::make_unique<State>()) {}
StreamedList::StreamedList(StreamedList&&) noexcept = default;
StreamedList& StreamedList::operator=(StreamedList&&) noexcept = default;
StreamedList::~StreamedList() = default;

void StreamedList::expect(std::size_t bytes) { state_->expected = bytes; }

void StreamedList::feed(std::string_view piece)
{
    State& s = *state_;
    if (piece.empty()) return;
    if (s.skipLf) {
        s.skipLf = false;
        if (piece[0] == '\n') piece.remove_prefix(1);
    }
    if (!s.pending.empty()) {
        // The line begun in an earlier piece, completed.
        const std::size_t at = internal::FindBreak(piece);
        s.pending.append(piece.substr(0, at));
        if (at == piece.size()) return;
        const std::string line = std::move(s.pending);
        s.pending.clear();
        s.takeLine(line);
        piece.remove_prefix(s.pastBreak(piece, at));
    }
    while (!piece.empty() && s.mode == State::Mode::Empty) {
        // Up to the first line, which decides the mode.
        const std::size_t at = internal::FindBreak(piece);
        if (at == piece.size()) {
            s.pending.assign(piece);
            return;
        }
        s.takeLine(piece.substr(0, at));
        piece.remove_prefix(s.pastBreak(piece, at));
    }
    if (piece.empty()) return;
    if (s.mode == State::Mode::Numbers)
        s.feedNumbers(piece);
    else
        s.feedText(piece);
}

void StreamedList::finish()
{
    State& s = *state_;
    if (!s.pending.empty()) {
        const std::string line = std::move(s.pending);
        s.pending.clear();
        s.takeLine(line);
    }
    if (s.mode == State::Mode::Empty && !s.first.empty()) s.choose();
    s.skipLf = false;
    internal::RadixSort(s.numbers.data(), s.numbers.size());
}

std::size_t StreamedList::lines() const noexcept
{
    return state_->text.count() + state_->numbers.size() + state_->first.size();
}

IdList StreamedList::takeLines()
{
    State& s = *state_;
    if (s.mode == State::Mode::Empty && !s.first.empty()) s.choose();
    s.toText();
    IdList lines = std::move(s.text);
    s.text.clear();
    s.mode = State::Mode::Empty;
    return lines;
}

namespace {

// Collects lines into a block of about a megabyte and hands full blocks to the sink.
class BlockWriter {
public:
    explicit BlockWriter(const BlockSink& sink) : sink_(sink), block_(new char[kBlock]) {}

    // Room for `bytes` more, the block handed on first if need be; null if the sink stopped.
    char* room(std::size_t bytes)
    {
        if (used_ + bytes > kBlock && !flush()) return nullptr;
        return block_.get() + used_;
    }
    void commit(std::size_t bytes) noexcept { used_ += bytes; }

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
        commit(text.size() + 1);
        return true;
    }

    bool flush()
    {
        if (ok_ && used_) ok_ = sink_(std::string_view(block_.get(), used_));
        used_ = 0;
        return ok_;
    }
    bool ok() const noexcept { return ok_; }

private:
    static constexpr std::size_t kBlock = 1 << 20;
    const BlockSink& sink_;
    std::unique_ptr<char[]> block_;
    std::size_t used_ = 0;
    bool ok_ = true;
};

// Threads for writing the result of this many keys: one unless there are many.
unsigned outputThreads(std::size_t keys)
{
    constexpr std::size_t kManyKeys = std::size_t(1) << 20;
    if (keys < kManyKeys) return 1;
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

bool writeKeyWalk(SetOperation op, const std::vector<std::uint64_t>& x, const std::vector<std::uint64_t>& y,
                  const internal::NumberShape& shape, const BlockSink& sink)
{
    // Ranges of under a megabyte of text: the text is still in the core's cache when
    // it is written (ranges of megabytes cost more system time), and little is held.
    constexpr std::size_t kRangeKeys = std::size_t(1) << 14;
    return internal::WriteKeyWalk(op, x, y, shape, sink, outputThreads(x.size() + y.size()), kRangeKeys);
}

// Whether two lists are keyed in one shape (or empty), so that their lines of the
// shape walk as keys.
bool keyedInOneShape(const StreamedList::State& a, const StreamedList::State& b)
{
    using Mode = StreamedList::State::Mode;
    return a.mode != Mode::Text && b.mode != Mode::Text &&
           (a.mode == Mode::Empty || b.mode == Mode::Empty || a.codec.shape == b.codec.shape);
}

// Whether, besides, they hold no line of another kind: the walk over keys alone is
// the whole result.
bool keysAlone(const StreamedList::State& a, const StreamedList::State& b)
{
    return keyedInOneShape(a, b) && a.text.empty() && b.text.empty() && a.first.empty() && b.first.empty();
}

const internal::NumberShape& shapeOf(const StreamedList::State& a, const StreamedList::State& b)
{
    return a.mode == StreamedList::State::Mode::Numbers ? a.codec.shape : b.codec.shape;
}

} // namespace

bool WriteLines(const IdList& list, const BlockSink& sink)
{
    BlockWriter writer(sink);
    for (std::size_t i = 0, n = list.count(); i < n; ++i)
        if (!writer.line(list.line(i))) return false;
    return writer.flush();
}

template <class Steps>
bool writeParts(StreamedList::State& a, StreamedList::State& b, const BlockSink& sink)
{
    const internal::NumberCodec& codec = a.mode == StreamedList::State::Mode::Numbers ? a.codec : b.codec;
    IdList keyed;
    internal::AppendLines(keyed, internal::WalkKeys<Steps>(a.numbers, b.numbers), codec);
    std::vector<std::uint64_t>().swap(a.numbers);
    std::vector<std::uint64_t>().swap(b.numbers);
    internal::SortLines(a.text);
    internal::SortLines(b.text);
    IdList others;
    internal::WalkLines<Steps>(a.text, b.text, others);
    a.text.clear();
    b.text.clear();
    IdList result = internal::MergeSorted(std::move(keyed), std::move(others));
    if constexpr (Steps::once)   // RemoveRepeats' rule for the empty line, on the whole result
        if (result.count() == 1 && result.line(0).empty()) result.clear();
    return WriteLines(result, sink);
}

bool WriteOperation(SetOperation op, StreamedList& x, StreamedList& y, const BlockSink& sink)
{
    StreamedList::State& a = *x.state_;
    StreamedList::State& b = *y.state_;
    if (keysAlone(a, b)) return writeKeyWalk(op, a.numbers, b.numbers, shapeOf(a, b), sink);
    if (keyedInOneShape(a, b)) {
        // Lines of the shape as keys, the few others as text: each part apart, then
        // merged (the parts hold different lines).
        switch (op) {
        case SetOperation::Intersect: return writeParts<internal::IntersectSteps>(a, b, sink);
        case SetOperation::Unite: return writeParts<internal::UniteSteps>(a, b, sink);
        case SetOperation::Subtract: return writeParts<internal::SubtractSteps>(a, b, sink);
        case SetOperation::ComplementIntersection: return writeParts<internal::ComplementSteps>(a, b, sink);
        }
    }
    IdList la = x.takeLines(), lb = y.takeLines();
    IdList result;
    switch (op) {
    case SetOperation::Intersect: result = Intersect(std::move(la), std::move(lb)); break;
    case SetOperation::Unite: result = Unite(std::move(la), std::move(lb)); break;
    case SetOperation::Subtract: result = Subtract(std::move(la), std::move(lb)); break;
    case SetOperation::ComplementIntersection: result = ComplementIntersection(std::move(la), std::move(lb)); break;
    }
    return WriteLines(result, sink);
}

bool WriteDeduped(StreamedList& list, const BlockSink& sink)
{
    StreamedList::State& s = *list.state_;
    if (s.mode == StreamedList::State::Mode::Numbers && s.text.empty()) {
        // Sorted keys; the union with an empty list is the list once each.
        const std::vector<std::uint64_t> none;
        return writeKeyWalk(SetOperation::Unite, s.numbers, none, s.codec.shape, sink);
    }
    IdList lines = list.takeLines();
    lines.sort();
    lines.RemoveRepeats();
    return WriteLines(lines, sink);
}

bool OperationSize(SetOperation op, const StreamedList& x, const StreamedList& y, std::size_t& bytes,
                   std::size_t& lines)
{
    const StreamedList::State& a = *x.state_;
    const StreamedList::State& b = *y.state_;
    // WriteOperation's walk over keys alone, and no other.
    if (!keysAlone(a, b)) return false;
    lines = internal::CountKeyWalk(op, a.numbers, b.numbers);
    bytes = lines * (shapeOf(a, b).length() + 1);
    return true;
}

} // namespace morvane
