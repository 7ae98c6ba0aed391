#pragma once

/** What the processor running the program offers beyond the build's own instruction set, for
    the pixel loops that have a wider form. Asked once; false where the compiler cannot tell. */
#if (defined (__GNUC__) || defined (__clang__)) && defined (__x86_64__)
 #define QUIB_HAS_X86_TARGETS 1
#else
 #define QUIB_HAS_X86_TARGETS 0
#endif

// MinGW's GCC does not align the stack for 32-byte vectors, so the 256-bit loops stay out of
// the Windows build.
#if QUIB_HAS_X86_TARGETS && ! defined (_WIN32)
 #define QUIB_HAS_AVX2_TARGET 1
#else
 #define QUIB_HAS_AVX2_TARGET 0
#endif

namespace ProcessorFeatures
{
   #if QUIB_HAS_X86_TARGETS
    inline bool hasSsse3() noexcept
    {
        static const bool has = [] { __builtin_cpu_init(); return __builtin_cpu_supports ("ssse3") != 0; }();
        return has;
    }
   #else
    inline bool hasSsse3() noexcept { return false; }
   #endif

   #if QUIB_HAS_AVX2_TARGET
    inline bool hasAvx2() noexcept
    {
        static const bool has = [] { __builtin_cpu_init(); return __builtin_cpu_supports ("avx2") != 0; }();
        return has;
    }
   #else
    inline bool hasAvx2() noexcept { return false; }
   #endif
}
