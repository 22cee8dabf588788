#pragma once
// A line tool and the two walks that take every tool of the program over a list's
// lines: one over a text (the windows' lists, in two halves at once), one over an
// IdList (the command line's). A tool's output may hold LFs (a split): each piece
// between them is a line.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace morvane {

class IdList;

// A line tool: the line as the tool leaves it goes to `out` (room for line.size() + 1
// bytes) and its length is returned, or kLineKept for a line the tool does not
// rewrite. A tool adds at most one byte to a line.
inline constexpr std::size_t kLineKept = static_cast<std::size_t>(-1);
using LineRewrite = std::size_t (*)(std::string_view line, char* out);

// Each piece between the LFs of a tool's output, empty ones too: the lines it made.
template <class Take>
void ForEachMadeLine(std::string_view made, Take&& take)
{
    for (;;) {
        const std::size_t lf = made.find('\n');
        take(made.substr(0, lf));
        if (lf == std::string_view::npos) return;
        made.remove_prefix(lf + 1);
    }
}

// The lines `tool` makes of `line`, each given to take(line), from `scratch`; false,
// and nothing emitted, when the tool keeps the line.
template <class Take>
bool RewriteLine(std::string_view line, LineRewrite tool, std::string& scratch, Take&& take)
{
    if (scratch.size() < line.size() + 1) scratch.resize(line.size() + 1);
    const std::size_t n = tool(line, scratch.data());
    if (n == kLineKept) return false;
    ForEachMadeLine(std::string_view(scratch.data(), n), take);
    return true;
}

// Every line of `list` through `tool`, in order. If the tool throws, the lines
// before the one it threw on are rewritten, that one and the rest stay as they were,
// and the exception goes on, with that line's index in `stoppedAt` where given.
void RewriteLines(IdList& list, LineRewrite tool, std::size_t* stoppedAt = nullptr);

// A text's lines walked in order by a line tool, each written out as the tool leaves
// it: the new text is built as the walk goes, straight into one buffer of the most
// it can take. Two of them walk a text's two halves at once (Halfway).
class RewrittenLines final {
public:
    // The `lines` lines of `text` (CountLines). The text must stay as it is until finish().
    RewrittenLines(std::string_view text, std::size_t lines);

    // Walks the lines not yet walked through `tool`. If it throws, the lines before
    // the one it threw on are written out as it left them, and the exception goes on.
    void rewrite(LineRewrite tool);
    // Whether the walk rewrote any line (a line the tool keeps is not rewritten).
    bool written() const noexcept { return written_; }

    // The new text: every line followed by LF, the last one only if `text` ended in
    // LF (the editor's texts hold no CR); the lines the walk did not reach as they were. Valid while this
    // lives; no walk after it.
    std::string_view finish();
    // The LFs of the new text, its only breaks.
    std::size_t lineFeeds() const noexcept { return finalBreak_ || lines_ == 0 ? lines_ : lines_ - 1; }

private:
    std::string_view text_;
    bool hasCr_;
    std::size_t count_;
    bool finalBreak_;
    std::unique_ptr<char[]> out_;
    std::size_t size_ = 0;                 // bytes of out_ written
    std::size_t at_ = 0, start_ = 0;       // line at_ starts at start_; those before are written
    std::size_t lines_;                    // the lines of the new text
    bool written_ = false;
    bool finished_ = false;
};

// Where a text splits in two halves for two walks at once: after the first LF past
// its middle (the end when there is none), so that no line is cut.
std::size_t Halfway(std::string_view text) noexcept;

} // namespace morvane
