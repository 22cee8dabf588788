#include "StreamedTexts.h"

#include <exception>
#include <thread>

namespace morvane::platform {

void readText(std::string_view text, StreamedList& list)
{
    list.expect(text.size());
    list.feed(text);
    list.finish();
}

void readTexts(std::string_view x, std::string_view y, StreamedList& listX, StreamedList& listY)
{
    std::exception_ptr failed;
    std::thread other([&] {
        try {
            readText(x, listX);
        } catch (...) {
            failed = std::current_exception();
        }
    });
    try {
        readText(y, listY);
    } catch (...) {
        other.join();
        if (failed)
            std::rethrow_exception(failed);
        throw;
    }
    other.join();
    if (failed)
        std::rethrow_exception(failed);
}

} // namespace morvane::platform
