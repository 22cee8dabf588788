#pragma once
// The one entry for the set operations, in the windows, on the command line and in the
// tests alike: a list is read (StreamedList.h), the operation is prepared from two of
// them, and its result is written once, in pieces, to any sink (standard output, a
// file, an editor, an IdList). Lists are multisets: repeated lines are separate
// elements; results are in ascending total order (collation, then bytes).
//
// How 交集 gets its result: StreamedList (the chooser, internal/ListForm.h, keys each
// line by its shape as it is read) -> PrepareOperation (each part walked apart,
// internal/Walk.h) -> OperationResult::write (one part straight from its keys,
// internal/KeyedOutput.h; several parts' runs merged as they are written, in blocks,
// internal/ResultRuns.h).

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/IdList.h"
#include "engine/OperationTypes.h"
#include "engine/StreamedList.h"

namespace morvane {

// A result ready to be written: the lists' keys walked, or about to be.
class OperationResult {
public:
    OperationResult(OperationResult&&) noexcept;
    OperationResult& operator=(OperationResult&&) noexcept;
    ~OperationResult();

    // The bytes and lines write() will write. For a result of one part this walks the
    // keys once to count; ask only where the size is needed (an editor makes room).
    std::size_t bytes();
    std::size_t lines();

    // Writes the result, once; the keys go as they are written. False if the sink stopped.
    bool write(const BlockSink& sink);
    // Or the result as a list in memory, once: each line as it was given (tests,
    // reshaped lists).
    IdList take();

    struct Runs;   // the implementation's own

private:
    explicit OperationResult(std::unique_ptr<Runs> runs);
    std::unique_ptr<Runs> runs_;
    friend OperationResult PrepareOperation(SetOperation, StreamedList&, StreamedList&);
    friend OperationResult PrepareDeduped(StreamedList&);
};

// The result of `op` on x and y (Subtract: x minus y). The lists' lines move into it.
OperationResult PrepareOperation(SetOperation op, StreamedList& x, StreamedList& y);

// The list sorted, each line once (RemoveRepeats' result, a list of only empty lines
// giving nothing).
OperationResult PrepareDeduped(StreamedList& list);

// PrepareOperation(...).write(sink), and the same for dedupe.
bool WriteOperation(SetOperation op, StreamedList& x, StreamedList& y, const BlockSink& sink);
bool WriteDeduped(StreamedList& list, const BlockSink& sink);

// Writes every line of a list, each followed by LF, in blocks.
bool WriteLines(const IdList& list, const BlockSink& sink);

// The operations on lists in memory, through the same way (tests, reshaped lists).
IdList Operate(SetOperation op, const IdList& x, const IdList& y);
inline IdList Intersect(const IdList& a, const IdList& b) { return Operate(SetOperation::Intersect, a, b); }
inline IdList Unite(const IdList& a, const IdList& b) { return Operate(SetOperation::Unite, a, b); }
inline IdList Subtract(const IdList& x, const IdList& y) { return Operate(SetOperation::Subtract, x, y); }
inline IdList ComplementIntersection(const IdList& a, const IdList& b)
{
    return Operate(SetOperation::ComplementIntersection, a, b);
}

} // namespace morvane
