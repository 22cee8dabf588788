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
    std::exception_ptr failedX, failedY;
    std::thread other([&] {
        try {
            readText(x, listX);
        } catch (...) {
            failedX = std::current_exception();
        }
    });
    try {
        readText(y, listY);
    } catch (...) {
        failedY = std::current_exception();
    }
    other.join();
    for (const std::exception_ptr& failed : {failedX, failedY})
        if (failed)
            std::rethrow_exception(failed);
}

} // namespace morvane::platform
