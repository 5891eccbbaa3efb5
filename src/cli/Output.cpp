#include "Output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tarvel::cli {

Output::Output() : lineBuffered_(isatty(STDOUT_FILENO) != 0) {}

void Output::MakeRoom(std::size_t bytes) {
    // Whole lines go out first. The start of a line goes only when the line
    // alone outgrows the buffer, and only while the line is still whole.
    if (complete_ > 0) {
        WriteOut(complete_);
    }
    if (kSize - used_ < bytes) {
        if (check_ != nullptr && !check_->LineStillWhole()) {
            used_ = 0;
            throw StreamError{kShrank, 0, kExitIoError};
        }
        Flush();
    }
}

void Output::FlushCompleteLines() {
    if (const auto error = WriteCompleteLines()) {
        throw *error;
    }
}

std::optional<StreamError> Output::WriteCompleteLines() {
    const auto error = TryWriteOut(complete_);
    used_ = 0;
    complete_ = 0;
    return error;
}

void Output::WriteOut(std::size_t bytes) {
    if (const auto error = TryWriteOut(bytes)) {
        throw *error;
    }
}

std::optional<StreamError> Output::TryWriteOut(std::size_t bytes) {
    std::size_t done = 0;
    std::optional<StreamError> error;
    while (done < bytes && !error) {
        const ssize_t n = ::write(STDOUT_FILENO, buffer_.data() + done, bytes - done);
        if (n >= 0) {
            done += static_cast<std::size_t>(n);
        } else if (errno == EPIPE) {
            error = StreamError{nullptr, EPIPE, kExitClosedPipe};  // the reader is gone: end quietly
        } else if (errno != EINTR) {
            error = StreamError{"write error", errno, kExitIoError};
        }
    }
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(done), buffer_.begin() + static_cast<std::ptrdiff_t>(used_),
              buffer_.begin());
    used_ -= done;
    complete_ = complete_ > done ? complete_ - done : 0;
    return error;
}

Output& StandardOutput() {
    static Output out;
    return out;
}

}  // namespace tarvel::cli
