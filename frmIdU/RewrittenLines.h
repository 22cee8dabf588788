#pragma once
// A text's lines walked in order by a line tool, each written out as the tool leaves
// it: the new text is built as the walk goes, with no copy of the lines to rewrite.

#include <cstddef>
#include <string>
#include <string_view>

#include "IccidConversion.h"

class RewrittenLines final : public morvane::LineContainer {
public:
    // The `lines` lines of `text`, split as a list splits them (LF, CR LF, lone CR; a
    // final break adds no line). The text must stay as it is until finish().
    RewrittenLines(std::string_view text, std::size_t lines);

    std::size_t count() const override { return count_; }
    // Lines are read and replaced in order: asking for a line before the last one
    // read or replaced is a mistake (std::logic_error).
    std::string_view line(std::size_t i) const override;
    void replaceLine(std::size_t i, std::string_view text) override;

    // The new text: every line followed by LF, the last one only if `text` ended in
    // LF; the lines not replaced as they were.
    std::string finish();

private:
    // Writes out the lines before line i as they are.
    void copyUpTo(std::size_t i) const;
    // Where line at_ (which starts at start_) ends.
    std::size_t endOfLine() const noexcept;
    // Past line at_ and its break.
    void next(std::size_t end) const noexcept;
    void put(std::string_view line) const;

    std::string_view text_;
    bool hasCr_;
    std::size_t count_;
    bool finalBreak_;
    // Line at_ starts at start_; the lines before it are written out.
    mutable std::size_t at_ = 0, start_ = 0;
    mutable std::size_t endOf_ = 0, end_ = 0;   // line endOf_ ends at end_ (once found)
    mutable bool endKnown_ = false;
    mutable std::string out_;
};
