#pragma once
// A list read as a stream of text, or line by line, for one operation. Each line is
// keyed by its shape as it comes (internal/ListForm.h decides how), so the text of
// keyed lines is never held; the operation comes from SetOperations.h.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/CheckDigits.h"
#include "engine/LineRules.h"

namespace morvane {

namespace internal {
class ListForm;
}

class StreamedList {
public:
    StreamedList();
    StreamedList(StreamedList&&) noexcept;
    StreamedList& operator=(StreamedList&&) noexcept;
    ~StreamedList();

    // The text will be about this many bytes (a file's size): room is made once.
    void expect(std::size_t bytes);

    // Asks, before the first line, for the check digits of the 20-digit lines,
    // counted as they are keyed (at no second pass over the text); known after finish.
    void countCheckDigits() noexcept;
    CheckDigitCounts checkDigits() const noexcept;

    // The next piece of the text. Lines end in LF, CR LF or a lone CR, and may run
    // across pieces.
    void feed(std::string_view text);

    // One whole line, without its break (a list already split into lines).
    void append(std::string_view line);

    // The end of the text: a last line without a break is a line. Sorts the keys.
    void finish();

    // The lines taken in so far.
    std::size_t lines() const noexcept;

    // What the list holds: the operation's to take.
    internal::ListForm& form() noexcept { return *form_; }

private:
    void feedLines(std::string_view piece);

    // A line begun in an earlier piece. Grown in place where the system can (a line
    // with no end, /dev/zero, must not hold twice its bytes on its way to the limit).
    class Pending {
    public:
        Pending() = default;
        Pending(Pending&& other) noexcept;
        Pending& operator=(Pending&& other) noexcept;
        ~Pending();
        bool empty() const noexcept { return size_ == 0; }
        std::string_view view() const noexcept { return {data_, size_}; }
        void append(std::string_view text);
        void clear() noexcept { size_ = 0; }

    private:
        char* data_ = nullptr;
        std::size_t size_ = 0, capacity_ = 0;
    };

    std::unique_ptr<internal::ListForm> form_;
    CarriedLine<Pending> pending_;
};

} // namespace morvane
