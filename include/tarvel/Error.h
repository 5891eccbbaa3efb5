// The one error type of the program: a finished message for the user.
#pragma once

#include <exception>
#include <string>

namespace tarvel {

/// An error that carries its finished message, shown to the user as it is.
/// Every error the program raises itself derives from it.
class Error : public std::exception {
public:
    explicit Error(std::u16string message);

    /// The message as exact UTF-16 text.
    const std::u16string& message() const noexcept { return message_; }
    /// The same message as UTF-8; an unpaired surrogate shows as U+FFFD.
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    std::u16string message_;
    std::string utf8_;
};

/// ICU failing on its own part, its data missing or damaged: the message,
/// and ICU's name for the error.
class IcuError : public Error {
public:
    /// `errorName` is u_errorName's text for the error, which lives as long
    /// as the program.
    IcuError(std::u16string message, const char* errorName);

    /// ICU's name for the error: "U_FILE_ACCESS_ERROR".
    const char* errorName() const noexcept { return errorName_; }

private:
    const char* errorName_;
};

}  // namespace tarvel
