#include "RewrittenLines.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

RewrittenLines::RewrittenLines(std::string_view text)
    : text_(text), hasCr_(std::memchr(text.data(), '\r', text.size()) != nullptr)
{
    if (hasCr_) {
        for (std::size_t at = 0; at < text_.size(); at = nextLine(endOfLine(at)))
            ++count_;
    } else {
        count_ = static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n'));
        if (!text_.empty() && text_.back() != '\n')
            ++count_;
    }
    finalBreak_ = !text_.empty() && text_.back() == '\n';
    // No line grows by more than the check digit a tool may add.
    out_.reserve(text_.size() + count_ + 1);
}

std::size_t RewrittenLines::endOfLine(std::size_t from) const noexcept
{
    if (!hasCr_) {
        const void* end = std::memchr(text_.data() + from, '\n', text_.size() - from);
        return end ? static_cast<std::size_t>(static_cast<const char*>(end) - text_.data()) : text_.size();
    }
    while (from < text_.size() && text_[from] != '\n' && text_[from] != '\r')
        ++from;
    return from;
}

std::size_t RewrittenLines::nextLine(std::size_t end) const noexcept
{
    if (end < text_.size() && text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n')
        return end + 2;
    return end < text_.size() ? end + 1 : end;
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
    for (; at_ < i && at_ < count_; ++at_) {
        const std::size_t end = endOfLine(start_);
        put(text_.substr(start_, end - start_));
        start_ = nextLine(end);
    }
}

std::string_view RewrittenLines::line(std::size_t i) const
{
    if (i >= count_)
        return {};
    copyUpTo(i);
    return text_.substr(start_, endOfLine(start_) - start_);
}

void RewrittenLines::replaceLine(std::size_t i, std::string_view text)
{
    if (i >= count_)
        return;
    copyUpTo(i);
    put(text);
    start_ = nextLine(endOfLine(start_));
    ++at_;
}

std::string RewrittenLines::finish()
{
    copyUpTo(count_);
    if (!finalBreak_ && !out_.empty())
        out_.pop_back();
    return std::move(out_);
}
