#include "engine/ListTextStream.h"

#include <algorithm>
#include <utility>

#include "engine/LineRules.h"

namespace morvane {

ListTextStream::ListTextStream(std::size_t total) : decoder_(total)
{
    decodedSink_ = [this](std::string_view text) { decoded(text); };
    outSink_ = [this](std::string_view text) { out(text); };
}

void ListTextStream::feed(std::string_view bytes)
{
    bytesIn_ += bytes.size();
    decoder_.feed(bytes, decodedSink_);
}

void ListTextStream::finish()
{
    decoder_.finish(decodedSink_);
    if (!decoder_.held())
        return;
    ended_ = headKnown_ = true;
    if (chosen_)
        endOut();
}

std::string ListTextStream::head() const
{
    std::string normalised;
    return WithLineFeeds(head_, normalised) ? normalised : head_;
}

void ListTextStream::decoded(std::string_view text)
{
    nulBytes_ += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\0'));
    if (chosen_) {
        route(text);
        return;
    }
    head_.append(text);
    if (!headKnown_)
        trackHead();
}

// The breaks of the held text, as RecogniseTable's sample counts them in the text with
// LF breaks: enough once that many rows, or one ending past that many bytes, are there.
void ListTextStream::trackHead()
{
    for (std::size_t at = head_.find_first_of("\r\n", scanned_); at != std::string::npos;
         at = head_.find_first_of("\r\n", at + 1)) {
        if (head_[at] == '\n' && at > 0 && head_[at - 1] == '\r') {
            ++pairs_;   // one break with its CR
            continue;
        }
        ++rows_;
        if (rows_ >= kTableSampleRows || at - pairs_ + 1 >= kTableSampleBytes) {
            headKnown_ = true;
            break;
        }
    }
    scanned_ = head_.size();
}

void ListTextStream::passLines(Sink sink)
{
    choose(std::move(sink));
}

void ListTextStream::takeColumn(const TableShape& shape, std::size_t column, Sink sink)
{
    reader_.emplace(shape.separator, column, shape.header);
    choose(std::move(sink));
}

void ListTextStream::choose(Sink sink)
{
    sink_ = std::move(sink);
    chosen_ = true;
    const std::string held = std::move(head_);
    head_ = std::string();
    if (!held.empty())
        route(held);
    if (ended_)
        endOut();
}

void ListTextStream::route(std::string_view text)
{
    if (reader_) {
        // The reader ends rows at CR LF and lone CRs alike: nothing to make LF first.
        reader_->feed(text, outSink_);
        return;
    }
    text = breaks_.join(text);
    if (WithLineFeeds(text, normalised_))
        text = normalised_;
    if (!text.empty())
        out(text);
}

void ListTextStream::out(std::string_view text)
{
    bytesOut_ += text.size();
    longLines_.feed(text);
    sink_(text);
}

void ListTextStream::endOut()
{
    if (reader_)
        reader_->finish(outSink_);
    longLines_.finish();
}

} // namespace morvane
