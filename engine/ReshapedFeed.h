#pragma once
// A list's text on its way into a StreamedList through the command line's clean-ups
// (--split, --ungroup, --trim), piece by piece as it is read: lines no clean-up
// changes go on as the text they are, keyed in runs as a plain list's are; only the
// lines a clean-up changes go one at a time. What comes out is the list the clean-ups
// make of the whole text (IdentifierSplit.h, TrimBlanks), in another order, which a
// set operation or dedupe never sees.

#include <string>
#include <string_view>

#include "engine/LineRules.h"
#include "engine/StreamedList.h"

namespace morvane {

struct Reshaping {
    bool split = false;     // SplitLine: the identifiers of a line, each a line
    bool ungroup = false;   // UngroupLine: a number in groups joined
    bool trim = false;      // TrimBlanks: the blanks at a line's edges gone
    bool any() const noexcept { return split || ungroup || trim; }
};

class ReshapedFeed {
public:
    ReshapedFeed(StreamedList& list, Reshaping how) : list_(list), how_(how) {}

    // The next piece of the text; lines may run across pieces.
    void feed(std::string_view piece);
    // The end of the text: the last line, then the list's finish().
    void finish();
    // Forgets the text fed so far (the list is the caller's to empty).
    void reset();

private:
    void wholeLines(std::string_view lines);
    void run(std::string_view lines);   // whole lines kept as they are
    void line(std::string_view line);
    // Appends what the clean-ups make of the line, or returns false when they keep it.
    bool reshaped(std::string_view line);
    std::string_view tidied(std::string_view line);

    StreamedList& list_;
    Reshaping how_;
    CarriedLine<> carried_;   // a line begun in an earlier piece
    std::string split_, ungrouped_;
};

} // namespace morvane
