// Standard input mapped instead of read, when it is a long regular file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string_view>

/// The rest of a regular file on standard input, mapped read-only: a long
/// line is then neither copied nor held in fresh memory, which on a 7 MB
/// line took a fifth of the run.
///
/// A file that shrinks while it is mapped would end the program with
/// SIGBUS. While a MappedInput lives, that signal for a page of the mapping
/// instead puts zero pages in place of the rest of it, and truncated() says
/// so; the caller reports it. Zeros end a list, so what was read converts
/// as it was.
class MappedInput {
public:
    /// Maps what is left of standard input when it is a regular file of at
    /// least `least` bytes from its offset on; nullptr when it is none, or
    /// when it can't be mapped (the caller then reads it).
    static std::unique_ptr<MappedInput> Open(std::size_t least);

    /// Unmaps, restores the signal's action and sets the file offset after
    /// what was mapped, as reading it would have.
    ~MappedInput();
    MappedInput(const MappedInput&) = delete;
    MappedInput& operator=(const MappedInput&) = delete;

    /// The bytes from the file offset at Open to the file's end then.
    std::string_view bytes() const { return {data_ + skip_, size_ - skip_}; }

    /// Gives back the pages wholly before `offset` of bytes(), which will not
    /// be read again, so that a long file of short lines stays out of memory.
    void Release(std::size_t offset);

    /// True once part of the mapping was found gone.
    static bool truncated();

private:
    MappedInput(char* data, std::size_t size, std::size_t skip, off_t end);

    char* data_;
    std::size_t size_;
    std::size_t skip_;          // bytes before the offset, to the page boundary
    std::size_t released_ = 0;  // bytes from data_ given back
    long end_;                  // the file offset after the mapping
};
