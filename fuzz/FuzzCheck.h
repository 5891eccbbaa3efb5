// The fuzzers' check of a property.
#pragma once

#include <cstdio>
#include <cstdlib>

// Names the failed condition before aborting, so that a crash report says
// which property broke.
#define CHECK(condition)                                                               \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "check failed, line %d: %s\n", __LINE__, #condition); \
            std::abort();                                                              \
        }                                                                              \
    } while (false)
