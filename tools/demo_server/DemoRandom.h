#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>

// Counter-based randomness: every draw is a hash of the seed and of what it
// is for (security, day, minute, ...), so any value can be computed on its
// own, in any order, from any thread, and comes out the same every time.
namespace demo::rnd {

inline uint64_t mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// FNV-1a of a text, for naming what a draw is for.
constexpr uint64_t tag(std::string_view text) {
  uint64_t h = 0xcbf29ce484222325ULL;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ULL;
  }
  return h;
}

inline uint64_t hash(uint64_t seed, std::initializer_list<uint64_t> parts) {
  uint64_t h = mix(seed);
  for (uint64_t p : parts) h = mix(h ^ p);
  return h;
}

// In [0, 1).
inline double uniform(uint64_t h) { return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0); }

// Close to a standard normal (sum of four uniforms, scaled): light tails,
// which keeps generated prices free of absurd jumps.
inline double normal(uint64_t h) {
  double sum = 0;
  for (int i = 0; i < 4; ++i) {
    h = mix(h + static_cast<uint64_t>(i));
    sum += uniform(h);
  }
  return (sum - 2.0) * std::sqrt(3.0);
}

inline double roundTo(double value, int decimals) {
  static constexpr double kScale[] = {1, 10, 100, 1000, 1e4, 1e5, 1e6};
  double scale = decimals >= 0 && decimals <= 6 ? kScale[decimals] : std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

}  // namespace demo::rnd
