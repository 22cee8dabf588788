#include "RewrittenLines.h"

#include <cstring>
#include <stdexcept>

RewrittenLines::RewrittenLines(std::string_view text, std::size_t lines)
    : text_(text), hasCr_(std::memchr(text.data(), '\r', text.size()) != nullptr), count_(lines),
      finalBreak_(!text.empty() && text.back() == '\n')
{
    // No line grows by more than the check digit a tool may add.
    out_.reserve(text_.size() + count_ + 1);
}

std::size_t RewrittenLines::endOfLine() const noexcept
{
    if (endKnown_ && endOf_ == at_)
        return end_;
    std::size_t end = start_;
    if (!hasCr_) {
        const void* lf = std::memchr(text_.data() + start_, '\n', text_.size() - start_);
        end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text_.data()) : text_.size();
    } else {
        while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r')
            ++end;
    }
    endOf_ = at_;
    end_ = end;
    endKnown_ = true;
    return end;
}

void RewrittenLines::next(std::size_t end) const noexcept
{
    if (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n')
        start_ = end + 2;
    else
        start_ = end < text_.size() ? end + 1 : end;
    ++at_;
}

void RewrittenLines::put(std::string_view line) const
{
    out_ += line;
    out_ += '\n';
}

void RewrittenLines::copyUpTo(std::size_t i) const
{
    if (i < at_)
        throw std::logic_error("RewrittenLines: lines are walked in order");
    while (at_ < i && at_ < count_) {
        const std::size_t end = endOfLine();
        put(text_.substr(start_, end - start_));
        next(end);
    }
}

std::string_view RewrittenLines::line(std::size_t i) const
{
    if (i >= count_)
        return {};
    copyUpTo(i);
    return text_.substr(start_, endOfLine() - start_);
}

void RewrittenLines::replaceLine(std::size_t i, std::string_view text)
{
    if (i >= count_)
        return;
    copyUpTo(i);
    put(text);
    next(endOfLine());
}

std::string RewrittenLines::finish()
{
    copyUpTo(count_);
    if (!finalBreak_ && !out_.empty())
        out_.pop_back();
    return std::move(out_);
}
