#pragma once
// A file's bytes as a list's text, as they are read: decoded (TextDecoding.h), held
// until the first rows show whether they make a table, then one column of it taken
// (TableText.h) or the lines passed on as they are, every break made LF. The windows
// read a file this way, in one pass that holds only the pieces under way: the column
// is asked for between the first rows and the rest. Wherever the pieces are cut, what
// comes out is what the whole file gives read at once: DecodeText, the breaks made
// LF, and TakeColumn of that.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/LineRules.h"
#include "engine/LongLines.h"
#include "engine/TableText.h"
#include "engine/TextDecoding.h"

namespace morvane {

class ListTextStream {
public:
    // Text with LF breaks, in pieces valid during the call only.
    using Sink = std::function<void(std::string_view text)>;

    // `total`: the file's size when known, else 0.
    explicit ListTextStream(std::size_t total = 0);
    ListTextStream(const ListTextStream&) = delete;
    ListTextStream& operator=(const ListTextStream&) = delete;

    // The next bytes of the file, and its end.
    void feed(std::string_view bytes);
    void finish();

    // False once the bytes proved not to be what the first ones said (StreamDecoder):
    // only the whole file, read at once, can say what it is.
    bool held() const noexcept { return decoder_.held(); }

    // Before a choice: whether the text held shows all that RecogniseTable looks at of
    // any text it begins (its first rows, whole), or the file has ended; and that text,
    // its breaks made LF.
    bool headKnown() const noexcept { return headKnown_; }
    std::string head() const;

    // From now on the text goes to `sink`, what was held first: the lines as they are,
    // or column `column` (from 0) of a table shaped `shape`, its header left out where
    // it has one. Called once.
    void passLines(Sink sink);
    void takeColumn(const TableShape& shape, std::size_t column, Sink sink);

    // What went by: the file's bytes; of its text, the places made U+FFFD and the NULs
    // (which go in as they are, no character of any list); the text given out, and its
    // long lines (known once the file has ended).
    std::size_t bytesIn() const noexcept { return bytesIn_; }
    std::size_t replaced() const noexcept { return decoder_.replaced(); }
    std::size_t nulBytes() const noexcept { return nulBytes_; }
    std::size_t bytesOut() const noexcept { return bytesOut_; }
    std::size_t longLines() const noexcept { return longLines_.count(); }

private:
    void decoded(std::string_view text);
    void route(std::string_view text);
    void out(std::string_view text);
    void choose(Sink sink);
    void endOut();
    void trackHead();

    StreamDecoder decoder_;
    StreamDecoder::Sink decodedSink_;
    ColumnReader::Sink outSink_;
    Sink sink_;
    bool chosen_ = false, ended_ = false;
    std::optional<ColumnReader> reader_;   // none: the lines pass as they are
    PieceBreaks breaks_;
    std::string normalised_;

    // The text held until the choice, and how far its first rows are known: the breaks
    // seen (a CR LF pair one), and the CR LF pairs among them.
    std::string head_;
    bool headKnown_ = false;
    std::size_t scanned_ = 0, rows_ = 0, pairs_ = 0;

    std::size_t bytesIn_ = 0, nulBytes_ = 0, bytesOut_ = 0;
    LongLineCounter longLines_;
};

} // namespace morvane
