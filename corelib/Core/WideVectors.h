#pragma once

// Loops over contiguous arrays that the compiler vectorises may be compiled twice: for the baseline
// instruction set and, with ZAVREK_WIDE_TARGET, for AVX2 (wider vectors, and gathers for table reads),
// the second taken where the processor has it. Both forms do the same IEEE operations in the same order
// (AVX2 brings no fused multiply-add), so their results are the same bit for bit. The loop itself is
// written once, in a function marked ZAVREK_WIDE_INLINE that both forms take in.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZAVREK_WIDE_VECTORS 1
#define ZAVREK_WIDE_INLINE inline __attribute__((always_inline))
#define ZAVREK_WIDE_TARGET __attribute__((target("avx2")))
#else
#define ZAVREK_WIDE_INLINE inline
#endif

// Defines `void name PARAMETERS`, which runs `body ARGUMENTS` (a ZAVREK_WIDE_INLINE loop) in its AVX2 form
// where the processor has it and in its baseline form elsewhere:
//   ZAVREK_WIDE_FORMS(lookUp, lookUpRow, (const LookUp& l, float* values, int count), (l, values, count))
// ZAVREK_WIDE_FORMS_OF takes a body of its own for each form, for a loop whose AVX2 form also calls
// intrinsics that the baseline form may not hold.
#ifdef ZAVREK_WIDE_VECTORS
#define ZAVREK_WIDE_FORMS_OF(name, baselineBody, wideBody, PARAMETERS, ARGUMENTS)                            \
    static void name##Baseline PARAMETERS                                                                    \
    {                                                                                                        \
        baselineBody ARGUMENTS;                                                                              \
    }                                                                                                        \
    ZAVREK_WIDE_TARGET static void name##Wide PARAMETERS                                                     \
    {                                                                                                        \
        wideBody ARGUMENTS;                                                                                  \
    }                                                                                                        \
    void name PARAMETERS                                                                                     \
    {                                                                                                        \
        if (NCore::WideVectors::available())                                                                 \
            name##Wide ARGUMENTS;                                                                            \
        else                                                                                                 \
            name##Baseline ARGUMENTS;                                                                        \
    }
#else
#define ZAVREK_WIDE_FORMS_OF(name, baselineBody, wideBody, PARAMETERS, ARGUMENTS)                            \
    void name PARAMETERS                                                                                     \
    {                                                                                                        \
        baselineBody ARGUMENTS;                                                                              \
    }
#endif
#define ZAVREK_WIDE_FORMS(name, body, PARAMETERS, ARGUMENTS)                                                 \
    ZAVREK_WIDE_FORMS_OF(name, body, body, PARAMETERS, ARGUMENTS)

namespace NCore {

class WideVectors
{
public:
    // Whether this processor runs the AVX2 forms; asked once, then kept.
    static bool available();

    WideVectors() = delete;
};

} // namespace NCore
