#pragma once
// What set is given: PATH=VALUE, a parameter of the model by its path and a
// value as show prints it, checked before any file is read.
#include <string>
#include <string_view>

#include "d50/parameter_model.h"
#include "time/outcome.h"

struct Assignment {
  const PatchParameter* Parameter = nullptr;
  std::string Value;  // as given; the model reads it
};

// The assignment, or the usage error: no '=', a path the model lacks, or a
// value that is not one of the parameter's (the error names the values there are).
Outcome<Assignment> ParseAssignment(std::string_view text);
// "no parameter 'X'", with the paths under X where it is the start of some.
std::string UnknownPathText(std::string_view path);
