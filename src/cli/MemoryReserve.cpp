#include "MemoryReserve.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <utility>

#include <unicode/uclean.h>

#include "Output.h"

namespace tarvel::cli {

namespace {

constexpr char kOutOfMemory[] = "tarvel-units: out of memory\n";

void* IcuAlloc(const void*, std::size_t size) {
    void* const p = std::malloc(size);
    if (p == nullptr && size > 0) {
        EndOutOfMemory();
    }
    return p;
}
void* IcuRealloc(const void*, void* old, std::size_t size) {
    void* const p = std::realloc(old, size);
    if (p == nullptr && size > 0) {
        EndOutOfMemory();
    }
    return p;
}
void IcuFree(const void*, void* p) { std::free(p); }

}  // namespace

void MemoryReserve::Take() {
    // Room for the exception and the messages; small, so that the program
    // needs little more to start, and below malloc's mmap threshold, so that
    // freeing it leaves the pages to the heap.
    reserve_ = std::malloc(std::size_t{8} << 10);
}

void MemoryReserve::OutOfMemory() {
    if (reserve_ == nullptr) {
        EndOutOfMemory();
    }
    std::free(std::exchange(reserve_, nullptr));
    throw std::bad_alloc();
}

void EndOnIcuOutOfMemory() {
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, IcuAlloc, IcuRealloc, IcuFree, &status);  // fails only for null functions
}

int ReportOutOfMemory() {
    std::fputs(kOutOfMemory, stderr);
    const auto error = StandardOutput().WriteCompleteLines();
    return error ? ReportStreamError(*error) : kExitOutOfMemory;
}

void EndOutOfMemory() { ::_exit(ReportOutOfMemory()); }

}  // namespace tarvel::cli
