#pragma once

// Hot loops of the engine are built twice where the toolchain can choose at
// load time: for AVX2 and for the plain x86-64 baseline. The machine runs
// the widest copy it supports; both give the same bits, since these loops
// are integer arithmetic (or float operations the compiler never contracts).
// Loops of 64-bit multiplications (the generator's numbers) gain most from
// AVX-512, which has them in vector form; they get a third copy for it.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define STMK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#define STMK_WIDE_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define STMK_VECTOR_CLONES
#define STMK_WIDE_CLONES
#endif
