#pragma once
// A property that must hold for every input: a failure prints why and aborts, which libFuzzer reports
// as a crash and saves the input that caused it.
#include <cstdio>
#include <cstdlib>

#define QB_FUZZ_CHECK(cond, why)                                                      \
    do {                                                                              \
        if (!(cond)) {                                                                \
            std::fprintf(stderr, "%s:%d: %s (%s)\n", __FILE__, __LINE__, why, #cond); \
            std::abort();                                                             \
        }                                                                             \
    } while (0)
