#pragma once
// The application's error display, and the guard every handler runs through so
// that no exception ever crosses into Qt's own code.

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Exception.h"

namespace morvane::platform {

// The message as the box shows it (UTF-8): a period appended unless the message is
// empty or ends in a single-byte character at or below '.', and each NUL byte shown
// as U+FFFD, which every font has a glyph for (a NUL would end the text there).
std::string errorBoxText(std::string_view message);

// Shows a modal stop box titled with the application title; the program goes on.
void showError(const std::exception& error) noexcept;

// Runs `handler`; anything it throws goes to the error display, nothing further.
// Work the user cancelled is no error: nothing is shown.
template <class Handler>
void guarded(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const Cancelled&) {
    } catch (const std::exception& error) {
        showError(error);
    } catch (...) {
        showError(std::runtime_error("Unknown error"));
    }
}

} // namespace morvane::platform
