// What tarvel-units does when memory runs out.
#pragma once

namespace tarvel::cli {

/// Memory set aside at start, so that the out-of-memory path itself (the
/// exception that carries it up to main) has memory to work with.
class MemoryReserve {
public:
    /// Sets the reserve aside.
    static void Take();
    static bool held() { return reserve_ != nullptr; }
    /// Memory ran out: a std::bad_alloc, which the reserve makes room for.
    /// Without a reserve (not even that much was had at start, and then the
    /// C++ runtime's own store for exceptions is likely missing too) no
    /// exception can be relied on, and the program ends here instead.
    [[noreturn]] static void OutOfMemory();

private:
    static inline void* reserve_ = nullptr;
};

/// Has ICU allocate through functions that end the program when memory runs
/// out, since no exception may pass through ICU (it may hold a lock).
void EndOnIcuOutOfMemory();

/// Memory ran out: the lines converted before are written, it is said, and
/// the status is returned.
int ReportOutOfMemory();

/// The same where no exception can carry it up: the program ends here.
[[noreturn]] void EndOutOfMemory();

}  // namespace tarvel::cli
