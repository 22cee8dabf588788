#pragma once
// Set operations that match lines on their first N characters while every line keeps
// its whole text: 19-digit numbers against 20-digit ones, with each side's own lines
// coming back. Not one of the four operations: a further command beside them, with
// the same way out (OperationResult, SetOperations.h).
//
// A key (a line's first N characters, the whole line if it is shorter) counts as a
// line would in the four operations (multisets). The lines out are whole lines of the
// inputs: of x for a difference; for the others, of x where both lists hold the key,
// else of the list that does; among a key's lines, the first ones in the usual order
// (TotalOrder). The result is in the usual order.

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/IdList.h"
#include "engine/SetOperations.h"

namespace morvane {

// One list's lines keyed by their first `chars` characters as they come, each key
// counted; with `firstOfEachKey`, a key's later lines are dropped as they come (the
// list's cards, not its lines: FirstOfEachKey, audit/LineFilters.h). Two lists may be
// filled at once on two threads. The lines are not copied: they must stay valid
// until the match is prepared.
class PrefixKeyedList {
public:
    PrefixKeyedList(std::size_t chars, bool firstOfEachKey);
    PrefixKeyedList(PrefixKeyedList&&) noexcept;
    PrefixKeyedList& operator=(PrefixKeyedList&&) noexcept;
    ~PrefixKeyedList();

    // About this many lines will come: room is made once.
    void reserve(std::size_t lines);
    // The next line, without its break.
    void append(std::string_view line);
    // Every line of a text (LineRules.h), which must stay valid as the lines do.
    void appendText(std::string_view text);
    // The end of the list.
    void finish();

    struct Keys;   // the implementation's own

private:
    std::unique_ptr<Keys> keys_;
    friend OperationResult PrepareMatchOnPrefix(SetOperation, PrefixKeyedList&, PrefixKeyedList&);
};

// `op` on x and y matched on their keys (Subtract: x minus y), both keyed on the same
// number of characters. The lines kept are copied into the result, and the keyed
// lists are emptied: their lines need stay valid no longer.
OperationResult PrepareMatchOnPrefix(SetOperation op, PrefixKeyedList& x, PrefixKeyedList& y);

// The same on lists in memory, matched on the first `n` characters (n >= 1).
IdList MatchOnPrefix(SetOperation op, const IdList& x, const IdList& y, std::size_t n);

} // namespace morvane
