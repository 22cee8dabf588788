#pragma once
// Errors the engine raises; window code lets them reach the application's error display.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace morvane {

// Base of every error of this program; carries the text shown to the user.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message)
        : std::runtime_error(message), message_(std::make_shared<const std::string>(message)) {}
    explicit Exception(const char* message) : Exception(std::string(message)) {}

    // The whole text, even where it holds a NUL byte (what() stops at the first one).
    std::string_view message() const noexcept { return *message_; }

private:
    std::shared_ptr<const std::string> message_;   // shared: copying an exception never throws
};

// A character that is not a decimal digit where a digit was needed.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// The user stopped the work in hand. Whoever stops for it leaves every list as it
// was; the error display shows nothing for it.
class Cancelled : public Exception {
public:
    Cancelled() : Exception("Cancelled") {}
};

} // namespace morvane
