/*
 * Writes a number as text in steps: special values first, then whole values below 1e15, then the
 * shortest form for the rest.
 */
#include "Classes/AppEgine/Core/Other/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

template <class T>
std::string shortestOf(T value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return "0";  // also -0
  // Left to to_chars, 100000 would come out as "1e+05", which is shorter.
  if (std::fabs(value) < T(1e15) && std::trunc(value) == value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(value));
    return buf;
  }
  char buf[64];
  // to_chars writes no closing zero, hence the end pointer.
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

}  // namespace

std::string NumberText::shortest(double value) { return shortestOf(value); }
std::string NumberText::shortest(float value) { return shortestOf(value); }
