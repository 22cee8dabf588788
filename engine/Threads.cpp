#include "engine/Threads.h"

#include <new>
#include <system_error>
#include <thread>

namespace morvane {

Failures RunBesideCatching(const std::function<void()>& beside, const std::function<void()>& here)
{
    Failures failed;
    std::thread other;
    try {
        other = std::thread([&] {
            try {
                beside();
            } catch (...) {
                failed.beside = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // EAGAIN: the system has no room for another thread's stack and records.
        throw std::bad_alloc();
    }
    try {
        here();
    } catch (...) {
        failed.here = std::current_exception();
    }
    other.join();
    return failed;
}

void RunBeside(const std::function<void()>& beside, const std::function<void()>& here)
{
    const Failures failed = RunBesideCatching(beside, here);
    for (const std::exception_ptr& e : {failed.beside, failed.here})
        if (e) std::rethrow_exception(e);
}

} // namespace morvane
