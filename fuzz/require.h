#pragma once
// A broken invariant ends the run as a crash, with the check that failed.
#include <cstdio>
#include <cstdlib>

#define REQUIRE(...)                                                                       \
  do {                                                                                     \
    if (!(__VA_ARGS__)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #__VA_ARGS__); \
      std::abort();                                                                        \
    }                                                                                      \
  } while (0)
