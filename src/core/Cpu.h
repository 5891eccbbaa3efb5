// What the processor offers beyond the baseline the core is built for,
// asked once. Internal to the core.
#pragma once

namespace tarvel::detail {

#if defined(__x86_64__) && defined(__GNUC__)
#define TARVEL_X86_DISPATCH 1

/// True when the processor has SSSE3 (byte shuffles).
inline bool HasSsse3() noexcept {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3") != 0);
    return has;
}

/// True when the processor has AVX2, BMI1 and BMI2.
inline bool HasAvx2() noexcept {
    static const bool has =
        (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("bmi") != 0 &&
                                   __builtin_cpu_supports("bmi2") != 0);
    return has;
}
#endif

}  // namespace tarvel::detail
