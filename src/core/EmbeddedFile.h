// A file's bytes assembled into the program as they are.
#pragma once

#include <cstdint>

/// Puts the bytes of the file `path` (a string literal) into the program's
/// read-only data, 16-byte aligned, between the symbols `name` and
/// `name##_end`, which it declares as `extern "C" const std::uint8_t[]`: no
/// copy at start-up, and pages that nobody reads are never loaded. Use once
/// per name, at namespace scope.
#define TARVEL_EMBED_FILE(name, path)       \
    __asm__(".pushsection .rodata." #name   \
            ",\"a\",@progbits\n"            \
            ".balign 16\n"                  \
            ".globl " #name                 \
            "\n"                            \
            ".hidden " #name "\n" #name     \
            ":\n"                           \
            ".incbin \"" path               \
            "\"\n"                          \
            ".globl " #name                 \
            "_end\n"                        \
            ".hidden " #name "_end\n" #name \
            "_end:\n"                       \
            ".popsection\n");               \
    extern "C" const std::uint8_t name[];   \
    extern "C" const std::uint8_t name##_end[]
