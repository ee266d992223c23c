#pragma once

#include <string>

// The plain text of a number, as the platform printed a number object: the
// shortest text that reads back to the same value (1.5 -> "1.5",
// 2.0 -> "2", 0.1f -> "0.1"). Whole values below 1e15 never use an exponent.
struct NumberText {
  static std::string shortest(double value);
  // A single-precision value keeps its own shortest form (0.1f is "0.1",
  // not the digits of its double widening).
  static std::string shortest(float value);
};
