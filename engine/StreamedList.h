#pragma once
// A list read as a stream of text for one command-line operation. Lists of one
// shape (ICCIDs of one issuer, bare or padded) are keyed line by line as the text
// comes, so their text is never held whole; any other list is held as an IdList.
// Results are written in large blocks straight from the sorted keys.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "IdList.h"

namespace morvane {

enum class SetOperation { Intersect, Unite, Subtract, ComplementIntersection };

// Receives the result's text in blocks of whole lines, each line followed by LF;
// false stops the writing.
using BlockSink = std::function<bool(std::string_view block)>;

class StreamedList {
public:
    StreamedList();
    StreamedList(StreamedList&&) noexcept;
    StreamedList& operator=(StreamedList&&) noexcept;
    ~StreamedList();

    // The text will be about this many bytes (a file's size): room is made once.
    void expect(std::size_t bytes);

    // The next piece of the text. Lines end in LF, CR LF or a lone CR, and may run
    // across pieces.
    void feed(std::string_view text);

    // The end of the text: a last line without a break is a line. Sorts the keys.
    void finish();

    // The lines taken in so far.
    std::size_t lines() const noexcept;

    // The lines, in no particular order once finished.
    IdList takeLines();

    struct State;   // what the list holds; the implementation's own

private:
    std::unique_ptr<State> state_;
    friend bool WriteOperation(SetOperation, StreamedList&, StreamedList&, const BlockSink&);
    friend bool WriteDeduped(StreamedList&, const BlockSink&);
    friend bool OperationSize(SetOperation, const StreamedList&, const StreamedList&, std::size_t&, std::size_t&);
};

// Writes the result of `op` on x and y (Subtract: x minus y), as the operations of
// SetOperations.h give it. False if the sink stopped.
bool WriteOperation(SetOperation op, StreamedList& x, StreamedList& y, const BlockSink& sink);

// The bytes and lines WriteOperation would write, when a walk over keys can tell
// without writing (both lists keyed alike, with no lines of another kind); false
// when only writing can tell.
bool OperationSize(SetOperation op, const StreamedList& x, const StreamedList& y, std::size_t& bytes,
                   std::size_t& lines);

// Writes the list sorted, with RemoveRepeats applied.
bool WriteDeduped(StreamedList& list, const BlockSink& sink);

// Writes every line of a list, each followed by LF, in blocks.
bool WriteLines(const IdList& list, const BlockSink& sink);

} // namespace morvane
