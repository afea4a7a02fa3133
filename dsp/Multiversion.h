#pragma once

// Hot loops built twice: for x86-64-v3 (AVX2) and for the baseline, the loader picking the
// one the processor runs. Contraction stays off in both (no FMA), so both give the same bits.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
 #define QUARVO_MULTIVERSION __attribute__ ((target_clones ("arch=x86-64-v3", "default")))
#else
 #define QUARVO_MULTIVERSION
#endif
