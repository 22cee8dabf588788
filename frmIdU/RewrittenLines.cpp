#include "RewrittenLines.h"

#include <cstring>

#include "LineRules.h"

namespace morvane::listwindow {

RewrittenLines::RewrittenLines(std::string_view text, std::size_t lines)
    : text_(text), hasCr_(!text.empty() && std::memchr(text.data(), '\r', text.size()) != nullptr), count_(lines),
      finalBreak_(!text.empty() && text.back() == '\n'),
      // Each line grows by at most the check digit a tool may add, and its break takes
      // at most the byte it took. Only the bytes written become resident.
      out_(new char[text.size() + lines + 1])
{
}

void RewrittenLines::rewrite(morvane::LineRewrite tool)
{
    const char* const text = text_.data();
    const std::size_t length = text_.size();
    char* out = out_.get() + size_;
    std::size_t at = at_, start = start_;
    // Where the walk got to is kept however it ends: a tool that throws leaves the
    // lines before its own written out.
    const auto keepPlace = [&] {
        size_ = static_cast<std::size_t>(out - out_.get());
        at_ = at;
        start_ = start;
    };
    try {
        for (; at < count_; ++at) {
            std::size_t end = start;
            if (!hasCr_) {
                const void* lf = std::memchr(text + start, '\n', length - start);
                end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text) : length;
            } else {
                end = morvane::FindBreak(text_, start);
            }
            const std::string_view line(text + start, end - start);
            std::size_t n = tool(line, out);
            if (n == morvane::kLineKept) {
                if (!line.empty())
                    std::memcpy(out, line.data(), line.size());
                n = line.size();
            } else {
                written_ = true;
            }
            out[n] = '\n';
            out += n + 1;
            start = end < length ? morvane::PastBreak(text_, end) : end;
        }
    } catch (...) {
        keepPlace();
        throw;
    }
    keepPlace();
}

std::string_view RewrittenLines::finish()
{
    if (!finished_) {
        // The lines not reached go out as they are: the tool left them so.
        rewrite([](std::string_view, char*) noexcept { return morvane::kLineKept; });
        if (!finalBreak_ && size_ > 0)
            --size_;
        finished_ = true;
    }
    return {out_.get(), size_};
}

} // namespace morvane::listwindow
