#pragma once
// How every layer reports a failure: the result carries the reason, as the
// user reads it, and the caller must look at it. Exceptions are left
// to start-up, caught once in main. It sits in the bottom layer, below the
// screen and the files alike.
#include <string>

// The value made, or why not (and then the value as each function says:
// most leave it default-made).
template <typename T = void>
struct [[nodiscard]] Outcome {
  T Value{};
  std::string Error{};  // empty when done
  bool Ok() const { return Error.empty(); }
};

// Done, or why not.
template <>
struct [[nodiscard]] Outcome<void> {
  std::string Error{};  // empty when done
  bool Ok() const { return Error.empty(); }
};
