#pragma once
// A text's lines walked in order by a line tool, each written out as the tool leaves
// it: the new text is built as the walk goes, straight into one buffer of the most
// it can take.

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/IccidConversion.h"

namespace morvane::listwindow {

class RewrittenLines final {
public:
    // The `lines` lines of `text`, split as a list splits them (LF, CR LF, lone CR; a
    // final break adds no line). The text must stay as it is until finish().
    RewrittenLines(std::string_view text, std::size_t lines);

    // Walks the lines not yet walked through `tool`. If it throws, the lines before
    // the one it threw on are written out as it left them, and the exception goes on.
    void rewrite(morvane::LineRewrite tool);
    // Whether the walk rewrote any line (a line the tool keeps is not rewritten).
    bool written() const noexcept { return written_; }

    // The new text: every line followed by LF, the last one only if `text` ended in
    // LF; the lines the walk did not reach as they were. Valid while this lives; no
    // walk after it.
    std::string_view finish();
    // The LFs of the new text, its only breaks.
    std::size_t lineFeeds() const noexcept { return finalBreak_ || count_ == 0 ? count_ : count_ - 1; }

private:
    std::string_view text_;
    bool hasCr_;
    std::size_t count_;
    bool finalBreak_;
    std::unique_ptr<char[]> out_;
    std::size_t size_ = 0;                 // bytes of out_ written
    std::size_t at_ = 0, start_ = 0;       // line at_ starts at start_; those before are written
    bool written_ = false;
    bool finished_ = false;
};

} // namespace morvane::listwindow
