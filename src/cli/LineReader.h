// tarvel-units' standard input, line by line.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "LineBuffer.h"
#include "MappedInput.h"
#include "Output.h"

namespace tarvel::cli {

/// Standard input, line by line, whatever it is: a file, a pipe or a
/// terminal. One buffer grows to the longest line (and then to at most twice
/// that); each line is handed out as soon as it is complete. A regular file
/// of 2 MiB or more is mapped instead of read.
///
/// A regular file that shrinks while it is read ends the run with status 4,
/// after the lines it still had: a line that lost bytes is not written, nor
/// a last line that the cut left without its line break. Of a line too long
/// to be held in the output buffer, the part written before it lost bytes
/// stays without its line break.
class LineReader final : public LineCheck {
public:
    /// Reads for `out`, which it flushes before waiting for input and asks
    /// it before writing part of a line.
    explicit LineReader(Output& out) : out_(out) { out_.SetLineCheck(this); }
    ~LineReader() { out_.SetLineCheck(nullptr); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    /// The next line, without its line break and a CR before it; nothing at
    /// the end. Throws StreamError when standard input can't be read.
    std::optional<std::string_view> Next();

    /// Returns when the line just converted (`line`, the last handed out)
    /// was read whole; else drops its result, writes the lines before it and
    /// throws StreamError.
    void CheckLine(std::string_view line);
    bool LineStillWhole() override { return !fromMapping_ || mapped_.Whole(lineEnd_); }

private:
    std::optional<std::string_view> NextMapped();
    bool ShrankBeforeEnd() const;
    std::string_view Take(std::size_t end, std::size_t next);
    void MakeRoom();

    Output& out_;
    bool started_ = false;
    off_t sizeAtStart_ = -1;  // the size of a regular file on standard input
    MappedInput mapped_;
    std::size_t mappedAt_ = 0;  // start of the mapped bytes not yet handed out
    std::size_t released_ = 0;  // mapped bytes given back
    bool fromMapping_ = false;  // the line handed out last is in the mapping,
    std::size_t lineEnd_ = 0;   // and ends there, before its line break
    LineBuffer buffer_;
    std::size_t begin_ = 0;    // start of the line not yet handed out
    std::size_t scanned_ = 0;  // bytes from begin_ known to hold no line break
    std::size_t filled_ = 0;   // end of what was read
    bool ended_ = false;
};

}  // namespace tarvel::cli
