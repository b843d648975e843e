#pragma once

// Hot loops of the engine are built twice where the toolchain can choose at
// load time: for AVX2 and for the plain x86-64 baseline. The machine runs
// the widest copy it supports; both give the same bits, since these loops
// are integer arithmetic (or float operations the compiler never contracts).
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define STMK_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define STMK_VECTOR_CLONES
#endif
