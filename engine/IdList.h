#pragma once
// A list of text lines held as one byte buffer plus offsets, so a million lines
// cost two allocations rather than a million.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace morvane {

class IdList {
public:
    IdList() = default;

    // Number of lines.
    std::size_t count() const noexcept { return spans_.size(); }
    bool empty() const noexcept { return spans_.empty(); }

    // Line i (0 <= i < count) without its line break; valid until the list changes.
    std::string_view line(std::size_t i) const noexcept
    {
        return {bytes_.data() + spans_[i].offset, spans_[i].length};
    }

    // Adds a line after the last one; the bytes are kept exactly as given.
    void append(std::string_view line);

    // Appends every line of a text whose lines end in LF, CR LF or a lone CR.
    // A final line break adds no line; an empty text adds none.
    void appendText(std::string_view text);

    // As appendText, taking over the text's buffer when the list is empty (no copy).
    void takeText(std::string&& text);

    // Appends `count` lines of `bytes` bytes in all: `write(i, out)` writes the i-th
    // of them to `out` and returns its length.
    void appendLines(std::size_t count, std::size_t bytes,
                     const std::function<std::size_t(std::size_t, char*)>& write);

    // Appends every line of another list, in its order.
    void append(const IdList& other);

    // Appends lines [from, to) of another list, in their order.
    void append(const IdList& other, std::size_t from, std::size_t to);

    // Removes line i; later lines move up one place.
    void deleteAt(std::size_t i);

    // Replaces the text of line i in place; an index at or past count changes nothing.
    void replace(std::size_t i, std::string_view text);

    // Sorts in the program's one total order (CollationOrder, ties broken by ByteOrder).
    void sort();

    // Walks from the last line to the first and drops each line equal to the last
    // one kept, which starts as the empty line. Meant for a sorted list.
    void RemoveRepeats();

    // Every line followed by `lineBreak`, in order: the text an editor shows for the list.
    std::string joined(std::string_view lineBreak = "\n") const;

    void reserve(std::size_t lines, std::size_t bytes);
    void clear() noexcept;

    // Bytes held for line text, dead bytes included (line breaks taken in by
    // appendText, old text of replaced lines); sort compacts them.
    std::size_t bufferBytes() const noexcept { return bytes_.size(); }

private:
    void splitLines(std::size_t from);   // adds the lines of bytes_[from, end)
    // Makes room for `extra` more bytes within the 4 GB that offsets reach, dropping
    // dead bytes if that helps; throws std::length_error if it cannot.
    void roomFor(std::size_t extra);

    // 8 bytes a line: a list's text is limited to 4 GB.
    struct Span {
        std::uint32_t offset;
        std::uint32_t length;
    };
    // Copies text to the end of the buffer (text may point into it) and says where.
    Span store(std::string_view text);

    std::string bytes_;
    std::vector<Span> spans_;
};

} // namespace morvane
