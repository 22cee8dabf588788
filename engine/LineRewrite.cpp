#include "engine/LineRewrite.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "engine/IdList.h"
#include "engine/LineRules.h"

namespace morvane {

void RewriteLines(IdList& list, LineRewrite tool, std::size_t* stoppedAt)
{
    // In place while no line is split (the 19- and 20-digit tools never split one);
    // from the first split on, the lines go into a new list.
    std::optional<IdList> out;
    std::string scratch;
    const std::size_t n = list.count();
    std::size_t i = 0;
    try {
        for (; i < n; ++i) {
            const std::string_view line = list.line(i);
            if (scratch.size() < line.size() + 1) scratch.resize(line.size() + 1);
            const std::size_t length = tool(line, scratch.data());
            if (length == kLineKept) {
                if (out) out->append(line);
                continue;
            }
            const std::string_view made(scratch.data(), length);
            if (!out && made.find('\n') == std::string_view::npos) {
                list.replace(i, made);
                continue;
            }
            if (!out) {
                out.emplace();
                out->reserve(n, list.bufferBytes());
                out->append(list, 0, i);
            }
            ForEachMadeLine(made, [&](std::string_view piece) { out->append(piece); });
        }
    } catch (...) {
        if (stoppedAt) *stoppedAt = i;
        if (out) {
            out->append(list, i, n);
            list = std::move(*out);
        }
        throw;
    }
    if (out) list = std::move(*out);
}

RewrittenLines::RewrittenLines(std::string_view text, std::size_t lines)
    : text_(text), hasCr_(!text.empty() && std::memchr(text.data(), '\r', text.size()) != nullptr), count_(lines),
      finalBreak_(!text.empty() && text.back() == '\n'),
      // Each line grows by at most the byte a tool may add, and its break takes at
      // most the byte it took. Only the bytes written become resident.
      out_(new char[text.size() + lines + 1]), lines_(lines)
{
}

void RewrittenLines::rewrite(LineRewrite tool)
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
                end = FindBreak(text_, start);
            }
            const std::string_view line(text + start, end - start);
            std::size_t n = tool(line, out);
            if (n == kLineKept) {
                if (!line.empty()) std::memcpy(out, line.data(), line.size());
                n = line.size();
            } else {
                written_ = true;
                lines_ += static_cast<std::size_t>(std::count(out, out + n, '\n'));   // a split
            }
            out[n] = '\n';
            out += n + 1;
            start = end < length ? PastBreak(text_, end) : end;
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
        rewrite([](std::string_view, char*) noexcept { return kLineKept; });
        if (!finalBreak_ && size_ > 0) --size_;
        finished_ = true;
    }
    return {out_.get(), size_};
}

std::size_t Halfway(std::string_view text) noexcept
{
    const std::size_t breakAt = text.find('\n', text.size() / 2);
    return breakAt == std::string_view::npos ? text.size() : breakAt + 1;
}

} // namespace morvane
