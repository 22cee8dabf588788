#pragma once
// The one place that decides how the lines of a list are held while they are sorted
// and walked. Each line goes to one part, by its own bytes alone, so that a line goes
// to the same part in every list of an operation:
//   shapes  a part for each shape (a head, a number of at most 19 digits, a tail; the
//           shape ShapeOfLine finds) whose lines order as their numbers: ICCIDs of
//           each issuer, bare, padded, with a trailing blank; 64-bit keys
//   wide    digit lines of 21 to 32 digits: 128-bit keys
//   rest    every other line, sorted and walked as text (LineSort.h)
// The parts hold disjoint sets of lines and every set operation counts each line on
// its own, so an operation runs on each part apart and the parts' results merge into
// the whole result (ResultRuns.h). Keys stand for their lines byte for byte.
//
// A list keys at most kMaxShapes shapes, and one that turns out to be mostly text is
// held as text from there on: such a list is "mixed", its rest may hold lines of a
// keyed shape, and those are taken out of it (takeFromRest) before it is walked.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/internal/DigitKeys.h"
#include "engine/IdList.h"
#include "engine/internal/NumberLines.h"
#include "engine/Threads.h"

namespace morvane::internal {

inline constexpr std::size_t kMaxShapes = 16;

struct ShapePart {
    explicit ShapePart(const NumberShape& s) : shape(s), reader(s) {}
    NumberShape shape;
    NumberLineReader reader;
    std::vector<std::uint64_t> keys;
};

class ListForm {
public:
    ListForm() = default;
    ListForm(const ListForm&) = delete;
    ListForm& operator=(const ListForm&) = delete;
    ~ListForm();

    // The text will be about this many bytes.
    void expect(std::size_t bytes) noexcept { expected_ = bytes; }

    // Counts, from here on, the lines of 20 ASCII digits and those of them whose last
    // is the Luhn digit of the first 19, while their bytes are keyed: settled by
    // sortKeys, which also counts such lines held as text.
    void countCheckDigits() noexcept { checking_ = true; }
    std::size_t twentyDigitLines() const noexcept { return twenty_; }
    std::size_t rightCheckDigits() const noexcept { return right_; }

    // Takes one line (without its break).
    void take(std::string_view line);

    // Takes the lines from p on that end in LF and have the shape of the part last
    // used, up to `end`; returns where they stop.
    const char* takeRun(const char* p, const char* end);

    // Whether the list is held as text from here on: whole lines go to takeText.
    bool heldAsText() const noexcept { return asText_; }
    // Takes whole lines (ending in LF, CR LF or a lone CR) as text.
    void takeText(std::string_view lines) { rest_.appendText(lines); }

    // Sorts the keys of every part.
    void sortKeys();

    // Takes the lines of the given shapes (and the wide digit lines) out of the rest
    // of a mixed list, into their parts (added where missing), and sorts those parts.
    void takeFromRest(const std::vector<NumberShape>& shapes);

    std::size_t lines() const noexcept;
    bool mixed() const noexcept { return mixed_; }
    std::vector<ShapePart>& parts() noexcept { return parts_; }
    std::vector<PackedKey>& wide() noexcept { return wide_; }
    IdList& rest() noexcept { return rest_; }

private:
    void takeOther(std::string_view line);
    // A shape whose order as numbers the collator decides is keyed at once, and the
    // collator built on a second thread while the list is read (building it takes
    // milliseconds); its verdict is settled before the keys are sorted.
    void awaitVerdict();
    void settleVerdict();
    ShapePart& addPart(const NumberShape& shape);
    // The check digit of a line keyed into `part`, when counted.
    void check(const ShapePart& part, std::string_view line) noexcept;
    void settleCheckDigits();

    std::vector<ShapePart> parts_;
    std::vector<NumberShape> refused_;   // shapes seen whose lines do not order as numbers
    std::size_t current_ = 0;           // the part of the last keyed line
    std::size_t keyed_ = 0;             // lines in parts_ (before the last line's part)
    std::vector<PackedKey> wide_;
    IdList rest_;
    std::size_t expected_ = 0;
    bool asText_ = false;
    bool mixed_ = false;
    bool provisional_ = false;   // parts keyed before the collator's verdict
    bool checking_ = false;
    std::size_t right_ = 0, twenty_ = 0;
    ThreadJob verdict_;
};

} // namespace morvane::internal
